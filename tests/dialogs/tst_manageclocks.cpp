// The Manage clocks list: its layout, the row switches, the keys, the
// settings button, reordering by the grip and the options row.
#include "manageclocksfixture.h"

#include "platform/startatlogin.h"
#include "settings/clocksettingsfile.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

} // namespace

// Each test builds its own DialogFixture, the plain ones listing default.cfg, a.cfg, b.cfg and
// c.cfg, and drives the dialog through real clicks, keys and pointer moves; settle() runs wherever
// a change is expected to land on a later turn of the event loop.
class TestManageClocks : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every test function, so each one starts under the same warning
    // check.
    void init() { failOnUnexpectedWarnings(); }

    void layoutAndTexts();
    void rowWidgets_data();
    void rowWidgets();
    void rowsFollowTheIndex();
    void heldWhileOpen();
    void showBoxOpensAndCloses();
    void spaceAndDeleteKeys();
    void showFollowsClocksChangedElsewhere();
    void onTopFollowsTheClocks();
    void onTopOfAClosedClock_data();
    void onTopOfAClosedClock();
    void settingsButtonOpensTheClock();
    void dragReorders_data();
    void dragReorders();
    void dragIndicator();
    void dragEndsWithoutCommitOnDeactivation();
    void rebuildWaitsForADrag();
    void hoverDelay_data();
    void hoverDelay();
    void startAtLogin();
    void startAtLoginFailure_data();
    void startAtLoginFailure();
};

void TestManageClocks::layoutAndTexts()
{
    DialogFixture f;
    QVERIFY(f.open());
    QCOMPARE(f.dialog->windowTitle(), QString("Manage clocks"));
    QVERIFY(f.dialog->testAttribute(Qt::WA_DeleteOnClose));
    // The dialog deletes itself when closed, which is why tests can see f.dialog go null after
    // settle.
    QCOMPARE(f.dialog->size(), QSize(520, 360));
    QCOMPARE(f.dialog->findChild<QLabel *>("intro")->text(),
             QString("Show puts a clock on screen. Whatever is showing when horalo stops is what "
                     "comes back when it starts again. Each clock keeps its own settings."));
    QVERIFY(f.dialog->findChild<QLabel *>("intro")->wordWrap());

    QTableWidget *table = f.table();
    // Seven columns: grip, Show, name, settings, on top, rename or copy, delete; only the name
    // column (2) stretches, the others fit their widgets.
    QCOMPARE(table->columnCount(), 7);
    QStringList headers;
    for (int column = 0; column < 7; ++column)
        headers.append(table->horizontalHeaderItem(column)->text());
    QCOMPARE(headers, QStringList({"", "Show", "Name", "Set", "Top", "Name", "Del"}));
    for (int column = 0; column < 7; ++column) {
        QCOMPARE(table->horizontalHeader()->sectionResizeMode(column),
                 column == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    // The view never edits a name in place; a rename starts through startRename or F2, as later
    // tests do.
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!(f.nameItem(1)->flags() & Qt::ItemIsEditable));

    auto *startAtLogin = f.dialog->findChild<QCheckBox *>("startAtLoginBox");
    QVERIFY(startAtLogin);
    QCOMPARE(startAtLogin->text(), QString("Start at login"));
    QCOMPARE(startAtLogin->toolTip(),
             QString("Start horalo when you log in, showing whatever clocks are showing now"));
    QVERIFY(!startAtLogin->isChecked());

    // The delay box runs from 0 to 10 s in half-second steps with one decimal and shows "never" at
    // 0 through its special value text; a plain fixture reads as 3.0 s.
    auto *delay = f.dialog->findChild<QDoubleSpinBox *>("hoverDelayBox");
    QCOMPARE(delay->decimals(), 1);
    QCOMPARE(delay->singleStep(), 0.5);
    QCOMPARE(delay->minimum(), 0.0);
    QCOMPARE(delay->maximum(), 10.0);
    QCOMPARE(delay->suffix(), QString(" s"));
    QCOMPARE(delay->specialValueText(), QString("never"));
    QCOMPARE(delay->value(), 3.0);
    QCOMPARE(delay->toolTip(),
             QString("How long to rest the pointer on a clock before it shows the date.\n"
                     "Wind it down past zero to stop it showing at all."));
    // The label is found as the one whose buddy is the delay box, since no object name is looked
    // up for it.
    QLabel *delayLabel = nullptr;
    for (QLabel *label : f.dialog->findChildren<QLabel *>()) {
        if (label->buddy() == delay)
            delayLabel = label;
    }
    QVERIFY(delayLabel);
    QCOMPARE(delayLabel->text(), QString("Date on hover after"));

    struct Button
    {
        const char *objectName;
        const char *text;
        Glyph glyph;
        Tint tint;
    };
    // Cache keys match only when the button carries the very icon glyphIcon returns for that glyph
    // and tint.
    for (const Button &expected : {Button {"aboutButton", "About", Glyph::Info, Tint::Blue},
                                   Button {"newClockButton", "New clock", Glyph::Add, Tint::Green},
                                   Button {"closeButton", "Close", Glyph::Close, Tint::Neutral}}) {
        auto *button = f.dialog->findChild<QPushButton *>(expected.objectName);
        QVERIFY2(button, expected.objectName);
        QCOMPARE(button->text(), QString(expected.text));
        QCOMPARE(button->icon().cacheKey(), glyphIcon(expected.glyph, expected.tint).cacheKey());
        QCOMPARE(button->iconSize(), QSize(18, 18));
        // No push button is default or auto-default, so Return in the dialog is left to the list,
        // where it opens the current clock.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    QCOMPARE(f.dialog->findChild<QPushButton *>("newClockButton")->toolTip(),
             QString("Add a clock to the list (Ctrl+N)"));

    // Top to bottom: the introduction, the list, the options, the buttons.
    const int introY = f.dialog->findChild<QLabel *>("intro")->mapTo(f.dialog, QPoint()).y();
    const int tableY = table->mapTo(f.dialog, QPoint()).y();
    const int optionsY = startAtLogin->mapTo(f.dialog, QPoint()).y();
    const int buttonsY =
        f.dialog->findChild<QPushButton *>("closeButton")->mapTo(f.dialog, QPoint()).y();
    QVERIFY(introY < tableY && tableY < optionsY && optionsY < buttonsY);

    // About opens the About box over the dialog.
    QTest::mouseClick(f.dialog->findChild<QPushButton *>("aboutButton"), Qt::LeftButton);
    // About shows a message box owned by the dialog; it is closed here so it cannot sit over the
    // next click.
    auto *about = f.dialog->findChild<QMessageBox *>("aboutBox");
    QVERIFY(about);
    QVERIFY(about->isVisible());
    about->close();

    // Close closes and deletes the dialog.
    QTest::mouseClick(f.dialog->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
    // The close queues the dialog's deletion, which runs during settle, after which f.dialog reads
    // null.
    settle();
    QVERIFY(!f.dialog);
}

void TestManageClocks::rowWidgets_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<int>("tint");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("enabled");

    // -1 in the glyph column marks a check box; tints travel as ints so every column is a plain
    // type.
    const int box = -1;
    const auto add = [](const char *tag, int row, int column, const char *objectName, int glyph,
                        Tint tint, const char *toolTip, bool enabled) {
        QTest::newRow(tag) << row << column << QString(objectName) << glyph << int(tint)
                           << QString(toolTip) << enabled;
    };
    // Row 0 is the default clock: its grip and delete button are disabled, and column 5 offers a
    // copy instead of a rename. Row 2 stands for any other clock. Column 2 holds the name item and
    // no widget, so it is not listed.
    add("default grip", 0, 0, "grip", int(Glyph::Grip), Tint::Neutral,
        "The default clock stays at the top of the list", false);
    add("default show", 0, 1, "show", box, Tint::Neutral, "Put this clock on screen", true);
    add("default settings", 0, 3, "settings", int(Glyph::Gear), Tint::Neutral,
        "Settings for this clock", true);
    add("default top", 0, 4, "ontop", box, Tint::Neutral, "Keep this clock above other windows",
        true);
    add("default clone", 0, 5, "clone", int(Glyph::Copy), Tint::Green,
        "New clock, copying this one", true);
    add("default delete", 0, 6, "delete", int(Glyph::Trash), Tint::Red,
        "The default clock cannot be deleted", false);
    add("grip", 2, 0, "grip", int(Glyph::Grip), Tint::Neutral,
        "Drag to move this clock up or down the list", true);
    add("show", 2, 1, "show", box, Tint::Neutral, "Put this clock on screen", true);
    add("settings", 2, 3, "settings", int(Glyph::Gear), Tint::Neutral, "Settings for this clock",
        true);
    add("top", 2, 4, "ontop", box, Tint::Neutral, "Keep this clock above other windows", true);
    add("rename", 2, 5, "edit", int(Glyph::Edit), Tint::Neutral, "Rename", true);
    add("delete", 2, 6, "delete", int(Glyph::Trash), Tint::Red, "Delete", true);
}

void TestManageClocks::rowWidgets()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, objectName);
    QFETCH(int, glyph);
    QFETCH(int, tint);
    QFETCH(QString, toolTip);
    QFETCH(bool, enabled);

    DialogFixture f;
    QVERIFY(f.open());
    // Each widget sits inside a container set as the cell widget, so it is looked up by object
    // name there.
    QWidget *container = f.table()->cellWidget(row, column);
    QVERIFY(container);
    QWidget *widget = container->findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), toolTip);
    QCOMPARE(widget->isEnabled(), enabled);
    // The row widgets never take focus, which keeps Space, Delete, F2 and Return with the table.
    QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    // Centred in its cell.
    const QRect inCell(widget->mapTo(container, QPoint()), widget->size());
    // One pixel of slack allows for an odd difference between widget and cell width.
    QVERIFY(qAbs(inCell.center().x() - container->rect().center().x()) <= 1);
    if (glyph >= 0) {
        auto *button = qobject_cast<QToolButton *>(widget);
        QVERIFY(button);
        QCOMPARE(button->icon().cacheKey(), glyphIcon(Glyph(glyph), Tint(tint)).cacheKey());
        QCOMPARE(button->iconSize(), QSize(18, 18));
        QVERIFY(button->autoRaise());
        // Only a grip that can be dragged shows the open hand.
        if (objectName == "grip" && enabled)
            QCOMPARE(button->cursor().shape(), Qt::OpenHandCursor);
    } else {
        QVERIFY(qobject_cast<QCheckBox *>(widget));
    }
}

void TestManageClocks::rowsFollowTheIndex()
{
    // 32 rows in all: the default, c00 to c29, and one without a name, enough that the list must
    // scroll.
    QList<ClockEntry> clocks {{"default.cfg", "Default", true}};
    for (int i = 0; i < 30; ++i)
        clocks.append({QString("c%1.cfg").arg(i, 2, 10, QChar('0')), QString("C%1").arg(i), false});
    clocks.append({"unnamed.cfg", "", false});
    DialogFixture f(clocks);
    QVERIFY(f.open());
    QCOMPARE(f.rows(), 32);
    for (int row = 0; row < 31; ++row) {
        QCOMPARE(f.file(row), clocks.at(row).file);
        QCOMPARE(f.name(row), clocks.at(row).name);
    }
    // An entry without a name goes by its file's name.
    QCOMPARE(f.name(31), QString("unnamed"));
    QCOMPARE(f.file(31), QString("unnamed.cfg"));
    QVERIFY(f.showBox(0)->isChecked());
    QVERIFY(!f.showBox(1)->isChecked());

    // A change from elsewhere rebuilds on the next turn, keeping the current
    // row (by its clock, not its number) and the scroll position.
    f.table()->setCurrentCell(20, 2);
    f.table()->verticalScrollBar()->setValue(f.table()->verticalScrollBar()->maximum() / 2);
    const int scroll = f.table()->verticalScrollBar()->value();
    QVERIFY(scroll > 0);
    // Index 0 is the default, so index i holds c{i-1} and index 20 is c19; moving it to 1 puts it
    // where C0 was. The current row was 20 and must follow its clock to row 1, with the column and
    // scroll value kept.
    ClockIndex index = f.manager->index();
    index.clocks.move(20, 1); // c19 comes first
    f.manager->setIndex(index);
    QCOMPARE(f.name(1), QString("C0")); // not yet
    settle();
    QCOMPARE(f.name(1), QString("C19"));
    QCOMPARE(f.table()->currentRow(), 1);
    QCOMPARE(f.table()->currentColumn(), 2);
    QCOMPARE(f.table()->verticalScrollBar()->value(), scroll);

    // A clock that is new to the list is scrolled into view.
    f.table()->verticalScrollBar()->setValue(0);
    // Scrolled back to the top first, so the view has to move for zz.cfg, added as row 32 and
    // shown, to come into sight.
    f.manager->openConfigs({f.sandbox.configDir() + "/zz.cfg"});
    settle();
    QCOMPARE(f.rows(), 33);
    QCOMPARE(f.file(32), QString("zz.cfg"));
    QVERIFY(f.showBox(32)->isChecked());
    QVERIFY(
        f.table()->viewport()->rect().contains(f.table()->visualItemRect(f.nameItem(32)).center()));
}

void TestManageClocks::heldWhileOpen()
{
    DialogFixture f;
    // Opening the dialog adds one hold on the manager, and ManageClocksDialog::current() points at
    // it.
    QCOMPARE(f.manager->holds(), 0);
    QVERIFY(f.open());
    QCOMPARE(f.manager->holds(), 1);
    QCOMPARE(ManageClocksDialog::current(), f.dialog.data());

    // With the dialog open, putting the last clock away keeps the program.
    f.manager->hideAll();
    settle();
    // No quit is counted while the hold lasts, even with every clock put away.
    QCOMPARE(f.quits, 0);
    QVERIFY(!f.showBox(0)->isChecked());

    // Closing the dialog then ends it.
    QTest::keyClick(f.dialog, Qt::Key_Escape);
    // Esc closes the dialog and releases the hold; with no clock showing, the one quit is counted
    // then.
    settle();
    QVERIFY(!f.dialog);
    QCOMPARE(f.manager->holds(), 0);
    QCOMPARE(f.quits, 1);
    QCOMPARE(ManageClocksDialog::current(), nullptr);
}

void TestManageClocks::showBoxOpensAndCloses()
{
    DialogFixture f;
    QVERIFY(f.open());
    const QString a = f.sandbox.configDir() + "/a.cfg";
    QVERIFY(!f.manager->isOpen(a));

    // A click on row 1's box opens a.cfg at once and records show in the saved index; the window
    // is shown without activation so the dialog keeps the focus.
    QTest::mouseClick(f.showBox(1), Qt::LeftButton);
    QVERIFY(f.manager->isOpen(a));
    QVERIFY(loadClockIndex().clocks.at(1).show);
    // Quietly: the dialog keeps the focus.
    QVERIFY(f.manager->window(a)->testAttribute(Qt::WA_ShowWithoutActivating));
    settle();
    // The box itself is brought up to date on a later turn.
    QVERIFY(f.showBox(1)->isChecked());

    QTest::mouseClick(f.showBox(1), Qt::LeftButton);
    settle();
    QVERIFY(!f.manager->isOpen(a));
    QVERIFY(!loadClockIndex().clocks.at(1).show);
    // Putting a clock away closes its window only: the file stays and the index still lists four
    // clocks.
    QVERIFY(QFileInfo::exists(a));
    QCOMPARE(f.indexFiles().size(), 4);
    QVERIFY(!f.showBox(1)->isChecked());
}

void TestManageClocks::spaceAndDeleteKeys()
{
    DialogFixture f;
    QVERIFY(f.open());
    const QString b = f.sandbox.configDir() + "/b.cfg";
    // The table has the focus with row 2, b.cfg's row, current, so the keys act on it.
    f.table()->setFocus();
    f.table()->setCurrentCell(2, 2);

    QTest::keyClick(f.table(), Qt::Key_Space);
    // Space opens the current row's clock, quietly as the box does.
    QVERIFY(f.manager->isOpen(b));
    QVERIFY(f.manager->window(b)->testAttribute(Qt::WA_ShowWithoutActivating));
    settle();
    // This platform activates every window it shows; a window manager does
    // not (the end-to-end test checks that), so give the focus back.
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog));
    QVERIFY(f.showBox(2)->isChecked());
    QCOMPARE(f.table()->currentRow(), 2);

    // Delete hides the clock; it never deletes it.
    const QByteArray index = readFile(indexPath());
    // Delete only hides: b.cfg stays on disk and in the index, in its place.
    QTest::keyClick(f.table(), Qt::Key_Delete);
    settle();
    QVERIFY(!f.manager->isOpen(b));
    QVERIFY(QFileInfo::exists(b));
    QCOMPARE(f.indexFiles(), QStringList({"default.cfg", "a.cfg", "b.cfg", "c.cfg"}));
    QCOMPARE(f.rows(), 4);
    QVERIFY(!f.showBox(2)->isChecked());
    // Delete on a hidden clock does nothing.
    QTest::keyClick(f.table(), Qt::Key_Delete);
    settle();
    QVERIFY(!f.manager->isOpen(b));

    // Space with a modifier goes on to the list; without a current row it is consumed.
    QTest::keyClick(f.table(), Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(!f.manager->isOpen(b));
    f.table()->setCurrentCell(-1, -1);
    QTest::keyClick(f.table(), Qt::Key_Space);
    // Only the default clock is still open, so that Space opened nothing.
    QCOMPARE(f.manager->windows().size(), 1);
}

void TestManageClocks::showFollowsClocksChangedElsewhere()
{
    DialogFixture f;
    QVERIFY(f.open());
    const QString a = f.sandbox.configDir() + "/a.cfg";
    // a is opened from outside the dialog, and its box follows after settle.
    f.manager->openClock(a);
    settle();
    QVERIFY(f.showBox(1)->isChecked());

    // Put away from the clock itself (its Esc key).
    QTest::keyClick(f.manager->window(a), Qt::Key_Escape);
    settle();
    QVERIFY(!f.manager->isOpen(a));
    QVERIFY(!f.showBox(1)->isChecked());

    // While a name is edited the rows stay, but the boxes still follow.
    f.manager->openClock(a, true);
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog));
    settle();
    QVERIFY(f.showBox(1)->isChecked());
    f.table()->setCurrentCell(3, 2);
    // F2 on row 3 starts the rename; then a is closed and b renamed to Bee, both through the
    // manager rather than the dialog.
    QTest::keyClick(f.table(), Qt::Key_F2);
    QCOMPARE(f.dialog->renamingRow(), 3);
    f.manager->closeClock(a);
    ClockIndex index = f.manager->index();
    index.clocks[2].name = "Bee";
    f.manager->setIndex(index);
    settle();
    QCOMPARE(f.dialog->renamingRow(), 3);
    QVERIFY(f.editor());
    QVERIFY(!f.showBox(1)->isChecked());
    QCOMPARE(f.name(2), QString("b"));
    // Once the edit is over the list catches up.
    QTest::keyClick(f.editor(), Qt::Key_Escape);
    settle();
    // Esc cancels the edit, leaving renamingRow at -1, and the rebuild that was held back brings
    // in Bee.
    QCOMPARE(f.dialog->renamingRow(), -1);
    QCOMPARE(f.names(), QStringList({"Default", "a", "Bee", "c"}));
    QVERIFY(!f.showBox(1)->isChecked());
}

void TestManageClocks::onTopFollowsTheClocks()
{
    DialogFixture f;
    QVERIFY(f.open());
    // The default clock starts on top; its window is used directly to reach its own menu action.
    ClockWindow *clock = f.manager->window(defaultConfigPath());
    QVERIFY(clock);
    QVERIFY(f.onTopBox(0)->isChecked());

    // Through the clock's own menu while the dialog is in the background.
    clock->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(clock));
    // The action turns always_on_top off in the window's settings at once.
    clock->findChild<QAction *>("alwaysOnTopAction")->trigger();
    QVERIFY(!clock->settings().always_on_top);
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog));
    // The box is checked once the dialog is active again; the test asks no sooner.
    QVERIFY(!f.onTopBox(0)->isChecked());

    // And the box drives an open clock.
    QTest::mouseClick(f.onTopBox(0), Qt::LeftButton);
    // The box drives the open window: its setting, its stay-on-top flag and its menu check all
    // follow.
    QVERIFY(clock->settings().always_on_top);
    QVERIFY(clock->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(clock->findChild<QAction *>("alwaysOnTopAction")->isChecked());
}

void TestManageClocks::onTopOfAClosedClock_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("rewritten");
    // For a clock that is not open the box reads its file: a file saying true is rewritten on
    // unchecking, one already false is left byte for byte.
    QTest::newRow("stored true") << QByteArray(R"({"always_on_top": true})") << true;
    QTest::newRow("stored false") << QByteArray(R"({"always_on_top": false})") << false;
}

void TestManageClocks::onTopOfAClosedClock()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, rewritten);

    DialogFixture f;
    const QString a = f.sandbox.configDir() + "/a.cfg";
    QVERIFY(writeFile(a, stored));
    QVERIFY(f.open());
    QCOMPARE(f.onTopBox(1)->isChecked(), rewritten);

    // Unchecking writes the file only when it said true.
    f.onTopBox(1)->setChecked(false);
    // The bytes equal stored exactly when no write happened; either way the file now loads as not
    // on top and the clock stays closed.
    QCOMPARE(readFile(a) == stored, !rewritten);
    QVERIFY(!loadClockSettings(a).always_on_top);
    QVERIFY(!f.manager->isOpen(a));

    // A file that is missing reads as on top.
    QVERIFY(QFile::remove(f.sandbox.configDir() + "/b.cfg"));
    // With no file, with no file name, and for a file the index does not list, clockOnTop answers
    // true.
    QVERIFY(f.dialog->clockOnTop("b.cfg"));
    QVERIFY(f.dialog->clockOnTop(""));
    QVERIFY(f.dialog->clockOnTop("not-listed.cfg"));
}

void TestManageClocks::settingsButtonOpensTheClock()
{
    DialogFixture f;
    QVERIFY(f.open());
    const QString a = f.sandbox.configDir() + "/a.cfg";
    const QString c = f.sandbox.configDir() + "/c.cfg";

    // The settings button acts on the next turn: straight after the click a.cfg is not open yet.
    QTest::mouseClick(f.cell(1, 3), Qt::LeftButton);
    QVERIFY(!f.manager->isOpen(a)); // on the next turn
    settle();
    QVERIFY(f.manager->isOpen(a));
    // Opened for the user to work on, not quietly.
    QVERIFY(!f.manager->window(a)->testAttribute(Qt::WA_ShowWithoutActivating));
    // Unlike Show and Space, this opens the clock activated, for the user to work on.
    QVERIFY(QTest::qWaitForWindowActive(f.manager->window(a)));

    // Return on the current row does the same.
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog));
    // Return on row 3 (c.cfg) does the same as the button.
    f.table()->setCurrentCell(3, 2);
    QTest::keyClick(f.table(), Qt::Key_Return);
    settle();
    QVERIFY(f.manager->isOpen(c));
    QVERIFY(QTest::qWaitForWindowActive(f.manager->window(c)));

    // Not while a name is edited.
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog));
    // c is closed first, so a later opening would show.
    f.manager->closeClock(c);
    settle();
    f.dialog->startRename(3);
    // While row 3 is renamed its settings button and on-top box are disabled, and Return goes to
    // the editor, ending the edit without opening c.
    QVERIFY(!f.cell(3, 3)->isEnabled());
    QVERIFY(!f.onTopBox(3)->isEnabled());
    QTest::keyClick(f.editor(), Qt::Key_Return);
    settle();
    QVERIFY(!f.manager->isOpen(c));
    QVERIFY(f.cell(3, 3)->isEnabled());
}

void TestManageClocks::dragReorders_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("target"); // "top", "row N", "row N lower half", "end"
    QTest::addColumn<QStringList>("order");

    const QStringList unchanged {"default.cfg", "a.cfg", "b.cfg", "c.cfg"};
    // Targets: "top" is the viewport's top edge, "row N" 2 px below the top of row N, "lower half"
    // 2 px above its bottom, "end" 20 px below the last row, and "nudge" one pixel each way from
    // the press, less than the drag distance. A drop above the default row lands after it, at
    // index 1.
    QTest::newRow("last to the very top lands second")
        << 3 << "top" << QStringList({"default.cfg", "c.cfg", "a.cfg", "b.cfg"});
    QTest::newRow("last onto the default row lands second")
        << 3 << "row 0" << QStringList({"default.cfg", "c.cfg", "a.cfg", "b.cfg"});
    QTest::newRow("first movable to the end")
        << 1 << "end" << QStringList({"default.cfg", "b.cfg", "c.cfg", "a.cfg"});
    // Row 2's lower half drops at 3, so a moves from 1 to before c: default, b, a, c.
    QTest::newRow("down one") << 1 << "row 2 lower half"
                              << QStringList({"default.cfg", "b.cfg", "a.cfg", "c.cfg"});
    QTest::newRow("up one") << 2 << "row 1"
                            << QStringList({"default.cfg", "b.cfg", "a.cfg", "c.cfg"});
    QTest::newRow("onto itself") << 2 << "row 2" << unchanged;
    QTest::newRow("just below itself") << 2 << "row 2 lower half" << unchanged;
    QTest::newRow("last to the end") << 3 << "end" << unchanged;
    QTest::newRow("less than the drag distance") << 2 << "nudge" << unchanged;
    // The default row's grip is disabled, so pressing it starts no drag.
    QTest::newRow("the default row does not move") << 0 << "end" << unchanged;
}

void TestManageClocks::dragReorders()
{
    QFETCH(int, from);
    QFETCH(QString, target);
    QFETCH(QStringList, order);

    DialogFixture f;
    QVERIFY(f.open());
    QTableWidget *table = f.table();
    QWidget *viewport = table->viewport();
    const QByteArray indexBefore = readFile(indexPath());

    QToolButton *grip = f.cell(from, 0);
    const QPoint start = centreOf(grip);
    // The press goes to the grip in its own coordinates; moves and release go to the viewport, in
    // whose coordinates the targets are given.
    pointerPress(grip, start);
    const auto rowPoint = [&](int row, bool lowerHalf) {
        const QRect rect = table->visualRect(table->model()->index(row, 2));
        return QPoint(rect.center().x(), lowerHalf ? rect.bottom() - 2 : rect.top() + 2);
    };
    QPoint to;
    if (target == "top") {
        to = QPoint(10, 0);
    } else if (target == "end") {
        to = rowPoint(3, true) + QPoint(0, 20);
    } else if (target == "nudge") {
        to = viewport->mapFromGlobal(grip->mapToGlobal(start)) + QPoint(1, 1);
    } else {
        const QStringList parts = target.split(' ');
        to = rowPoint(parts.at(1).toInt(), parts.size() > 2);
    }
    // In steps, as a hand would.
    const QPoint from0 = viewport->mapFromGlobal(grip->mapToGlobal(start));
    // Four equal steps from the press to the target, so the drag distance is crossed part way and
    // not in a single jump.
    for (int step = 1; step <= 4; ++step)
        pointerMove(viewport, from0 + (to - from0) * step / 4);
    pointerRelease(viewport, to);
    settle();

    // Both the saved index and the rebuilt rows must show the expected order.
    QCOMPARE(f.indexFiles(), order);
    QStringList rows;
    for (int row = 0; row < f.rows(); ++row)
        rows.append(f.file(row));
    QCOMPARE(rows, order);
    // A drop that changes nothing must not write the index: its bytes stay as read before the
    // press.
    if (order == QStringList({"default.cfg", "a.cfg", "b.cfg", "c.cfg"})) {
        QCOMPARE(readFile(indexPath()), indexBefore);
    } else {
        // The moved clock's row is the current one.
        const QString moved = QStringList({"default.cfg", "a.cfg", "b.cfg", "c.cfg"}).at(from);
        QCOMPARE(f.file(table->currentRow()), moved);
        // After the drop the moved clock's grip is back to the open hand.
        QCOMPARE(f.cell(f.rowOfFile(moved), 0)->cursor().shape(), Qt::OpenHandCursor);
    }
}

void TestManageClocks::dragIndicator()
{
    DialogFixture f;
    QVERIFY(f.open());
    QTableWidget *table = f.table();
    QWidget *viewport = table->viewport();
    QToolButton *grip = f.cell(2, 0);
    pointerPress(grip, centreOf(grip));
    const QPoint start = viewport->mapFromGlobal(grip->mapToGlobal(centreOf(grip)));

    // Over itself: no line.
    pointerMove(viewport, start + QPoint(0, 12));
    // 12 px below row 2's centre the drop index is 3, just below itself, so no line shows; the
    // grip keeps the closed hand while dragging.
    QVERIFY(grip->cursor().shape() == Qt::ClosedHandCursor);
    auto *line = viewport->findChild<QFrame *>("dropIndicator");
    QVERIFY(!line || line->isHidden());

    // Over the upper half of row 1: a two-pixel line at the top of row 1.
    const QRect row1 = table->visualRect(table->model()->index(1, 2));
    pointerMove(viewport, QPoint(start.x(), row1.top() + 3));
    line = viewport->findChild<QFrame *>("dropIndicator");
    QVERIFY(line);
    QVERIFY(line->isVisible());
    // The line is two pixels tall and spans the viewport, placed one pixel above row 1's top so it
    // straddles the boundary.
    QCOMPARE(line->geometry(), QRect(0, row1.top() - 1, viewport->width(), 2));
    // Pointer events pass through the line to the viewport beneath, so it cannot take over the
    // drag.
    QVERIFY(line->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(line->styleSheet(),
             QString("background-color: %1;").arg(tintColor(Tint::Blue, isDarkPalette()).name()));

    // Past the last row: the line under it.
    const QRect row3 = table->visualRect(table->model()->index(3, 2));
    pointerMove(viewport, QPoint(start.x(), row3.bottom() + 20));
    // The end boundary is row 3's bottom in viewport coordinates: its position plus its height.
    const int end = table->rowViewportPosition(3) + table->rowHeight(3);
    QCOMPARE(line->geometry(), QRect(0, end - 1, viewport->width(), 2));

    // Above everything: clamped under the default row, never above it.
    pointerMove(viewport, QPoint(start.x(), 0));
    // Row 0 is the default, so the highest line is the one above row 1.
    QCOMPARE(line->geometry(), QRect(0, row1.top() - 1, viewport->width(), 2));

    pointerRelease(viewport, QPoint(start.x(), 0));
    QVERIFY(line->isHidden());
}

void TestManageClocks::dragEndsWithoutCommitOnDeactivation()
{
    DialogFixture f;
    QVERIFY(f.open());
    const QByteArray before = readFile(indexPath());
    QWidget *viewport = f.table()->viewport();
    QToolButton *grip = f.cell(3, 0);
    pointerPress(grip, centreOf(grip));
    // (10, 2) lies in row 0's upper part, a drop at index 1, which moves c, so the line shows.
    pointerMove(viewport, QPoint(10, 2));
    QVERIFY(viewport->findChild<QFrame *>("dropIndicator")->isVisible());

    // Another window takes over mid-drag.
    ClockWindow *clock = f.manager->window(defaultConfigPath());
    // Activating another window mid-drag ends the drag: the line hides, the cursor returns to the
    // open hand, and the later release changes neither the index file nor the rows.
    clock->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(clock));
    QVERIFY(viewport->findChild<QFrame *>("dropIndicator")->isHidden());
    QCOMPARE(grip->cursor().shape(), Qt::OpenHandCursor);
    pointerRelease(viewport, QPoint(10, 2));
    settle();
    QCOMPARE(readFile(indexPath()), before);
    QCOMPARE(f.file(3), QString("c.cfg"));
}

void TestManageClocks::rebuildWaitsForADrag()
{
    DialogFixture f;
    const QString a = f.sandbox.configDir() + "/a.cfg";
    // a is open before the dialog, so its box starts checked.
    f.manager->openClock(a, true);
    QVERIFY(f.open());
    QVERIFY(f.showBox(1)->isChecked());
    QWidget *viewport = f.table()->viewport();
    QToolButton *grip = f.cell(3, 0);
    pointerPress(grip, centreOf(grip));
    pointerMove(viewport, QPoint(10, 2));

    // A clock put away from elsewhere during the drag: the rows stay put.
    f.manager->closeClock(a);
    // Closing a would otherwise rebuild the rows; the same grip still at row 3 and the visible
    // line show the rebuild is held.
    settle();
    QVERIFY(f.cell(3, 0) == grip);
    QVERIFY(viewport->findChild<QFrame *>("dropIndicator")->isVisible());

    // Dropped at index 1, c moves from 3 to 1: default, c, a, b. The held rebuild then shows a,
    // now row 2, as closed, with c's row current.
    pointerRelease(viewport, QPoint(10, 2));
    settle();
    QCOMPARE(f.indexFiles(), QStringList({"default.cfg", "c.cfg", "a.cfg", "b.cfg"}));
    QCOMPARE(f.file(2), QString("a.cfg"));
    QVERIFY(!f.showBox(2)->isChecked());
    QCOMPARE(f.file(f.table()->currentRow()), QString("c.cfg"));
}

void TestManageClocks::hoverDelay_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    // Stored values are milliseconds; 10 s shows as "10.0 s" because the box always shows one
    // decimal.
    QTest::newRow("2.5 s") << 2.5 << 2500 << "2.5 s";
    QTest::newRow("never") << 0.0 << 0 << "never";
    QTest::newRow("10 s") << 10.0 << 10000 << "10.0 s";
    QTest::newRow("0.5 s") << 0.5 << 500 << "0.5 s";
}

void TestManageClocks::hoverDelay()
{
    QFETCH(double, seconds);
    QFETCH(int, stored);
    QFETCH(QString, shown);

    // Only the default clock, with a saved delay of 3300 ms, shown as 3.3.
    DialogFixture f({{"default.cfg", "Default", true}}, 3300);
    const QByteArray before = readFile(indexPath());
    QVERIFY(f.open());
    auto *box = f.dialog->findChild<QDoubleSpinBox *>("hoverDelayBox");
    QCOMPARE(box->value(), 3.3);
    QCOMPARE(readFile(indexPath()), before); // showing it writes nothing

    // A new value is saved at once, both in the index file and in the manager's copy.
    box->setValue(seconds);
    QCOMPARE(box->text(), shown);
    QCOMPARE(loadClockIndex().hoverDelayMs, stored);
    QCOMPARE(f.manager->index().hoverDelayMs, stored);
    QCOMPARE(ClockManager::hoverDelayMs() >= 0, true);

    // Typed in, and wound down past zero by the keys.
    box->setFocus();
    // Selecting all lets the typed "1.5" replace the text, and it is saved as 1500 without leaving
    // the box.
    box->selectAll();
    QTest::keyClicks(box, "1.5");
    QCOMPARE(loadClockIndex().hoverDelayMs, 1500);
    // Steps of 0.5 from 1.5 reach 0 after three presses; the last two stay at the minimum, which
    // shows "never" and saves 0.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->text(), QString("never"));
    QCOMPARE(loadClockIndex().hoverDelayMs, 0);
}

void TestManageClocks::startAtLogin()
{
    DialogFixture f;
    QVERIFY(f.open());
    auto *box = f.dialog->findChild<QCheckBox *>("startAtLoginBox");
    QVERIFY(!box->isChecked());

    // Checking writes the autostart entry, which starts the program with --daemon; unchecking
    // removes it.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(f.xdg.autostartEntry()));
    QVERIFY(readFile(f.xdg.autostartEntry()).contains("--daemon"));
    QVERIFY(startAtLoginEnabled());

    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(f.xdg.autostartEntry()));
    QVERIFY(!box->isChecked());

    // A new dialog shows the entry as it is.
    QVERIFY(setStartAtLogin(true));
    // The old dialog is deleted outright so open() makes a new one, which reads the entry as it
    // now stands.
    delete f.dialog.data();
    QVERIFY(f.open());
    QVERIFY(f.dialog->findChild<QCheckBox *>("startAtLoginBox")->isChecked());
}

void TestManageClocks::startAtLoginFailure_data()
{
    QTest::addColumn<bool>("turningOn");
    QTest::addColumn<QString>("message");
    QTest::newRow("on")
        << true << "Could not write the startup entry: could not write the autostart entry.";
    QTest::newRow("off")
        << false << "Could not remove the startup entry: could not remove the autostart entry.";
}

void TestManageClocks::startAtLoginFailure()
{
    QFETCH(bool, turningOn);
    QFETCH(QString, message);

    DialogFixture f;
    // The entry's directory, under the fixture's XDG path.
    const QString autostart = f.xdg.path() + "/autostart";
    if (!turningOn)
        QVERIFY(setStartAtLogin(true));
    const QByteArray entry = readFile(f.xdg.autostartEntry());
    // To turn on, the XDG directory is made read-only so the entry cannot be written; to turn off,
    // the autostart directory is, since removing a file needs write access to its directory. Where
    // that cannot be arranged the test is skipped.
    ReadOnlyDir readOnly(turningOn ? f.xdg.path() : autostart);
    if (!readOnly.isActive())
        QSKIP("needs a directory this user cannot write");
    QVERIFY(f.open());
    auto *box = f.dialog->findChild<QCheckBox *>("startAtLoginBox");
    QCOMPARE(box->isChecked(), !turningOn);

    // BoxAnswerer records the title and text of each message box that shows.
    BoxAnswerer answers;
    QTest::mouseClick(box, Qt::LeftButton);
    // Exactly one box, titled after the option, with the error text.
    QCOMPARE(answers.titles, QStringList({"Start at login"}));
    QCOMPARE(answers.texts, QStringList({message}));
    // The box shows what is really there, and the entry is as it was.
    QCOMPARE(box->isChecked(), !turningOn);
    QCOMPARE(readFile(f.xdg.autostartEntry()), entry);
}

QTEST_MAIN(TestManageClocks)
#include "tst_manageclocks.moc"

// New, cloned, renamed and deleted clocks in the Manage clocks list, and
// bad input that must lose nothing.
#include "manageclocksfixture.h"

#include "registry/clocknames.h"
#include "settings/clocksettingsfile.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// Every file of the directory with its contents.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // Keyed by file name rather than path, and QMap keeps its keys sorted, so two snapshots
    // compare equal whatever order the files were listed in. Any added, missing or changed file
    // makes them differ.
    QMap<QString, QByteArray> files;
    // QDir::Hidden lists dot-files too, so a hidden file left behind by a refused name would still
    // be caught. Without the Subdirectories flag, only the directory's own files are read.
    QDirIterator it(dir, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        files.insert(it.fileName(), readFile(it.filePath()));
    }
    return files;
}

// Looked up by object name on each call rather than kept, so every check sees the dialog's current
// button. findChild returns null if no child has that name.
QPushButton *newClockButton(const DialogFixture &f)
{
    return f.dialog->findChild<QPushButton *>("newClockButton");
}

// Types text into the open name editor, replacing what it holds.
void typeName(DialogFixture &f, const QString &text)
{
    // qobject_cast gives null when there is no editor or it is not a QLineEdit. A failed QVERIFY
    // records the failure and returns from this helper only.
    auto *editor = qobject_cast<QLineEdit *>(f.editor());
    QVERIFY(editor);
    // The text is selected first so that whatever is typed or inserted replaces it rather than
    // adding to it.
    editor->selectAll();
    // Control characters cannot be typed into a line edit; they can be pasted.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c < u' '; }))
        editor->insert(text);
    else
        QTest::keyClicks(editor, text);
}

void pressEnter(DialogFixture &f)
{
    // The key goes to the editor, not the dialog, so it commits the edit there. settle() runs
    // before the caller's checks.
    QTest::keyClick(f.editor(), Qt::Key_Return);
    settle();
}

void pressEscape(DialogFixture &f)
{
    // Sent to the editor, so it ends the edit. newClockThenCancelWritesNothing checks that the
    // dialog itself survives this.
    QTest::keyClick(f.editor(), Qt::Key_Escape);
    settle();
}

} // namespace

// Qt Test runs each private slot as a test, with init() before every one. A slot named X_data
// supplies the rows that X is run once per.
class TestManageClocksEdit : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. Any warning a test expects must be declared
    // first, with QTest::ignoreMessage or CountedWarnings, as readOnlyConfigDirectory does.
    void init() { failOnUnexpectedWarnings(); }

    void newClockThenCancelWritesNothing_data();
    void newClockThenCancelWritesNothing();
    void newClockWithCfgSuffix();
    void cloneCopiesTheDefaultClock();
    void cloneOfAMissingFileMakesAnEmptyClock();
    void renameRefusals_data();
    void renameRefusals();
    void refusedCloneStaysAClone();
    void renameMovesTheFile();
    void renameToOwnName_data();
    void renameToOwnName();
    void renameButtonSaves();
    void cancelButtonNeverDeletes();
    void readOnlyConfigDirectory();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void noSecondEditWhileEditing();
};

// Four ways to end a new-clock edit without saving. "empty" types nothing and "blank" types three
// spaces, and both are then ended with Enter.
void TestManageClocksEdit::newClockThenCancelWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("empty name and Enter") << "empty";
    QTest::newRow("blank name and Enter") << "blank";
}

void TestManageClocksEdit::newClockThenCancelWritesNothing()
{
    QFETCH(QString, how);

    DialogFixture f;
    QVERIFY(f.open());
    // Taken after open(), so anything the dialog writes while opening is part of the baseline.
    // After the cancel, every file must be byte-for-byte the same.
    const auto before = snapshot(f.sandbox.configDir());
    // Must stay at zero: a cancelled new clock may not reach the manager at all.
    QSignalSpy changed(f.manager.get(), &ClockManager::changed);

    // The fixture's four clocks fill rows 0 to 3, so the new clock's editing row is 4 and the
    // count becomes 5.
    QTest::mouseClick(newClockButton(f), Qt::LeftButton);
    QCOMPARE(f.rows(), 5);
    QCOMPARE(f.dialog->renamingRow(), 4);
    QVERIFY(f.editor());
    QVERIFY(f.editor()->hasFocus());
    // New stays disabled for the whole edit, so a second new row cannot be started. The check at
    // the end sees it enabled again.
    QVERIFY(!newClockButton(f)->isEnabled());
    // The show box of a row not yet saved starts unchecked.
    QVERIFY(!f.showBox(4)->isChecked());
    // While editing, column 5 becomes Save and column 6 becomes Cancel. Icons are compared by
    // QIcon::cacheKey, which is equal only for copies of one QIcon. So the dialog must use the
    // very icon glyphIcon gives for that glyph and tint.
    QCOMPARE(f.cell(4, 5)->toolTip(), QString("Save (Enter)"));
    QCOMPARE(f.cell(4, 5)->icon().cacheKey(), glyphIcon(Glyph::Save, Tint::Green).cacheKey());
    QCOMPARE(f.cell(4, 6)->toolTip(), QString("Cancel (Esc)"));
    QCOMPARE(f.cell(4, 6)->icon().cacheKey(), glyphIcon(Glyph::Close, Tint::Red).cacheKey());

    // "blank" gives three spaces and "empty" gives "". Otherwise it types "Kitchen", a valid name
    // that Esc or Cancel must still throw away.
    typeName(f, how == "blank" ? "   " : how == "empty" ? "" : "Kitchen");
    if (how == "esc") {
        pressEscape(f);
    } else if (how == "cancel") {
        // Unlike pressEnter and pressEscape, this path has no settle() of its own, so it is called
        // here.
        pointerClick(f.cell(4, 6));
        settle();
    } else {
        pressEnter(f);
    }

    // -1 means no edit is open. The row added for the new clock is gone again, leaving four.
    QCOMPARE(f.dialog->renamingRow(), -1);
    QCOMPARE(f.rows(), 4);
    QVERIFY(newClockButton(f)->isEnabled());
    QCOMPARE(snapshot(f.sandbox.configDir()), before);
    QCOMPARE(changed.size(), 0);
    // Only the window already open remains; none was opened for the clock that was given up.
    QCOMPARE(f.manager->windows().size(), 1);
    QVERIFY(f.dialog); // Esc ended the edit, not the dialog
}

void TestManageClocksEdit::newClockWithCfgSuffix()
{
    DialogFixture f;
    QVERIFY(f.open());
    // The standard New keys, with the focus anywhere in the dialog.
    f.table()->setFocus();
    // The shortcut is sent to the table, not to a button, as the comment above requires.
    QTest::keyClick(f.table(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f.dialog->renamingRow(), 4);
    // Surrounding spaces are trimmed and a ".cfg" suffix is dropped in any letter case. So "
    // Kitchen.CFG " gives name "Kitchen" and file "Kitchen.cfg", as checked below.
    typeName(f, "  Kitchen.CFG ");
    pressEnter(f);

    const QString path = f.sandbox.configDir() + "/Kitchen.cfg";
    QCOMPARE(f.dialog->renamingRow(), -1);
    // Four clocks become five, and the new one is appended last and shown.
    QCOMPARE(f.manager->index().clocks.size(), 5);
    const ClockEntry entry = loadClockIndex().clocks.last();
    QCOMPARE(entry.file, QString("Kitchen.cfg"));
    QCOMPARE(entry.name, QString("Kitchen"));
    QVERIFY(entry.show);
    // The new clock opens at once, as its own window with its own config path.
    QVERIFY(f.manager->isOpen(path));
    QCOMPARE(f.manager->window(path)->configPath(), path);
    // Its own file, written when it is put away.
    f.manager->closeClock(path);
    // Checked before settle(), so the file is already on disk when closeClock returns.
    QVERIFY(QFileInfo::exists(path));
    settle();
    // After the close, the clock keeps its row. The row's buttons are back to Rename and Delete.
    QCOMPARE(f.names().last(), QString("Kitchen"));
    QCOMPARE(f.file(4), QString("Kitchen.cfg"));
    QCOMPARE(f.cell(4, 5)->toolTip(), QString("Rename"));
    QCOMPARE(f.cell(4, 6)->toolTip(), QString("Delete"));
}

void TestManageClocksEdit::cloneCopiesTheDefaultClock()
{
    DialogFixture f;
    QVERIFY(f.open());
    // The default clock's window, which the fixture has open.
    ClockWindow *original = f.manager->window(defaultConfigPath());
    QVERIFY(original);
    // A change on screen that is not saved yet goes into the copy.
    ClockSettings look = original->settings();
    look.face_color = "#123456";
    look.size = 150;
    // Applied but not saved. The clone below must still carry face_color #123456 and size 150.
    original->applySettings(look);

    // On the default row, column 5 clones instead of renaming. The copy's name is edited in a new
    // row 4.
    QTest::mouseClick(f.cell(0, 5), Qt::LeftButton);
    QCOMPARE(f.dialog->renamingRow(), 4);
    typeName(f, "Copy");
    pressEnter(f);

    // The typed name "Copy" gives Copy.cfg in the config directory.
    const QString copy = f.sandbox.configDir() + "/Copy.cfg";
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(loadClockSettings(copy).face_color, QString("#123456"));
    QCOMPARE(loadClockSettings(copy).size, 150);
    QVERIFY(f.manager->isOpen(copy));
    // The original is put away and marked not shown.
    QVERIFY(!f.manager->isOpen(defaultConfigPath()));
    // The default stays first in the saved index with show false, and the copy is appended with
    // show true. The show boxes of rows 0 and 4 agree with this.
    const ClockIndex index = loadClockIndex();
    QCOMPARE(index.clocks.first().file, QString("default.cfg"));
    QVERIFY(!index.clocks.first().show);
    QCOMPARE(index.clocks.last().file, QString("Copy.cfg"));
    QVERIFY(index.clocks.last().show);
    QVERIFY(!f.showBox(0)->isChecked());
    QVERIFY(f.showBox(4)->isChecked());
}

void TestManageClocksEdit::cloneOfAMissingFileMakesAnEmptyClock()
{
    DialogFixture f;
    QVERIFY(f.open());
    // Closed and settled before the file is removed, because closing writes a clock's file (see
    // newClockWithCfgSuffix). Removing it first would let the close write it back.
    f.manager->closeClock(defaultConfigPath());
    settle();
    QVERIFY(QFile::remove(defaultConfigPath()));

    // With default.cfg gone, the clone still opens a clock under the typed name.
    QTest::mouseClick(f.cell(0, 5), Qt::LeftButton);
    typeName(f, "Fresh");
    pressEnter(f);
    const QString fresh = f.sandbox.configDir() + "/Fresh.cfg";
    QVERIFY(f.manager->isOpen(fresh));
    // Nothing was copied, so nothing is put away and nothing hidden.
    QVERIFY(!QFileInfo::exists(defaultConfigPath()));
    // The new entry is appended last, as for any new clock.
    QCOMPARE(loadClockIndex().clocks.last().file, QString("Fresh.cfg"));
}

void TestManageClocksEdit::renameRefusals_data()
{
    QTest::addColumn<int>("row"); // -1: a new clock
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    // %1 is filled with the reserved character each row uses, for example "/" for "a/b".
    const QString reserved = "A clock's name is its file name too, so it cannot contain %1. None "
                             "of \\ / : * ? \" < > | may be used.";
    QTest::newRow("slash") << 1 << "a/b" << reserved.arg("/");
    QTest::newRow("colon, new clock") << -1 << "12:00" << reserved.arg(":");
    // A tab is below U+0020, so typeName inserts it rather than typing it.
    QTest::newRow("control character") << 1 << "tab\there"
                                       << "A clock's name cannot contain control characters.";
    QTest::newRow("leading dot") << 1 << ".hidden"
                                 << "A clock's name cannot begin with a dot.";
    // Refused for its leading dot rather than stripped down to an empty name.
    QTest::newRow(".cfg alone") << 1 << ".cfg"
                                << "A clock's name cannot begin with a dot.";
    QTest::newRow("trailing dot") << 1 << "clock."
                                  << "A clock's name cannot end with a dot.";
    // Refused although "com1" has an extension after it. The message repeats the whole name as
    // typed.
    QTest::newRow("device") << 1 << "com1.backup"
                            << "com1.backup is a name Windows keeps for a device, so no file may "
                               "use it.";
    QTest::newRow("kept name") << -1 << "Clocks"
                               << "Clocks is a name horalo keeps for itself, so a clock cannot "
                                  "take it.";
    // 252 characters, which would be 256 with ".cfg" added. This row expects that to be too long
    // for a file name.
    QTest::newRow("too long") << 1 << QString(252, 'x')
                              << "That name is too long to be a file name.";
    // Row 1 is clock a, so "B" is another clock's name. It matches without regard to letter case,
    // and the message gives the existing clock's own spelling, "b".
    QTest::newRow("another clock's name") << 1 << "B"
                                          << "There is already a clock called b.";
    // For a new clock too, ".cfg" is dropped first, so "C.cfg" meets clock c.
    QTest::newRow("another clock's name, new") << -1 << "C.cfg"
                                               << "There is already a clock called c.";
    // stray.cfg is on disk but has no clock in the index, so the clash is reported as a file
    // rather than a clock.
    QTest::newRow("a file of that name") << 1 << "stray"
                                         << "There is already a file called stray.cfg in the "
                                            "config directory.";
}

void TestManageClocksEdit::renameRefusals()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    DialogFixture f;
    // Written before open(), so it is in every snapshot and makes the "a file of that name" row
    // possible.
    QVERIFY(writeFile(f.sandbox.configDir() + "/stray.cfg", "{}"));
    QVERIFY(f.open());
    const auto files = snapshot(f.sandbox.configDir());
    const ClockIndex index = f.manager->index();

    // A negative row starts a new clock in row 4. Otherwise a double-click on the centre of the
    // row's name item starts the rename.
    if (row < 0) {
        QTest::mouseClick(newClockButton(f), Qt::LeftButton);
        row = 4;
    } else {
        pointerDoubleClick(f.table()->viewport(),
                           f.table()->visualItemRect(f.nameItem(row)).center());
    }
    QCOMPARE(f.dialog->renamingRow(), row);
    // Kept so that Esc can be checked to bring it back on an existing row.
    const QString original = f.name(row);
    typeName(f, typed);
    {
        // Scoped to this one refusal. QTRY_COMPARE polls until the box has been answered, so a box
        // shown later from the event loop is still caught.
        BoxAnswerer answers;
        QTest::keyClick(f.editor(), Qt::Key_Return);
        QTRY_COMPARE(answers.texts.size(), 1);
        settle();
        QCOMPARE(answers.titles, QStringList({"Rename clock"}));
        QCOMPARE(answers.texts, QStringList({message}));
    }
    // The editor is open again on the refused text.
    QCOMPARE(f.dialog->renamingRow(), row);
    auto *editor = qobject_cast<QLineEdit *>(f.editor());
    QVERIFY(editor);
    // The editor reopens on the refused text without its ".cfg" suffix, so "C.cfg" comes back as
    // "C".
    QCOMPARE(editor->text(), stripCfgSuffix(typed));
    // A refusal changes neither the index nor any file.
    QCOMPARE(f.manager->index(), index);
    QCOMPARE(snapshot(f.sandbox.configDir()), files);

    // Esc brings back the name from before.
    pressEscape(f);
    QCOMPARE(f.dialog->renamingRow(), -1);
    QCOMPARE(f.rows(), 4);
    // Rows 0 to 3 are existing clocks and get their old name back. A refused new clock's row 4 is
    // simply gone.
    if (row < 4)
        QCOMPARE(f.name(row), original);
    QCOMPARE(f.manager->index(), index);
    QCOMPARE(snapshot(f.sandbox.configDir()), files);
}

void TestManageClocksEdit::refusedCloneStaysAClone()
{
    DialogFixture f;
    QVERIFY(f.open());
    // Cloning the default under its own name "default" is refused, since that clock exists.
    QTest::mouseClick(f.cell(0, 5), Qt::LeftButton);
    typeName(f, "default");
    {
        BoxAnswerer answers;
        QTest::keyClick(f.editor(), Qt::Key_Return);
        QTRY_COMPARE(answers.texts.size(), 1);
        settle();
    }
    // The edit stays on row 4 after the refusal. A second name still clones: Twin.cfg is written
    // and opened, and the default is put away.
    QCOMPARE(f.dialog->renamingRow(), 4);
    typeName(f, "Twin");
    pressEnter(f);
    const QString twin = f.sandbox.configDir() + "/Twin.cfg";
    QVERIFY(QFileInfo::exists(twin));
    QVERIFY(f.manager->isOpen(twin));
    QVERIFY(!f.manager->isOpen(defaultConfigPath()));
}

void TestManageClocksEdit::renameMovesTheFile()
{
    DialogFixture f;
    QVERIFY(f.open());
    const QString a = f.sandbox.configDir() + "/a.cfg";
    const QString kitchen = f.sandbox.configDir() + "/Kitchen.cfg";
    // a.cfg's clock is opened, so the rename has to carry an open window with it.
    QVERIFY(f.openQuietly(a));
    settle();

    // F2 renames the current row, so row 1 is made current and the table gets the focus first.
    f.table()->setCurrentCell(1, 2);
    f.table()->setFocus();
    QTest::keyClick(f.table(), Qt::Key_F2);
    QCOMPARE(f.dialog->renamingRow(), 1);
    typeName(f, "Kitchen");
    pressEnter(f);

    // The file is moved, not copied: a.cfg is gone and Kitchen.cfg exists.
    QVERIFY(!QFileInfo::exists(a));
    QVERIFY(QFileInfo::exists(kitchen));
    const ClockIndex index = loadClockIndex();
    QCOMPARE(index.clocks.at(1).file, QString("Kitchen.cfg"));
    QCOMPARE(index.clocks.at(1).name, QString("Kitchen"));
    QCOMPARE(f.file(1), QString("Kitchen.cfg"));
    QCOMPARE(f.name(1), QString("Kitchen"));
    // The open clock carries on under its new file.
    ClockWindow *clock = f.manager->window(kitchen);
    QVERIFY(clock);
    QCOMPARE(clock->configPath(), kitchen);
    // The window title follows the new name.
    QCOMPARE(clock->windowTitle(), QString("Kitchen"));
    QVERIFY(f.showBox(1)->isChecked());
    // The renamed row stays current.
    QCOMPARE(f.table()->currentRow(), 1);
}

void TestManageClocksEdit::renameToOwnName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::newRow("same name") << "a"
                               << "a.cfg";
    // Passes the name check; the file follows the name on a file system
    // that tells letter cases apart.
    QTest::newRow("other letter case") << "A"
                                       << "A.cfg";
}

void TestManageClocksEdit::renameToOwnName()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);

    DialogFixture f;
    QVERIFY(f.open());
    // Read before the rename, so the file under the new name can be shown to hold the same bytes.
    const QByteArray contents = readFile(f.sandbox.configDir() + "/a.cfg");
    auto files = snapshot(f.sandbox.configDir());
    // Started directly rather than through a click, since only the outcome matters here.
    f.dialog->startRename(1);
    typeName(f, typed);
    // Built before Enter, so an empty texts list afterwards shows that no box was shown.
    BoxAnswerer answers;
    pressEnter(f);
    QVERIFY(answers.texts.isEmpty());
    QCOMPARE(f.dialog->renamingRow(), -1);
    QCOMPARE(loadClockIndex().clocks.at(1).name, typed);
    QCOMPARE(loadClockIndex().clocks.at(1).file, file);
    QCOMPARE(f.file(1), file);
    // The clock's settings are as they were, under the file of its name.
    files.remove("horalos.cfg");
    // horalos.cfg changes with any rename, so it is left out of both maps. All other files must
    // match, with a.cfg replaced by the file of the typed name. For "a" this gives back the same
    // map.
    files.remove("a.cfg");
    files.insert(file, contents);
    auto after = snapshot(f.sandbox.configDir());
    after.remove("horalos.cfg");
    QCOMPARE(after, files);
}

void TestManageClocksEdit::renameButtonSaves()
{
    DialogFixture f;
    QVERIFY(f.open());
    // The row's rename button starts the edit ...
    pointerClick(f.cell(2, 5));
    QCOMPARE(f.dialog->renamingRow(), 2);
    typeName(f, "Bee");
    // ... and, now "Save (Enter)", ends it; its click does not start another.
    pointerClick(f.cell(2, 5));
    settle();
    QCOMPARE(f.dialog->renamingRow(), -1);
    // The button saves just as Enter does, renaming both the entry and its file.
    QCOMPARE(loadClockIndex().clocks.at(2).name, QString("Bee"));
    QVERIFY(QFileInfo::exists(f.sandbox.configDir() + "/Bee.cfg"));

    // A name emptied and saved with the button keeps the old one.
    pointerClick(f.cell(2, 5));
    typeName(f, "");
    pointerClick(f.cell(2, 5));
    settle();
    // The edit has ended and the row still reads "Bee".
    QCOMPARE(f.dialog->renamingRow(), -1);
    QCOMPARE(f.name(2), QString("Bee"));
}

void TestManageClocksEdit::cancelButtonNeverDeletes()
{
    DialogFixture f;
    QVERIFY(f.open());
    const auto files = snapshot(f.sandbox.configDir());
    const ClockIndex index = f.manager->index();
    f.dialog->startRename(3);
    typeName(f, "Renamed");

    // The press takes the focus from the editor; the click lands on a button
    // that is "Delete" again by then.
    BoxAnswerer answers(QMessageBox::No);
    pointerClick(f.cell(3, 6));
    settle();
    QVERIFY(answers.texts.isEmpty());
    QCOMPARE(f.dialog->renamingRow(), -1);
    // "Renamed" is dropped and the row keeps its name "c".
    QCOMPARE(f.name(3), QString("c"));
    QCOMPARE(f.cell(3, 6)->toolTip(), QString("Delete"));
    QCOMPARE(f.manager->index(), index);
    QCOMPARE(snapshot(f.sandbox.configDir()), files);

    // The next click on it is a delete again (and asks).
    pointerClick(f.cell(3, 6));
    settle();
    QCOMPARE(answers.titles, QStringList({"Delete clock"}));

    // A press on Cancel that is let go elsewhere cancels too, and the next
    // click on the button is still a delete.
    f.dialog->activateWindow();
    // The dialog is made active again after the delete box, so the next rename and pointer events
    // reach it.
    QVERIFY(QTest::qWaitForWindowActive(f.dialog));
    f.dialog->startRename(3);
    typeName(f, "Renamed");
    QToolButton *cancel = f.cell(3, 6);
    // The press alone ends the edit, before any release.
    pointerPress(cancel, centreOf(cancel));
    QCOMPARE(f.dialog->renamingRow(), -1);
    // Released at (5, 5) in the viewport, away from the button, so the button gets no click.
    pointerMove(f.table()->viewport(), QPoint(5, 5));
    pointerRelease(f.table()->viewport(), QPoint(5, 5));
    settle();
    QCOMPARE(f.name(3), QString("c"));
    // Still only the earlier box: that release asked nothing.
    QCOMPARE(answers.titles.size(), 1);
    pointerClick(f.cell(3, 6));
    settle();
    // A plain click afterwards asks again, making a second box.
    QCOMPARE(answers.titles.size(), 2);
}

void TestManageClocksEdit::readOnlyConfigDirectory()
{
    DialogFixture f;
    QVERIFY(f.open());
    const QString dir = f.sandbox.configDir();
    // b.cfg is opened so that row 2 has an open clock for the second case below.
    QVERIFY(f.openQuietly(dir + "/b.cfg"));
    settle();
    // Taken while the directory can still be written. Every later check compares against it.
    const auto files = snapshot(dir);
    ReadOnlyDir readOnly(dir);
    // ReadOnlyDir reports whether it managed to make the directory unwritable. If not, the test is
    // skipped rather than failed.
    if (!readOnly.isActive())
        QSKIP("cannot make a directory unwritable here");

    // Renaming: the file cannot move, so the refusal names both files.
    f.dialog->startRename(1);
    // Row 1 is a.cfg, which is not open, so only the move fails.
    typeName(f, "Kitchen");
    {
        BoxAnswerer answers;
        QTest::keyClick(f.editor(), Qt::Key_Return);
        QTRY_COMPARE(answers.texts.size(), 1);
        settle();
        QCOMPARE(answers.texts, QStringList({"a.cfg could not be renamed to Kitchen.cfg."}));
    }
    // After the refusal the edit stays open on row 1. Esc then brings back "a" and a.cfg.
    QCOMPARE(f.dialog->renamingRow(), 1);
    pressEscape(f);
    QCOMPARE(f.name(1), QString("a"));
    QCOMPARE(f.file(1), QString("a.cfg"));
    QCOMPARE(snapshot(dir), files);

    // An open clock is saved before the rename, which fails the same way.
    f.dialog->startRename(2);
    typeName(f, "Bee");
    {
        // Saving the open b.cfg fails first and prints a warning, declared here so that init's
        // check does not fail the test.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^WARNING: could not save .*b\\.cfg"));
        BoxAnswerer answers;
        QTest::keyClick(f.editor(), Qt::Key_Return);
        QTRY_COMPARE(answers.texts.size(), 1);
        settle();
        QCOMPARE(answers.texts, QStringList({"b.cfg could not be renamed to Bee.cfg."}));
    }
    pressEscape(f);
    // The refused rename leaves b's clock open under its old file.
    QVERIFY(f.manager->isOpen(dir + "/b.cfg"));
    QCOMPARE(snapshot(dir), files);

    // A new clock has nowhere to go: it still opens (its settings cannot be
    // kept, which only the log tells), and every file stays as it was. Its
    // placement save may come before the close on a slow machine, so the
    // clock's own warning shows once or twice.
    const QString kitchen = dir + "/Kitchen.cfg";
    // Counted rather than declared once, since the comment above allows one or two. It is checked
    // with >= 1 below.
    CountedWarnings kitchenWarnings(QStringLiteral("^WARNING: could not save .*Kitchen\\.cfg"));
    // Adding the clock also fails to save the index once.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^WARNING: could not save .*horalos\\.cfg"));
    QTest::mouseClick(newClockButton(f), Qt::LeftButton);
    typeName(f, "Kitchen");
    {
        BoxAnswerer answers;
        pressEnter(f);
        // A new clock gets no box even though nothing can be written.
        QVERIFY(answers.texts.isEmpty());
    }
    QVERIFY(f.manager->isOpen(kitchen));
    // Closing the clock tries to save the index again, which fails again.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^WARNING: could not save .*horalos\\.cfg"));
    f.manager->closeClock(kitchen);
    settle();
    QVERIFY(kitchenWarnings.count() >= 1);
    // For all three attempts, the directory ends exactly as it was.
    QCOMPARE(snapshot(dir), files);
}

void TestManageClocksEdit::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TestManageClocksEdit::deleteAsksFirst()
{
    QFETCH(bool, yes);

    // Each entry gives a file, a name and whether it is shown. b.cfg has an empty name and is
    // hidden.
    DialogFixture f({{"default.cfg", "Default", true}, {"a.cfg", "A", true}, {"b.cfg", "", false}});
    QVERIFY(f.open());
    const QString a = f.sandbox.configDir() + "/a.cfg";
    QVERIFY(f.manager->isOpen(a));
    const auto files = snapshot(f.sandbox.configDir());
    // The default row's delete button is disabled, so the default clock cannot be deleted.
    QVERIFY(!f.cell(0, 6)->isEnabled());

    // Answers every box with Yes or No, depending on the data row.
    BoxAnswerer answers(yes ? QMessageBox::Yes : QMessageBox::No);
    QTest::mouseClick(f.cell(1, 6), Qt::LeftButton);
    QCOMPARE(answers.titles, QStringList({"Delete clock"}));
    QCOMPARE(answers.texts,
             QStringList({"Delete “A” and the settings it has saved?\n\nThis "
                          "cannot be undone."}));
    // No is the default button, so a stray Enter keeps the clock.
    QCOMPARE(answers.defaults, QList<QMessageBox::StandardButton>({QMessageBox::No}));
    settle();
    // No leaves the window open, the files as they were and all three rows.
    if (!yes) {
        QVERIFY(f.manager->isOpen(a));
        QCOMPARE(snapshot(f.sandbox.configDir()), files);
        QCOMPARE(f.rows(), 3);
        return;
    }
    QVERIFY(!f.manager->isOpen(a));
    QVERIFY(!QFileInfo::exists(a));
    // a.cfg leaves the index, and b.cfg moves up to row 1.
    QCOMPARE(f.indexFiles(), QStringList({"default.cfg", "b.cfg"}));
    QCOMPARE(f.rows(), 2);
    QCOMPARE(f.file(1), QString("b.cfg"));

    // A clock without a name is asked about by its file, and a file that is
    // already gone still loses its entry.
    QVERIFY(QFile::remove(f.sandbox.configDir() + "/b.cfg"));
    // Row 1 is now b.cfg, whose file was just removed by hand.
    QTest::mouseClick(f.cell(1, 6), Qt::LeftButton);
    QCOMPARE(answers.texts.last(),
             QString("Delete “b.cfg” and the settings it has saved?\n\n"
                     "This cannot be undone."));
    settle();
    // The entry is dropped even though its file was already gone.
    QCOMPARE(f.indexFiles(), QStringList({"default.cfg"}));
    QCOMPARE(f.rows(), 1);
}

void TestManageClocksEdit::noSecondEditWhileEditing()
{
    DialogFixture f;
    QVERIFY(f.open());
    f.dialog->startRename(1);
    QCOMPARE(f.dialog->renamingRow(), 1);
    // New clock, another row's rename, clone and the default row: nothing.
    f.dialog->newClock();
    // While row 1 is being edited, each of these calls must do nothing: no new row, no clone and
    // no second edit.
    f.dialog->cloneClock(0);
    f.dialog->startRename(0);
    QCOMPARE(f.rows(), 4);
    QCOMPARE(f.dialog->renamingRow(), 1);
    QVERIFY(!newClockButton(f)->isEnabled());
    // A grip press while editing ends the edit but starts no drag.
    QToolButton *grip = f.cell(3, 0);
    // The grip of row 3, in column 0, is pressed and dragged to (10, 2) in the viewport.
    pointerPress(grip, centreOf(grip));
    pointerMove(f.table()->viewport(), QPoint(10, 2));
    pointerRelease(f.table()->viewport(), QPoint(10, 2));
    settle();
    QCOMPARE(f.dialog->renamingRow(), -1);
    // The order is unchanged, so no drag took place.
    QCOMPARE(f.indexFiles(), QStringList({"default.cfg", "a.cfg", "b.cfg", "c.cfg"}));
    // The default clock is never renamed.
    f.dialog->startRename(0);
    // Asked again with no edit open, the default row still does not enter editing.
    QCOMPARE(f.dialog->renamingRow(), -1);
}

// QTEST_MAIN creates the application object and runs every private slot of the class.
QTEST_MAIN(TestManageClocksEdit)
#include "tst_manageclocksedit.moc"

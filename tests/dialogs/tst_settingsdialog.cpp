/*
 * Tests the settings dialog as a whole: each control binding must have its widget, control changes
 * reach the clock live without writing the file, and loading a record into the controls then
 * reading them back gives the record again. Further tests cover what Cancel, Esc, closing, Save
 * and Reset do to the clock and its file, how the dialog is opened and titled, how the wheel moves
 * the size slider, the slider rows and button row, and the pure sizing function fittedDialogSize.
 * Most tests use SettingsFixture, which loads a clock from a sandboxed file and opens its dialog;
 * entryPointsOpenOneDialog builds its own clock so it can open the dialog by double click, Ctrl+S
 * or the menu. Helpers in the anonymous namespace patch settings through JSON, send wheel events,
 * search layouts and count open dialogs.
 */
#include "config/paths.h"
#include "dialogs/settingsbindings.h"
#include "faces/facepresets.h"
#include "settingsfixture.h"
#include "window/dialogplacement.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Parses text into a JSON object; text that is not a JSON object gives an empty object, which
// patched treats as no changes.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Reads one setting by its JSON key so table rows can name settings as strings; a key that is not
// present gives an undefined value.
QJsonValue fieldOf(const ClockSettings &settings, const QString &key)
{
    return clockSettingsToJson(settings).value(key);
}

// The settings with the given keys replaced.
ClockSettings patched(const ClockSettings &settings, const QJsonObject &patch)
{
    // Going through JSON lets any key from a table row be set; keys not in the patch keep their
    // values, and clockSettingsFromJson decides what each patched value becomes.
    QJsonObject object = clockSettingsToJson(settings);
    for (auto it = patch.begin(); it != patch.end(); ++it)
        object.insert(it.key(), it.value());
    return clockSettingsFromJson(object);
}

// Sends one wheel event at the widget's centre with a vertical delta (120 is one notch), delivered
// at once rather than queued, so its effect can be checked as soon as the call returns.
void sendWheel(QWidget *widget, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Depth-first search for the layout that directly holds widget, looking into nested layouts and
// into the layouts of child widgets; returns null for a null layout or when no layout holds it.
QLayout *layoutHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    // The layout itself is checked first, so the innermost holder is found rather than an outer
    // one.
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *found = layoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
        if (QWidget *child = layout->itemAt(i)->widget()) {
            if (QLayout *found = layoutHolding(child->layout(), widget))
                return found;
        }
    }
    return nullptr;
}

// Lists the visible top-level SettingsDialogs, so a test can count how many are open at once.
QList<SettingsDialog *> openDialogs()
{
    QList<SettingsDialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<SettingsDialog *>(widget); dialog && dialog->isVisible())
            dialogs.append(dialog);
    }
    return dialogs;
}

} // namespace

// QtTest driver: each private slot is a test, and an X_data slot fills the rows that X runs once
// per row.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test row, so every test starts with failOnUnexpectedWarnings in force.
    void init() { failOnUnexpectedWarnings(); }

    void everyBindingHasItsControl();
    void controlsReachTheClockLive_data();
    void controlsReachTheClockLive();
    void loadThenReadGivesTheRecord_data();
    void loadThenReadGivesTheRecord();
    void cancelRestoresTheSnapshot_data();
    void cancelRestoresTheSnapshot();
    void cancelKeepsWhereTheClockWasPut();
    void cancelKeepsAlwaysOnTopSetElsewhere_data();
    void cancelKeepsAlwaysOnTopSetElsewhere();
    void saveWritesAtOnce();
    void entryPointsOpenOneDialog_data();
    void entryPointsOpenOneDialog();
    void title_data();
    void title();
    void titleFollowsTheClock();
    void wheelMovesTheSizeSlider_data();
    void wheelMovesTheSizeSlider();
    void spinSignSurvives();
    void sliderRows();
    void layoutAndButtons();
    void regenerationWaitsForTheDialog();
    void resetAndClosingTheClockCloseTheDialog();
    void fittedSize_data();
    void fittedSize();
    void shortScreenScrolls();
};

// Every entry of controlBindings must resolve to a widget in the open dialog; a failure names the
// binding.
void TestSettingsDialog::everyBindingHasItsControl()
{
    SettingsFixture f;
    QVERIFY(f.dialog);
    for (const ControlBinding &binding : controlBindings())
        QVERIFY2(boundControl(f.dialog, binding), binding.name);
}

// Each row gives the file to load, a control by object name, the value to set, the settings key to
// read and the JSON value that key must then hold.
void TestSettingsDialog::controlsReachTheClockLive_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("expected");

    const QByteArray plain = R"({"size": 200, "x": 100, "y": 100})";
    // face_color_rolled and face_regen start on, the state the regeneration rows load so their
    // controls are enabled.
    const QByteArray random =
        R"({"size": 200, "x": 100, "y": 100, "face_color_rolled": true, "face_regen": true})";
    // The spin starts at 30, so choosing counter-clockwise must store -30.
    const QByteArray spinning = R"({"size": 200, "x": 100, "y": 100, "face_spin": 30})";
    // A time zone is set so the row that turns on the city label starts from a clock that has a
    // zone.
    const QByteArray tokyo = R"({"size": 200, "x": 100, "y": 100, "time_zone": "Asia/Tokyo"})";
    auto row = [&](const char *name, const QByteArray &file, const char *control,
                   const QVariant &value, const char *key, const QJsonValue &expected) {
        QTest::newRow(name) << file << QString(control) << value << QString(key) << expected;
    };
    row("size", plain, "size", 300, "size", 300);
    row("spin", plain, "face_spin", 40, "face_spin", 40);
    // Counter-clockwise keeps the spin's size and flips its sign: 30 becomes -30.
    row("counter-clockwise", spinning, "counterClockwise", true, "face_spin", -30);
    row("hand size", plain, "hand_scale", 150, "hand_scale", 150);
    row("hour mark size", plain, "mark_scale", 0, "mark_scale", 0);
    row("hour mark position", plain, "mark_position", 120, "mark_position", 120);
    row("minute mark size", plain, "minute_mark_scale", 75, "minute_mark_scale", 75);
    row("face opacity", plain, "face_opacity", 40, "face_opacity", 40);
    row("wire opacity", plain, "wire_opacity", 60, "wire_opacity", 60);
    row("hand opacity", plain, "hand_opacity", 30, "hand_opacity", 30);
    row("mark opacity", plain, "mark_opacity", 20, "mark_opacity", 20);
    row("smooth sweep", plain, "smooth_sweep", true, "smooth_sweep", true);
    row("reverse time", plain, "reverse_time", true, "reverse_time", true);
    row("quarter marks", plain, "quarter_marks_only", true, "quarter_marks_only", true);
    row("same as hour", plain, "minute_same_as_hour", true, "minute_same_as_hour", true);
    row("second hand off", plain, "show_second", false, "show_second", false);
    row("sync face/wire", plain, "sync_face_wire", true, "sync_face_wire", true);
    row("sync hands/marks", plain, "sync_hands_marks", true, "sync_hands_marks", true);
    row("face random", plain, "face_color_rolled", true, "face_color_rolled", true);
    row("wire random", plain, "wire_color_rolled", true, "wire_color_rolled", true);
    row("regenerate off", random, "face_regen", false, "face_regen", false);
    row("regenerate minutes", random, "face_regen_minutes", 15, "face_regen_minutes", 15);
    // Index 1 of the colouring combo is Original, stored as face_recolor false.
    row("coloring original", plain, "face_recolor", 1, "face_recolor", false);
    row("second colour", plain, "second_color", QColor("#123456"), "second_color", "#123456");
    row("hour colour", plain, "hour_color", QColor("#234567"), "hour_color", "#234567");
    row("minute colour", plain, "minute_color", QColor("#345678"), "minute_color", "#345678");
    row("face colour", plain, "face_color", QColor("#abcdef"), "face_color", "#abcdef");
    row("wire colour", plain, "wire_color", QColor("#456789"), "wire_color", "#456789");
    row("hour mark colour", plain, "hour_mark_color", QColor("#56789a"), "hour_mark_color",
        "#56789a");
    row("minute mark colour", plain, "minute_mark_color", QColor("#6789ab"), "minute_mark_color",
        "#6789ab");
    row("city on the dial", tokyo, "zone_label", true, "zone_label", true);
    // Unchecking a marks box stores 0 in its size key; there is no separate flag.
    row("hour marks off", plain, "hourMarksEnabled", false, "mark_scale", 0);
    row("minute marks off", plain, "minuteMarksEnabled", false, "minute_mark_scale", 0);
}

void TestSettingsDialog::controlsReachTheClockLive()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(QString, key);
    QFETCH(QJsonValue, expected);

    SettingsFixture f(file);
    QWidget *widget = f.control(control);
    QVERIFY2(widget, qPrintable(control));
    QVERIFY(widget->isEnabled());
    // The setting must differ from expected beforehand, or the row would pass without the control
    // doing anything.
    QVERIFY(fieldOf(f.clock->settings(), key) != expected);
    // The file's value before the change, which must still be there afterwards.
    const QJsonValue inFile = fieldOf(loadClockSettings(f.path), key);
    // Pending events are handled first, so paints from setup are done before counting starts.
    QCoreApplication::processEvents();
    // The count must rise above 0 after the change, showing the clock redrew for it.
    auto *paints = new PaintCounter(f.clock);

    changeControl(widget, value);
    QCOMPARE(fieldOf(f.clock->settings(), key), expected);
    // The dialog's own reading of its controls must agree with the clock.
    QCOMPARE(fieldOf(f.dialog->settingsFromControls(), key), expected);
    QTRY_VERIFY(paints->paints > 0);
    // A preview, not a save: Save writes the file.
    QCOMPARE(fieldOf(loadClockSettings(f.path), key), inFile);
}

// Rows patch a base record: defaults starts from the clock's defaults instead of the loaded file,
// and preset names a face preset applied on top of the patch.
void TestSettingsDialog::loadThenReadGivesTheRecord_data()
{
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<bool>("defaults");

    QTest::newRow("defaults") << QByteArray("{}") << QString() << true;
    QTest::newRow("smallest") << QByteArray(R"({"size": 50, "hand_scale": 25, "mark_scale": 0,
        "mark_position": 0, "minute_mark_scale": 0, "face_opacity": 0, "wire_opacity": 0,
        "hand_opacity": 0, "mark_opacity": 0, "face_spin": -100, "face_regen": true,
        "face_regen_minutes": 1})")
                              << QString() << false;
    // size -1 is a marker that the test body swaps for the clock's largest size.
    QTest::newRow("largest") << QByteArray(R"({"size": -1, "hand_scale": 200, "mark_scale": 200,
        "mark_position": 200, "minute_mark_scale": 200, "face_opacity": 100,
        "wire_opacity": 100, "hand_opacity": 100, "mark_opacity": 100, "face_spin": 100,
        "face_regen_minutes": 999})")
                             << QString() << false;
    // Each sync pair uses equal values, since a checked sync box makes the two sliders match.
    QTest::newRow("every box on") << QByteArray(R"({"sync_face_wire": true, "face_opacity": 33,
        "wire_opacity": 33, "sync_hands_marks": true, "hand_opacity": 44, "mark_opacity": 44,
        "quarter_marks_only": true, "minute_same_as_hour": true, "show_second": false,
        "smooth_sweep": true, "reverse_time": true, "face_regen": true,
        "face_color_rolled": true, "wire_color_rolled": true, "face_spin": 37})")
                                  << QString() << false;
    QTest::newRow("colours") << QByteArray(R"({"second_color": "#010203",
        "hour_color": "#a0b0c0", "minute_color": "#00ff00", "minute_same_as_hour": true,
        "face_color": "#fedcba", "wire_color": "#123123", "hour_mark_color": "#ffffff",
        "minute_mark_color": "#808080", "face_recolor": false})")
                             << QString() << false;
    QTest::newRow("face colour that does not parse")
        << QByteArray(R"({"face_color": "pale", "minute_color": "nope"})") << QString() << false;
    QTest::newRow("pivot") << QByteArray(R"({"center": [0.25, 0.75]})") << QString() << false;
    QTest::newRow("world clock") << QByteArray(
        R"({"time_zone": "Asia/Kolkata", "zone_label": true})")
                                 << QString() << false;
    // An empty time zone with the label on must keep the label flag.
    QTest::newRow("city label kept for local time")
        << QByteArray(R"({"time_zone": "", "zone_label": true})") << QString() << false;
    // A zone name the system does not know must come back as written.
    QTest::newRow("zone the system does not know")
        << QByteArray(R"({"time_zone": "Mars/Olympus_Mons"})") << QString() << false;
    QTest::newRow("world clock with a preset")
        << QByteArray(R"({"time_zone": "America/St_Johns", "zone_label": true})") << "Ember"
        << false;
    QTest::newRow("built-in face")
        << QByteArray(R"({"face_svg": "builtin:honeycomb", "face_default": false})") << QString()
        << false;
    QTest::newRow("plain face with a stale reference")
        << QByteArray(R"({"face_svg": "builtin:silver", "face_default": true})") << QString()
        << false;
    QTest::newRow("kaleidoscope") << QByteArray(
        R"({"face_svg": "builtin:kaleidoscope:123", "face_default": false,
        "face_recolor": false, "face_color_rolled": true})")
                                  << QString() << false;
    // One row per face preset, each applied to the loaded file's record.
    for (const FacePreset &preset : facePresets())
        QTest::newRow(qPrintable("preset " + preset.name))
            << QByteArray("{}") << preset.name << false;
}

void TestSettingsDialog::loadThenReadGivesTheRecord()
{
    QFETCH(QByteArray, patch);
    QFETCH(QString, preset);
    QFETCH(bool, defaults);

    // hand_scale 130 is not the default, so the defaults row must replace it.
    SettingsFixture f(R"({"size": 240, "x": 100, "y": 100, "hand_scale": 130})");
    const ClockSettings start = f.clock->settings();
    ClockSettings record = defaults ? f.clock->defaultsRecord() : start;
    QJsonObject changes = json(patch);
    // The largest row's marker is replaced here, for example size becomes whatever maxClockSize
    // reports for this screen.
    if (changes.value("size").toInt() == -1)
        changes.insert("size", f.clock->maxClockSize());
    record = patched(record, changes);
    for (const FacePreset &p : facePresets()) {
        if (p.name == preset)
            record = applyPreset(record, p, PresetDialogState());
    }

    // Loading into the controls also applies them to the clock, as the last check shows.
    f.dialog->loadIntoControls(record, true);
    const ClockSettings read = f.dialog->settingsFromControls();
    // Placement is taken from what was read, so only the settings other than placement must match
    // the record.
    QCOMPARE(read, withPlacementOf(record, read));
    QCOMPARE(f.clock->settings(), read); // applied live
}

void TestSettingsDialog::cancelRestoresTheSnapshot_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("window close") << "close";
}

// All three ways out of the dialog without saving must restore the settings held when it opened,
// shrink the window back to 200 and schedule a save of the restored settings.
void TestSettingsDialog::cancelRestoresTheSnapshot()
{
    QFETCH(QString, how);
    SettingsFixture f;
    const ClockSettings before = f.clock->settings();

    changeControl(f.slider("hand_scale"), 170);
    changeControl(f.colorButton("hour_color"), QColor("#ff0000"));
    changeControl(f.box("quarter_marks_only"), true);
    changeControl(f.control("face_recolor"), 1);
    // One wheel step of 240 adds 40 to the size: 200 becomes 240, the same 20 per notch as in
    // wheelMovesTheSizeSlider.
    sendWheel(f.clock, 240, Qt::NoModifier); // the wheel resizes through the dialog
    QCOMPARE(f.clock->settings().size, 240);
    QCOMPARE(f.slider("size")->value(), 240);
    QVERIFY(f.clock->settings() != before);

    QPointer<SettingsDialog> dialog = f.dialog;
    if (how == "button")
        f.control<QPushButton>("cancel")->click();
    else if (how == "escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->close();
    // The dialog deletes itself once closed, and the clock then reports no dialog.
    QTRY_VERIFY(!dialog);
    QVERIFY(!f.clock->settingsDialog());
    QCOMPARE(f.clock->settings(), before);
    // The window's size follows back to 200, not only the setting.
    QCOMPARE(f.clock->size(), QSize(200, 200));
    // A save is scheduled; the file ends up holding the restored settings.
    QTRY_COMPARE(loadClockSettings(f.path), before);
}

// A clock moved while the dialog is open keeps its new place on Cancel, and the size goes back
// about the centre where it was put.
void TestSettingsDialog::cancelKeepsWhereTheClockWasPut()
{
    SettingsFixture f;
    changeControl(f.slider("size"), 260);
    f.clock->move(300, 150); // dragged while the dialog is open
    // The move reaches the settings through events, so the test waits for x to follow.
    QTRY_COMPARE(f.clock->settings().x.value_or(0), 300);
    f.dialog->reject();
    // Back to its size about the centre where it was put.
    QCOMPARE(f.clock->settings().size, 200);
    // Size 260 at x 300 has its centre at 300 + 130 = 430, so shrinking to 200 about it gives x
    // 430 - 100 = 330; y likewise 150 + 130 - 100 = 180.
    QCOMPARE(f.clock->settings().x.value_or(0), 330);
    QCOMPARE(f.clock->settings().y.value_or(0), 180);
    QTRY_COMPARE(loadClockSettings(f.path).x.value_or(0), 330);
    QCOMPARE(loadClockSettings(f.path).size, 200);
}

// onTop is how the clock starts; each row flips always-on-top outside the dialog, and Cancel must
// keep the flip while undoing the dialog's own change.
void TestSettingsDialog::cancelKeepsAlwaysOnTopSetElsewhere_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("onTop"); // as the clock starts
    QTest::newRow("menu, off") << "menu" << true;
    QTest::newRow("menu, on") << "menu" << false;
    // Manage clocks' Top box sets it on the open clock.
    QTest::newRow("Manage clocks, off") << "manage" << true;
    QTest::newRow("Manage clocks, on") << "manage" << false;
}

void TestSettingsDialog::cancelKeepsAlwaysOnTopSetElsewhere()
{
    QFETCH(QString, where);
    QFETCH(bool, onTop);
    // The starting flag is spliced into the file text as true or false.
    SettingsFixture f(QByteArrayLiteral(R"({"size": 200, "x": 100, "y": 100, "always_on_top": )")
                      + (onTop ? "true" : "false") + "}");
    QCOMPARE(f.clock->settings().always_on_top, onTop);
    changeControl(f.slider("hand_scale"), 170); // the dialog's own change
    if (where == "menu") {
        QAction *action =
            f.clock->menu()->findChild<QAction *>(QStringLiteral("alwaysOnTopAction"));
        QVERIFY(action);
        // The clock menu's always-on-top action flips the flag while the dialog is open.
        action->trigger();
    } else {
        f.clock->setAlwaysOnTop(!onTop);
    }
    QCOMPARE(f.clock->settings().always_on_top, !onTop);
    changeControl(f.slider("hand_scale"), 180); // the dialog keeps it too

    f.dialog->reject();
    // Cancel undoes both hand size changes but keeps the flipped flag in the settings, in the
    // window flag and in the saved file.
    QCOMPARE(f.clock->settings().hand_scale, 100);
    QCOMPARE(f.clock->settings().always_on_top, !onTop);
    QCOMPARE(f.clock->windowFlags().testFlag(Qt::WindowStaysOnTopHint), !onTop);
    QTRY_COMPARE(loadClockSettings(f.path).always_on_top, !onTop);
    QCOMPARE(loadClockSettings(f.path).hand_scale, 100);
}

// Save writes the shown settings to the file before returning and closes the dialog, leaving the
// clock as shown.
void TestSettingsDialog::saveWritesAtOnce()
{
    SettingsFixture f;
    changeControl(f.slider("size"), 321);
    changeControl(f.colorButton("minute_mark_color"), QColor("#13579b"));
    changeControl(f.box("reverse_time"), true);
    const ClockSettings shown = f.clock->settings();
    QPointer<SettingsDialog> dialog = f.dialog;
    f.control<QPushButton>("save")->click();
    // At once, not after the usual delay.
    const ClockSettings saved = loadClockSettings(f.path);
    QCOMPARE(saved, shown);
    QCOMPARE(saved.size, 321);
    QCOMPARE(saved.minute_mark_color, QString("#13579b"));
    // What a later load gives back is written again byte for byte.
    const QString again = f.sandbox.configDir() + "/again.cfg";
    // A second file written from the loaded settings must match the first byte for byte.
    saveClockSettings(saved, again);
    QCOMPARE(readFile(again), readFile(f.path));
    // Save also closes the dialog.
    QTRY_VERIFY(!dialog);
    QCOMPARE(f.clock->settings(), shown);
}

void TestSettingsDialog::entryPointsOpenOneDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("double click") << "double click";
    QTest::newRow("Ctrl+S") << "ctrl+s";
    QTest::newRow("menu") << "menu";
}

// Double click, Ctrl+S and the menu each open the settings dialog; asking a second time reuses the
// open one, which is a modeless child of the clock placed beside it.
void TestSettingsDialog::entryPointsOpenOneDialog()
{
    QFETCH(QString, how);
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/c.cfg";
    writeFile(path, R"({"size": 200, "x": 100, "y": 100})");
    ClockHost host;
    auto *clock = new ClockWindow(path, &host);
    clock->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ClockWindow> guard(clock);
    clock->restorePlacement();
    clock->show();
    QVERIFY(QTest::qWaitForWindowExposed(clock));
    // Closes the clock on any exit from the test, including a failed check, so no window is left
    // for later rows.
    const auto closeClock = qScopeGuard([&guard] {
        if (guard)
            guard->close();
    });

    auto open = [&] {
        if (how == "double click") {
            // The release after the double click finishes the press sequence the clock receives.
            QTest::mouseDClick(clock, Qt::LeftButton, {}, QPoint(100, 100));
            QTest::mouseRelease(clock, Qt::LeftButton, {}, QPoint(100, 100));
        } else if (how == "ctrl+s") {
            QTest::keyClick(clock, Qt::Key_S, Qt::ControlModifier);
        } else {
            for (QAction *action : clock->menu()->actions()) {
                // The Settings action is found by its text followed by a tab, where its shortcut
                // text begins.
                if (action->text().startsWith("Settings\t"))
                    action->trigger();
            }
        }
    };
    open();
    QVERIFY(clock->settingsDialog());
    QPointer<SettingsDialog> first = qobject_cast<SettingsDialog *>(clock->settingsDialog());
    QVERIFY(first);
    QCOMPARE(openDialogs().size(), 1);
    open(); // a second request raises the open one
    QCOMPARE(clock->settingsDialog(), static_cast<QDialog *>(first.data()));
    QCOMPARE(openDialogs().size(), 1);
    QCOMPARE(first->parentWidget(), clock);
    // Modeless, so the clock stays usable while the dialog is open.
    QVERIFY(!first->isModal());
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
    // Beside the clock (where exactly is the placement's own test).
    QCOMPARE(first->frameGeometry().topLeft(),
             dialogBesideClock(clock->frameGeometry(), first->frameGeometry().size(),
                               clock->screen()->availableGeometry()));

    clock->close();
    // Closing the clock removes its dialog too, and both windows are deleted once closed.
    QTRY_VERIFY(!first);
    QTRY_VERIFY(!guard);
}

// The default clock's title is Clock Settings alone; another clock adds an em dash and its file
// name without the last suffix, so my.room.cfg gives my.room.
void TestSettingsDialog::title_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default clock") << QString() << "Clock Settings";
    QTest::newRow("named clock") << "Kitchen.cfg" << QString("Clock Settings — Kitchen");
    QTest::newRow("dots in the name") << "my.room.cfg" << QString("Clock Settings — my.room");
}

void TestSettingsDialog::title()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    // An empty file column means the default config path, which the sandbox supplies.
    const QString path = file.isEmpty() ? defaultConfigPath() : sandbox.configDir() + "/" + file;
    QCOMPARE(settingsDialogTitle(path), expected);
}

// The title follows setConfigPath while the dialog is open, and the title bar has no context help
// button.
void TestSettingsDialog::titleFollowsTheClock()
{
    SettingsFixture f(R"({"size": 200, "x": 100, "y": 100})", "Kitchen");
    QCOMPARE(f.dialog->windowTitle(), QString("Clock Settings — Kitchen"));
    QVERIFY(!f.dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    f.clock->setConfigPath(f.sandbox.configDir() + "/Study.cfg");
    QCOMPARE(f.dialog->windowTitle(), QString("Clock Settings — Study"));
}

// Each notch of 120 moves the size by 20 with or without Ctrl and by 4 with Shift, and the size
// never goes below 50.
void TestSettingsDialog::wheelMovesTheSizeSlider_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain wheel") << 120 << Qt::KeyboardModifiers() << 220;
    QTest::newRow("Ctrl+wheel") << 120 << Qt::KeyboardModifiers(Qt::ControlModifier) << 220;
    QTest::newRow("Shift is fine") << 120 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 204;
    QTest::newRow("two notches down") << -240 << Qt::KeyboardModifiers() << 160;
    // Thirty notches down would take 200 to 200 - 600 = -400, but the size stops at the slider's
    // minimum of 50.
    QTest::newRow("never below 50") << -120 * 30 << Qt::KeyboardModifiers() << 50;
}

// The slider, its number readout, the setting and the window's width must all show the new size.
void TestSettingsDialog::wheelMovesTheSizeSlider()
{
    QFETCH(int, delta);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expected);
    SettingsFixture f;
    sendWheel(f.clock, delta, modifiers);
    QCOMPARE(f.slider("size")->value(), expected);
    QCOMPARE(f.control<QSpinBox>("size_readout")->value(), expected);
    QCOMPARE(f.clock->settings().size, expected);
    QCOMPARE(f.clock->width(), expected);
}

// A spin of -40 loads as slider 40 with counter-clockwise checked, and accepting the dialog writes
// -40 back to the file.
void TestSettingsDialog::spinSignSurvives()
{
    SettingsFixture f(R"({"size": 200, "x": 100, "y": 100, "face_spin": -40})");
    QCOMPARE(f.slider("face_spin")->value(), 40);
    QVERIFY(f.control<QRadioButton>("counterClockwise")->isChecked());
    QVERIFY(!f.control<QRadioButton>("clockwise")->isChecked());
    f.dialog->accept();
    QCOMPARE(loadClockSettings(f.path).face_spin, -40);
}

void TestSettingsDialog::sliderRows()
{
    SettingsFixture f;
    struct Row
    {
        const char *name;
        int minimum;
        int maximum;
        int step;
        bool middle;
    };
    const int max = f.clock->maxClockSize();
    // For size the step is a tenth of the range: if maxClockSize were 1000 the step would be (1000
    // - 50) / 10 = 95; middle means a 100 label sits between the end labels.
    const Row rows[] = {
        {"size", 50, max, (max - 50) / 10, false}, {"face_spin", 0, 100, 10, false},
        {"hand_scale", 25, 200, 17, true},         {"mark_scale", 0, 200, 20, true},
        {"mark_position", 0, 200, 20, true},       {"minute_mark_scale", 0, 200, 20, true},
        {"face_opacity", 0, 100, 10, false},       {"wire_opacity", 0, 100, 10, false},
        {"hand_opacity", 0, 100, 10, false},       {"mark_opacity", 0, 100, 10, false},
    };
    int readoutWidth = -1;
    for (const Row &row : rows) {
        QSlider *slider = f.slider(row.name);
        QVERIFY2(slider, row.name);
        QCOMPARE(slider->minimum(), row.minimum);
        QCOMPARE(slider->maximum(), row.maximum);
        // The step is both the tick interval and the page step.
        QCOMPARE(slider->tickInterval(), row.step);
        QCOMPARE(slider->pageStep(), row.step);
        QCOMPARE(slider->tickPosition(), QSlider::TicksBelow);
        QVERIFY(slider->minimumWidth() >= 240);
        auto *readout = f.control<QSpinBox>(QString(row.name) + "_readout");
        QVERIFY(readout);
        QCOMPARE(readout->minimum(), row.minimum);
        QCOMPARE(readout->maximum(), row.maximum);
        QCOMPARE(readout->value(), slider->value());
        // The readout does not apply each keystroke while typing.
        QVERIFY(!readout->keyboardTracking());
        if (readoutWidth < 0)
            readoutWidth = readout->width();
        QCOMPARE(readout->width(), readoutWidth); // one width for all
        // The small labels under the slider: minimum, (100,) maximum.
        QLayout *column = layoutHolding(slider->parentWidget()->layout(), slider);
        // Each slider sits in a two-item column whose second item is the layout of small labels
        // under it.
        QVERIFY(column && column->count() == 2 && column->itemAt(1)->layout());
        QStringList labels;
        QLayout *under = column->itemAt(1)->layout();
        for (int i = 0; i < under->count(); ++i) {
            if (auto *label = qobject_cast<QLabel *>(under->itemAt(i)->widget()))
                labels.append(label->text());
        }
        // Labels are rich text wrapped in small tags, minimum then maximum, with 100 inserted
        // between them for the middle rows.
        QStringList expected {QString("<small>%1</small>").arg(row.minimum),
                              QString("<small>%1</small>").arg(row.maximum)};
        if (row.middle)
            expected.insert(1, "<small>100</small>");
        QCOMPARE(labels, expected);
    }
    // The slider and its readout move together.
    f.control<QSpinBox>("hand_scale_readout")->setValue(140);
    // Setting the readout moves the slider and reaches the clock's settings as well.
    QCOMPARE(f.slider("hand_scale")->value(), 140);
    QCOMPARE(f.clock->settings().hand_scale, 140);
}

// Checks the four tab names, the preset picture buttons, the four bottom buttons with their texts,
// icons and defaults, Reset's centring, some tool tips and alpha checkers, and that Manage clocks
// leaves the dialog open.
void TestSettingsDialog::layoutAndButtons()
{
    SettingsFixture f;
    auto *tabs = f.control<QTabWidget>("tabs");
    QVERIFY(tabs);
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names.append(tabs->tabText(i));
    QCOMPARE(names, QStringList({"Face", "Hands", "Marks", "Opacity"}));

    // Only buttons whose object names start with preset count as preset pictures.
    const auto presets = f.dialog->findChildren<QToolButton *>();
    int pictures = 0;
    for (QToolButton *button : presets) {
        if (!button->objectName().startsWith("preset "))
            continue;
        ++pictures;
        QCOMPARE(button->iconSize(), QSize(58, 58));
        QVERIFY(!button->autoRaise());
        QVERIFY(button->toolTip().contains(" — "));
    }
    // One picture button per face preset.
    QCOMPARE(pictures, facePresets().size());

    auto *manage = f.control<QPushButton>("manageClocks");
    auto *reset = f.control<QPushButton>("reset");
    auto *save = f.control<QPushButton>("save");
    auto *cancel = f.control<QPushButton>("cancel");
    QVERIFY(manage && reset && save && cancel);
    QCOMPARE(manage->text(), QString("Manage clocks..."));
    QCOMPARE(reset->text(), QString("Reset"));
    QCOMPARE(save->text(), QString("Save"));
    QCOMPARE(cancel->text(), QString("Cancel"));
    // Save is the default button, and Manage clocks and Reset never become the default when
    // focused.
    QVERIFY(save->isDefault());
    QVERIFY(!manage->autoDefault());
    QVERIFY(!reset->autoDefault());
    for (QPushButton *button : {manage, reset, save, cancel}) {
        QCOMPARE(button->iconSize(), QSize(18, 18));
        QVERIFY(!button->icon().isNull());
    }
    // "Reset" sits in the middle of the row.
    QLayout *row = layoutHolding(f.dialog->layout(), reset);
    // Reset's centre must be within one pixel of the centre of the row layout that holds it.
    QVERIFY(row);
    const int middle = reset->geometry().center().x();
    QVERIFY2(std::abs(middle - row->geometry().center().x()) <= 1,
             qPrintable(QString("%1 in %2").arg(middle).arg(row->geometry().center().x())));

    // Tool tips as the user sees them.
    QCOMPARE(f.slider("minute_mark_scale")->toolTip(),
             QString("Percentage of the hour mark size. 0 hides the minute marks."));
    // The colour swatches carry short tool tips naming what they colour.
    QCOMPARE(f.colorButton("face_color")->toolTip(), QString("Face color"));
    QCOMPARE(f.colorButton("second_color")->toolTip(), QString("Second hand color"));
    // Only the face colour swatch draws an alpha checker; the wire swatch does not.
    QVERIFY(f.colorButton("face_color")->alphaChecker());
    QVERIFY(!f.colorButton("wire_color")->alphaChecker());
    QCOMPARE(f.control<QPushButton>("faceCycle")->toolTip(), QString("Roll another color"));

    // Manage clocks... reaches the Manage clocks window and leaves the dialog open.
    manage->click();
    // The dialog is still there after Manage clocks is clicked.
    QVERIFY(f.dialog);
}

// Regeneration leaves the kaleidoscope reference alone while the dialog is open and changes it
// once the dialog is closed.
void TestSettingsDialog::regenerationWaitsForTheDialog()
{
    SettingsFixture f(R"({"size": 200, "x": 100, "y": 100, "face_svg": "builtin:kaleidoscope:7",
        "face_default": false, "face_regen": true})");
    const QString face = f.clock->settings().face_svg;
    f.clock->regenerateFace();
    QCOMPARE(f.clock->settings().face_svg, face);
    f.dialog->reject();
    f.clock->regenerateFace();
    QVERIFY(f.clock->settings().face_svg != face);
}

// Two blocks, each with its own fixture: resetting the clock closes the dialog and saves the
// defaults, and closing the clock closes the dialog and saves what the clock shows.
void TestSettingsDialog::resetAndClosingTheClockCloseTheDialog()
{
    {
        SettingsFixture f;
        changeControl(f.slider("hand_scale"), 180);
        QPointer<SettingsDialog> dialog = f.dialog;
        f.clock->resetToDefaults();
        QVERIFY(!f.clock->settingsDialog());
        QTRY_VERIFY(!dialog);
        // Reset drops the dialog's 180 and stores the default 100, both live and on disk.
        QCOMPARE(f.clock->settings().hand_scale, 100);
        QCOMPARE(loadClockSettings(f.path).hand_scale, 100);
    }
    {
        SettingsFixture f;
        changeControl(f.slider("hand_scale"), 180);
        QPointer<SettingsDialog> dialog = f.dialog;
        f.clock->close();
        QTRY_VERIFY(!dialog);
        // Closing saves what the clock shows.
        QCOMPARE(loadClockSettings(f.path).hand_scale, 180);
    }
}

// Pure sizing rule: on an 800-high area, heights up to 800 - 64 = 736 fit unchanged; 737 is cut to
// 736 and 16 is added to the width for scrolling; a width over the area's is cut to it; a 40-high
// area gives height 0; an empty area leaves the wanted size as it is.
void TestSettingsDialog::fittedSize_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("fits") << QSize(500, 600) << QRect(0, 0, 1280, 800) << QSize(500, 600);
    QTest::newRow("just fits") << QSize(500, 736) << QRect(0, 0, 1280, 800) << QSize(500, 736);
    QTest::newRow("too tall scrolls")
        << QSize(500, 737) << QRect(0, 0, 1280, 800) << QSize(516, 736);
    // A 250-high area gives 250 - 64 = 186 for the height, with the width widened by 16.
    QTest::newRow("scroll area minimum wins")
        << QSize(500, 900) << QRect(0, 0, 1280, 250) << QSize(516, 186);
    QTest::newRow("too wide") << QSize(1500, 600) << QRect(0, 0, 1280, 800) << QSize(1280, 600);
    QTest::newRow("tiny screen") << QSize(500, 600) << QRect(0, 0, 300, 40) << QSize(300, 0);
    QTest::newRow("no screen") << QSize(500, 900) << QRect() << QSize(500, 900);
}

void TestSettingsDialog::fittedSize()
{
    QFETCH(QSize, wanted);
    QFETCH(QRect, area);
    QFETCH(QSize, expected);
    // The 16 is the amount added to the width in the rows that must scroll.
    QCOMPARE(fittedDialogSize(wanted, 200, 16, area), expected);
}

// The real dialog must leave 64 pixels of the screen's height free and fit its width; its content
// sits in a frameless, resizable scroll area whose viewport and inner widget do not fill their own
// backgrounds.
void TestSettingsDialog::shortScreenScrolls()
{
    SettingsFixture f;
    const QRect area = f.clock->screen()->availableGeometry();
    QVERIFY(f.dialog->height() <= area.height() - 64);
    QVERIFY(f.dialog->width() <= area.width());
    auto *scroll = f.control<QScrollArea>("scroll");
    QVERIFY(scroll);
    QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
    QVERIFY(scroll->widgetResizable());
    QVERIFY(!scroll->viewport()->autoFillBackground());
    QVERIFY(!scroll->widget()->autoFillBackground());
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"

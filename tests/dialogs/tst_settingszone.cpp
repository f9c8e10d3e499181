// The Hands tab's time zone row, driven through its controls as a user would.
#include "dialogs/timezonebox.h"
#include "faces/facepresets.h"
#include "settings/timezones.h"
#include "settingsfixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Settings with the Tokyo zone and the city label on. Tests start from it to check what undo,
// cancel, presets or unknown text leave in force.
const QByteArray kTokyo =
    R"({"size": 200, "x": 100, "y": 100, "time_zone": "Asia/Tokyo", "zone_label": true})";

// The dialog shown and active, its Hands tab up and the zone box focused.
TimeZoneBox *focusedZoneBox(const SettingsFixture &f)
{
    // Each step returns nullptr rather than failing, so the caller's QVERIFY(zones) reports a
    // missing box or a window that never became active.
    auto *zones = f.control<TimeZoneBox>("time_zone");
    if (!zones)
        return nullptr;
    if (auto *tabs = f.control<QTabWidget>("tabs"))
        tabs->setCurrentWidget(f.control("handsTab"));
    // qWaitFor polls until the dialog is the active window or its timeout runs out. Focus is set
    // only after that, so the box holds the keyboard focus that typed keys and leaveBox rely on.
    f.dialog->activateWindow();
    if (!QTest::qWaitFor([&f] { return QApplication::activeWindow() == f.dialog; }))
        return nullptr;
    zones->setFocus();
    return zones;
}

// Replaces the box's text by typing, one key at a time.
void typeInto(TimeZoneBox *zones, const QString &text)
{
    // Select all and Backspace clear the text as a user would. The box then sees every prefix of
    // the new text, one per key, which unknownTextNeverApplies counts on.
    zones->lineEdit()->selectAll();
    QTest::keyClick(zones->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(zones->lineEdit(), text);
}

// Moves the focus on, as Tab does, once the completer's list is closed.
void leaveBox(const SettingsFixture &f, TimeZoneBox *zones)
{
    // Escape is sent to the open list, so it closes the list and does not act on the box. The
    // focus then moves to pickOnClock with the tab reason.
    if (QAbstractItemView *popup = zones->completer()->popup(); popup->isVisible())
        QTest::keyClick(popup, Qt::Key_Escape);
    f.control("pickOnClock")->setFocus(Qt::TabFocusReason);
}

// The entries the completer offers for what was typed.
QStringList offered(const TimeZoneBox *zones)
{
    QStringList entries;
    QCompleter *completer = zones->completer();
    // QCompleter::setCurrentRow returns false once the row is past the filtered list, which ends
    // the loop. When nothing is offered, the list comes back empty.
    for (int i = 0; completer->setCurrentRow(i); ++i)
        entries.append(completer->currentCompletion());
    return entries;
}

bool needsZones()
{
    // These are the two ids the tests lean on most. init skips every test when the system lacks
    // either one.
    return isKnownTimeZone("Asia/Tokyo") && isKnownTimeZone("Europe/London");
}

} // namespace

class TestSettingsZone : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        failOnUnexpectedWarnings();
        if (!needsZones())
            QSKIP("needs the system's zone database (tzdata)");
    }

    void rowShowsTheRecord_data();
    void rowShowsTheRecord();
    void typedZoneDrivesTheClock_data();
    void typedZoneDrivesTheClock();
    void listAndCompleterPicks();
    void typingFilters_data();
    void typingFilters();
    void unknownTextNeverApplies();
    void labelFollowsTheZone();
    void cancelRestoresTheZone();
    void saveWritesTheZone();
    void presetsLeaveTheZone();
    void resetKeepsTheCity_data();
    void resetKeepsTheCity();
};

void TestSettingsZone::rowShowsTheRecord_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("labelEnabled");

    QTest::newRow("local time") << QByteArray(R"({"size": 200})") << "Local time" << false;
    QTest::newRow("a zone") << kTokyo << "Asia/Tokyo" << true;
    // Shown and kept as it is, for the day the system learns it.
    QTest::newRow("unknown id") << QByteArray(R"({"size": 200, "time_zone": "Mars/Olympus_Mons"})")
                                << "Mars/Olympus_Mons" << false;
}

void TestSettingsZone::rowShowsTheRecord()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(bool, labelEnabled);
    // This row's unknown id makes the dialog warn, and failOnUnexpectedWarnings would fail on that
    // warning, so it is declared expected first.
    if (text == "Mars/Olympus_Mons")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown time zone"));

    SettingsFixture f(file);
    auto *zones = f.control<TimeZoneBox>("time_zone");
    auto *label = f.control<QCheckBox>("zone_label");
    QVERIFY(zones && label);
    // The zone box must be the one inside the Hands tab.
    QCOMPARE(f.dialog->findChild<QWidget *>("handsTab")->findChild<TimeZoneBox *>(), zones);
    QVERIFY(zones->isEditable());
    QCOMPARE(zones->itemText(0), QString("Local time"));
    // Local time comes first, then the items of timeZoneChoices, one count per entry.
    QCOMPARE(zones->count(), timeZoneChoices().size());
    QVERIFY(!zones->toolTip().isEmpty());
    QCOMPARE(label->text(), QString("show city on the dial"));
    QVERIFY(!label->toolTip().isEmpty());

    QCOMPARE(zones->currentText(), text);
    QCOMPARE(label->isEnabled(), labelEnabled);
    // Reading the controls back gives exactly the clock's settings, so opening the dialog changes
    // nothing.
    QCOMPARE(f.dialog->settingsFromControls(), f.clock->settings());
}

void TestSettingsZone::typedZoneDrivesTheClock_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("zone");

    const QByteArray local = R"({"size": 200, "x": 100, "y": 100})";
    // An empty expected zone means local time. Typed text is matched without regard to case and
    // with blanks trimmed, and the applied id takes the list's spelling.
    QTest::newRow("an id") << local << "Europe/London"
                           << "Europe/London";
    QTest::newRow("any letter case, spelt as the list has it") << local << "asia/kolkata"
                                                               << "Asia/Kolkata";
    QTest::newRow("blanks around it") << local << " Asia/Kathmandu "
                                      << "Asia/Kathmandu";
    QTest::newRow("back to local time") << kTokyo << "Local time"
                                        << "";
    QTest::newRow("local time in small letters") << kTokyo << "local time"
                                                 << "";
}

void TestSettingsZone::typedZoneDrivesTheClock()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QString, zone);

    SettingsFixture f(file);
    TimeZoneBox *zones = focusedZoneBox(f);
    QVERIFY(zones);
    // Kept to show that typing previews the zone on the clock without writing the settings file.
    const QByteArray inFile = readFile(f.path);

    typeInto(zones, typed);
    QCOMPARE(f.clock->settings().time_zone, zone);
    QCOMPARE(f.clock->clockTime().zoneId(), zone);
    QCOMPARE(f.dialog->settingsFromControls().time_zone, zone);
    // A preview, not a save.
    QCOMPARE(readFile(f.path), inFile);

    // Leaving the box shows the zone as the list spells it.
    leaveBox(f, zones);
    // After the focus leaves, the box shows the zone as zoneChoiceFor gives it, and the clock's
    // zone stays as typing set it.
    QCOMPARE(zones->currentText(), zoneChoiceFor(zone));
    QCOMPARE(f.clock->settings().time_zone, zone);
}

void TestSettingsZone::listAndCompleterPicks()
{
    SettingsFixture f;
    TimeZoneBox *zones = focusedZoneBox(f);
    QVERIFY(zones);

    // Picked from the drop-down list.
    zones->setCurrentIndex(zones->findText("Europe/London"));
    QCOMPARE(f.clock->settings().time_zone, QString("Europe/London"));

    // Picked from the completer's list: a few letters, Down, Enter.
    typeInto(zones, "kathm");
    // The letters kathm are not a whole id, so the zone picked from the list stays in force while
    // the completer's list opens.
    QCOMPARE(f.clock->settings().time_zone, QString("Europe/London"));
    QAbstractItemView *popup = zones->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    // Down selects the first offered entry and Return takes it; Asia/Kathmandu is expected to be
    // that entry.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(zones->currentText(), QString("Asia/Kathmandu"));
    QCOMPARE(f.clock->settings().time_zone, QString("Asia/Kathmandu"));
    QVERIFY(f.dialog->isVisible()); // Enter in the list did not close the dialog
}

void TestSettingsZone::typingFilters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("among"); // an entry that must be offered

    // Matching is on any part of an entry and ignores case: kolk is from the middle of
    // Asia/Kolkata, and local matches Local time.
    QTest::newRow("a city, any case") << "tokyo"
                                      << "Asia/Tokyo";
    QTest::newRow("the middle of an id") << "kolk"
                                         << "Asia/Kolkata";
    QTest::newRow("a region") << "America/"
                              << "America/New_York";
    QTest::newRow("local time") << "local"
                                << "Local time";
}

void TestSettingsZone::typingFilters()
{
    QFETCH(QString, typed);
    QFETCH(QString, among);

    SettingsFixture f;
    TimeZoneBox *zones = focusedZoneBox(f);
    QVERIFY(zones);
    typeInto(zones, typed);

    QTRY_VERIFY(zones->completer()->popup()->isVisible());
    const QStringList entries = offered(zones);
    QVERIFY2(entries.contains(among), qPrintable(entries.join(", ")));
    // Having fewer entries than the box holds shows the list was filtered, and each entry must
    // contain the typed text.
    QVERIFY(entries.size() < zones->count());
    for (const QString &entry : entries)
        QVERIFY2(entry.contains(typed, Qt::CaseInsensitive), qPrintable(entry));
    // Filtering is all it does: the clock keeps its time.
    QCOMPARE(f.clock->settings().time_zone, QString());
}

void TestSettingsZone::unknownTextNeverApplies()
{
    SettingsFixture f(kTokyo);
    TimeZoneBox *zones = focusedZoneBox(f);
    QVERIFY(zones);
    // The spy counts zoneChosen. Typing Europe/London key by key must emit it once, only when the
    // whole id is there.
    QSignalSpy chosen(zones, &TimeZoneBox::zoneChosen);
    const ClockSettings before = f.clock->settings();

    // Nothing on the way to an id applies, only the id itself.
    typeInto(zones, "Europe/London");
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QString("Europe/London"));

    // The texts are an unknown id, a prefix of a real one, a bare city and a path-like text. Each
    // stays in the box as typed, but neither the clock nor the controls' reading takes it.
    for (const QString &text : {QString("Mars/Olympus_Mons"), QString("Europe/Lond"),
                                QString("Tokyo"), QString("../../etc/passwd")}) {
        typeInto(zones, text);
        QCOMPARE(zones->currentText(), text);
        QCOMPARE(f.clock->settings().time_zone, QString("Europe/London"));
        QCOMPARE(f.dialog->settingsFromControls().time_zone, QString("Europe/London"));
    }
    QCOMPARE(chosen.size(), 1);

    // Leaving the box puts the zone in force back in it.
    leaveBox(f, zones);
    QCOMPARE(zones->currentText(), QString("Europe/London"));

    // Saving with an unknown text in the box saves the zone in force.
    typeInto(zones, "Atlantis/Capital");
    // QPointer turns null once the dialog is deleted, which is how QTRY_VERIFY sees that Save
    // closed it.
    QPointer<SettingsDialog> dialog = f.dialog;
    f.control<QPushButton>("save")->click();
    QTRY_VERIFY(!dialog);
    ClockSettings expected = before;
    expected.time_zone = "Europe/London";
    // The file must hold the settings from before with London as the zone; withPlacementOf takes
    // the placement from the clock's current settings.
    QCOMPARE(loadClockSettings(f.path), withPlacementOf(expected, f.clock->settings()));
}

void TestSettingsZone::labelFollowsTheZone()
{
    SettingsFixture f;
    TimeZoneBox *zones = focusedZoneBox(f);
    QVERIFY(zones);
    auto *label = f.control<QCheckBox>("zone_label");
    QVERIFY(!label->isEnabled()); // local time has no city

    typeInto(zones, "Asia/Tokyo");
    QVERIFY(label->isEnabled());
    changeControl(label, true);
    QVERIFY(f.clock->settings().zone_label);
    QCOMPARE(f.clock->settings().time_zone, QString("Asia/Tokyo"));

    // Going back to local time disables the label but leaves it checked and zone_label set.
    typeInto(zones, "Local time");
    QVERIFY(!label->isEnabled());
    QVERIFY(label->isChecked()); // kept for the next zone
    QVERIFY(f.clock->settings().zone_label);
}

void TestSettingsZone::cancelRestoresTheZone()
{
    SettingsFixture f(kTokyo);
    TimeZoneBox *zones = focusedZoneBox(f);
    QVERIFY(zones);
    const ClockSettings before = f.clock->settings();

    typeInto(zones, "Europe/London");
    // Both the zone and the label change before Cancel, so the test can check that both come back.
    changeControl(f.box("zone_label"), false);
    QCOMPARE(f.clock->clockTime().zoneId(), QString("Europe/London"));
    QVERIFY(!f.clock->settings().zone_label);

    QPointer<SettingsDialog> dialog = f.dialog;
    f.control<QPushButton>("cancel")->click();
    QTRY_VERIFY(!dialog);
    QCOMPARE(f.clock->settings(), before);
    QCOMPARE(f.clock->clockTime().zoneId(), QString("Asia/Tokyo"));
    // QTRY_COMPARE polls, since the file may match the settings from before only after a delay.
    QTRY_COMPARE(loadClockSettings(f.path), before);
}

void TestSettingsZone::saveWritesTheZone()
{
    SettingsFixture f;
    TimeZoneBox *zones = focusedZoneBox(f);
    QVERIFY(zones);
    typeInto(zones, "Pacific/Chatham");
    changeControl(f.box("zone_label"), true);

    QPointer<SettingsDialog> dialog = f.dialog;
    f.control<QPushButton>("save")->click();
    QTRY_VERIFY(!dialog);
    const ClockSettings saved = loadClockSettings(f.path);
    QCOMPARE(saved.time_zone, QString("Pacific/Chatham"));
    QVERIFY(saved.zone_label);
}

void TestSettingsZone::presetsLeaveTheZone()
{
    SettingsFixture f(kTokyo);
    TimeZoneBox *zones = focusedZoneBox(f);
    QVERIFY(zones);
    const QList<QToolButton *> presets =
        f.dialog->findChildren<QToolButton *>(QRegularExpression("^preset"));
    // Only the first and the last preset buttons are clicked. Each must leave the zone, the label
    // and both controls as they were.
    QVERIFY(presets.size() >= 2);
    for (QToolButton *preset : {presets.first(), presets.last()}) {
        preset->click();
        QCOMPARE(f.clock->settings().time_zone, QString("Asia/Tokyo"));
        QVERIFY(f.clock->settings().zone_label);
        QCOMPARE(zones->currentText(), QString("Asia/Tokyo"));
        QVERIFY(f.box("zone_label")->isChecked());
    }
}

void TestSettingsZone::resetKeepsTheCity_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("Undo my changes") << "undo";
    QTest::newRow("Restore the defaults") << "defaults";
}

void TestSettingsZone::resetKeepsTheCity()
{
    // Undo puts back the zone the clock had; the defaults start the look over
    // (the city label with it) and keep the zone in force.
    QFETCH(QString, choice);
    SettingsFixture f(kTokyo);
    TimeZoneBox *zones = focusedZoneBox(f);
    QVERIFY(zones);
    typeInto(zones, "Europe/London");

    // The handler is set before Reset is clicked so it can answer the message box that Reset
    // opens. Ok alone keeps the undo choice; for defaults, the restoreDefaults radio button is
    // clicked first.
    whenMessageBoxShows([&](QMessageBox *box) {
        if (choice == "defaults")
            box->findChild<QRadioButton *>("restoreDefaults")->click();
        box->button(QMessageBox::Ok)->click();
    });
    f.control<QPushButton>("reset")->click();

    // Undo returns to the file's Tokyo with its label on. The defaults keep the typed London and
    // turn the label off, so the setting and the check box both follow choice == "undo".
    const QString zone = choice == "undo" ? "Asia/Tokyo" : "Europe/London";
    QCOMPARE(f.clock->settings().time_zone, zone);
    QCOMPARE(f.clock->clockTime().zoneId(), zone);
    QCOMPARE(zones->currentText(), zone);
    QCOMPARE(f.clock->settings().zone_label, choice == "undo");
    QCOMPARE(f.box("zone_label")->isChecked(), choice == "undo");
    QCOMPARE(f.dialog->settingsFromControls(), f.clock->settings());
}

QTEST_MAIN(TestSettingsZone)
#include "tst_settingszone.moc"

/*
 * Tests the dialog's pivot controls against a live clock: the readout label, the centre check box,
 * the pick-on-clock mode, and how each reaches the clock's settings and its file. Each test builds
 * a SettingsFixture, in some tests from a settings JSON, then drives the controls or the clock
 * widget with QTest events. It compares the label with expectedReadout, which formats the same
 * text from a pixel point and the clock's rounded dial radius. A pick begins with the pickOnClock
 * button and ends on mouse release, Escape or the dialog's reject.
 */
#include "settingsfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Text of the dialog's label named location, where the pivot readout is shown.
QString readout(const SettingsFixture &f)
{
    return f.control<QLabel>("location")->text();
}

// Mode is auto or manual, and x and y are pixels. The radius is the clock's dial radius rounded
// with std::lround, so 97.5 shows as 98.
QString expectedReadout(const SettingsFixture &f, const char *mode, int x, int y)
{
    return QString("<small>%1: %2, %3 px&nbsp;&nbsp;(radius %4)</small>")
        .arg(mode)
        .arg(x)
        .arg(y)
        .arg(std::lround(f.clock->dialGeometry().radius));
}

} // namespace

class TestSettingsPivot : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void readoutText_data();
    void readoutText();
    void middleOfTheImage_data();
    void middleOfTheImage();
    void pickOnClockThenCentre();
    void escCancelsThePick();
    void closingTheDialogEndsThePick();
    void presetMovesThePivotWithoutSaving();
};

// In the expected texts, halves round away from zero (50.5 to 51, 149.5 to 150, radius 97.5 to 98)
// and anything under a half rounds down (0.49 to 0, 199.4 to 199, 1.2 to 1).
void TestSettingsPivot::readoutText_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QPointF>("pivot");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("expected");
    QTest::newRow("auto") << false << QPointF(100, 100) << 98.0
                          << "<small>auto: 100, 100 px&nbsp;&nbsp;(radius 98)</small>";
    QTest::newRow("halves away from zero")
        << true << QPointF(50.5, 149.5) << 97.5
        << "<small>manual: 51, 150 px&nbsp;&nbsp;(radius 98)</small>";
    QTest::newRow("below halves") << true << QPointF(0.49, 199.4) << 1.2
                                  << "<small>manual: 0, 199 px&nbsp;&nbsp;(radius 1)</small>";
}

void TestSettingsPivot::readoutText()
{
    QFETCH(bool, manual);
    QFETCH(QPointF, pivot);
    QFETCH(double, radius);
    QFETCH(QString, expected);
    QCOMPARE(pivotReadoutText(manual, pivot, radius), expected);
}

void TestSettingsPivot::middleOfTheImage_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // An empty SVG keeps the default face, whose middle on a 200 px clock is 100, 100. The second
    // row expects the middle of its 200 by 300 view box.
    QTest::newRow("plain face") << QByteArray() << 100 << 100;
    QTest::newRow("taller than wide")
        << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 300">)"
                      R"(<rect width="200" height="300" fill="#888"/></svg>)")
        << 100 << 150;
}

void TestSettingsPivot::middleOfTheImage()
{
    QFETCH(QByteArray, svg);
    QFETCH(int, x);
    QFETCH(int, y);
    QTemporaryDir dir;
    QString extra;
    if (!svg.isEmpty()) {
        const QString path = dir.filePath("tall.svg");
        QVERIFY(writeFile(path, svg));
        extra = QString(R"(, "face_svg": "%1", "face_default": false)").arg(path);
    }
    SettingsFixture f(QString(R"({"size": 200, "x": 100, "y": 100%1})").arg(extra).toUtf8());
    QCOMPARE(readout(f), expectedReadout(f, "auto", x, y));
    QAbstractButton *centre = f.box("center");
    QVERIFY(centre->isChecked());
    QVERIFY(!centre->isEnabled()); // nothing to undo
    QVERIFY(f.control<QPushButton>("pickOnClock")->isEnabled());
    QCOMPARE(centre->toolTip(),
             QString("The hands turn on the centre of the image. Use Pick on "
                     "clock to put them elsewhere."));
    QCOMPARE(f.control<QPushButton>("pickOnClock")->toolTip(),
             QString("Drag on the clock face, or use the arrow keys to move the pivot a pixel "
                     "at a time (hold Shift for 10). Enter accepts, Esc cancels."));
}

void TestSettingsPivot::pickOnClockThenCentre()
{
    SettingsFixture f;
    f.control<QPushButton>("pickOnClock")->click();
    QVERIFY(f.clock->isPickingPivot());

    // The press alone already moves the pivot and the readout, before any release.
    QTest::mousePress(f.clock, Qt::LeftButton, {}, QPoint(40, 140));
    QCOMPARE(readout(f), expectedReadout(f, "manual", 40, 140)); // follows the drag
    QTest::mouseMove(f.clock, QPoint(50, 150));
    QTest::mouseRelease(f.clock, Qt::LeftButton, {}, QPoint(50, 150));
    QVERIFY(!f.clock->isPickingPivot());
    // The stored centre is a fraction of the 200 px clock, so the release point 50, 150 becomes
    // 0.25, 0.75.
    QCOMPARE(*f.clock->settings().center, QPointF(0.25, 0.75));
    QCOMPARE(readout(f), expectedReadout(f, "manual", 50, 150));
    QAbstractButton *centre = f.box("center");
    QVERIFY(!centre->isChecked());
    QVERIFY(centre->isEnabled());
    QCOMPARE(centre->toolTip(), QString("Put the hands back on the centre of the image."));
    QCOMPARE(f.dialog->settingsFromControls().center, f.clock->settings().center);
    QTRY_VERIFY(loadClockSettings(f.path).center.has_value()); // the window saves the pick

    // Checking the centre box drops the manual pivot, and the readout goes back to the middle at
    // 100, 100.
    changeControl(centre, true);
    QVERIFY(!f.clock->settings().center);
    QCOMPARE(readout(f), expectedReadout(f, "auto", 100, 100));
    QVERIFY(centre->isChecked());
    QVERIFY(!centre->isEnabled());
    QTRY_VERIFY(!loadClockSettings(f.path).center.has_value()); // and schedules a save
}

void TestSettingsPivot::escCancelsThePick()
{
    SettingsFixture f(R"({"size": 200, "x": 100, "y": 100, "center": [0.4, 0.5]})");
    // The file's centre 0.4, 0.5 on a 200 px clock reads as 80, 100.
    QCOMPARE(readout(f), expectedReadout(f, "manual", 80, 100));
    f.control<QPushButton>("pickOnClock")->click();
    // Shift with an arrow key moves the pivot 10 px, so 80 becomes 90.
    QTest::keyClick(f.clock, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(readout(f), expectedReadout(f, "manual", 90, 100));
    QTest::keyClick(f.clock, Qt::Key_Escape);
    QVERIFY(!f.clock->isPickingPivot());
    QVERIFY(f.clock->isVisible());
    QCOMPARE(*f.clock->settings().center, QPointF(0.4, 0.5));
    QCOMPARE(readout(f), expectedReadout(f, "manual", 80, 100));
}

void TestSettingsPivot::closingTheDialogEndsThePick()
{
    SettingsFixture f;
    f.control<QPushButton>("pickOnClock")->click();
    QTest::keyClick(f.clock, Qt::Key_Left);
    QVERIFY(f.clock->isPickingPivot());
    // The Left key moved the pivot, but the fixture's settings had no centre, so after reject the
    // centre is empty again.
    f.dialog->reject();
    QVERIFY(!f.clock->isPickingPivot());
    QVERIFY(!f.clock->settings().center); // the snapshot's
}

void TestSettingsPivot::presetMovesThePivotWithoutSaving()
{
    SettingsFixture f(R"({"size": 200, "x": 100, "y": 100, "center": [0.2, 0.3]})");
    f.control<QToolButton>("preset Onyx")->click();
    QVERIFY(!f.clock->settings().center);
    QCOMPARE(readout(f), expectedReadout(f, "auto", 100, 100));
    QVERIFY(f.box("center")->isChecked());
    // This is a fixed wait rather than QTRY, because the check is that no save happens: after 700
    // ms the file still holds the manual centre.
    QTest::qWait(700);
    QVERIFY(loadClockSettings(f.path).center.has_value());
}

QTEST_MAIN(TestSettingsPivot)
#include "tst_settingspivot.moc"

/*
 * Checks drawMarks in two ways: on a PaintRecorder that logs each line with its width, cap, colour
 * and opacity, and on a QImage whose pixels are sampled. Each mark is identified by the minute its
 * outer end points to. Hour-style and minute-style marks are told apart by width, and markPattern
 * turns these into a 60-letter string starting at 12 o'clock. record() sets the painter's opacity
 * first and reads it back afterwards, so tests also check that drawMarks restores it. Sizes are
 * checked as fractions of the radius and against the edges of the 400 by 400 area passed in.
 */
#include "drawing/marks.h"
#include "paintrecorder.h"
#include "settings/clocksettings.h"
#include "testing.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

struct Recorded
{
    QList<RecordedLine> lines;
    int otherCalls = 0;
    double opacityAfter = -1;
};

// By default the centre lies 200 pixels from every edge of the 400 by 400 area.
Recorded record(const ClockSettings &settings, QPointF centre = QPointF(200, 200),
                double radius = 100, double painterOpacity = 1.0)
{
    PaintRecorder device(400, 400);
    QPainter painter(&device);
    painter.setOpacity(painterOpacity);
    drawMarks(painter, settings, centre, radius, 400, 400);
    Recorded result;
    // Opacity is read while the painter is still active; the line list is copied after end().
    result.opacityAfter = painter.opacity();
    painter.end();
    result.lines = device.lines;
    result.otherCalls = device.otherCalls;
    return result;
}

// The minute a mark stands at, from the direction of its outer end.
int minuteOf(const QLineF &line, QPointF centre)
{
    const QPointF outer = line.p2() - centre;
    // This uses the same clock-degree convention as the hands: 0 at 12, clockwise, with y pointing
    // down.
    double degrees = std::atan2(outer.x(), -outer.y()) * 180.0 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360.0;
    // Dividing by 6 gives minutes, and qRound absorbs tiny errors. % 60 folds 359.9 degrees, which
    // rounds to 60, back to 0.
    return qRound(degrees / 6.0) % 60;
}

double distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

// "H" for an hour-style mark and "m" for a minute-style one, "." for none, one
// letter per minute from 12 o'clock on.
QString markPattern(const Recorded &r, QPointF centre, double hourWidth)
{
    // The string starts as 60 dots; a minute with no mark stays '.', and a later mark at the same
    // minute overwrites an earlier one.
    QString pattern(60, u'.');
    for (const RecordedLine &mark : r.lines)
        pattern[minuteOf(mark.line, centre)] =
            std::abs(mark.width - hourWidth) < 1e-9 ? u'H' : u'm';
    return pattern;
}

} // namespace

class TestMarks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function, so failOnUnexpectedWarnings() applies to
    // each of them.
    void init() { failOnUnexpectedWarnings(); }

    void defaultDial();
    void nothingDrawn_data();
    void nothingDrawn();
    void whichMarks_data();
    void whichMarks();
    void longMarksStartAtCentre();
    void outerRadiusLimitedByEdge_data();
    void outerRadiusLimitedByEdge();
    void opacity_data();
    void opacity();
    void unparsableColours();
    void paintedPixels();
};

void TestMarks::defaultDial()
{
    const QPointF centre(200, 200);
    const Recorded r = record(ClockSettings(), centre, 100);
    QCOMPARE(r.otherCalls, 0);
    // Default settings draw one mark at each of the 60 minutes and nothing else.
    QCOMPARE(r.lines.size(), 60);
    QCOMPARE(r.opacityAfter, 1.0);

    QSet<int> minutes;
    for (const RecordedLine &mark : r.lines) {
        const int minute = minuteOf(mark.line, centre);
        minutes.insert(minute);
        const bool hour = minute % 5 == 0;
        // Radial: both ends on the ray through the centre, the outer end at 0.98 R.
        QVERIFY(std::abs(distance(mark.line.p2(), centre) - 98) < 1e-9);
        const double length = mark.line.length();
        QVERIFY2(std::abs(length - (hour ? 10 : 5)) < 1e-9, qPrintable(QString::number(length)));
        // The inner end sits at 98 minus the length on the same ray: 88 for hour marks and 93 for
        // minute marks.
        QVERIFY(std::abs(distance(mark.line.p1(), centre) + length - 98) < 1e-9);
        QVERIFY(std::abs(mark.width - (hour ? 1.1 : 1.0)) < 1e-9); // 0.55 floors at 1
        QCOMPARE(mark.cap, Qt::RoundCap);
        QCOMPARE(mark.color, QColor(Qt::black));
    }
    // 60 distinct minutes means no two marks share a direction.
    QCOMPARE(minutes.size(), 60);
}

void TestMarks::nothingDrawn_data()
{
    QTest::addColumn<int>("markScale");
    QTest::addColumn<int>("markPosition");
    QTest::addColumn<int>("markOpacity");

    // Each row zeroes one factor, and any one of them alone suppresses every mark. The painter's
    // 0.7 opacity must survive untouched.
    QTest::newRow("mark_scale 0") << 0 << 100 << 100;
    QTest::newRow("mark_position 0") << 100 << 0 << 100;
    QTest::newRow("mark_opacity 0") << 100 << 100 << 0;
    // A negative scale acts like 0.
    QTest::newRow("negative scale") << -10 << 100 << 100;
}

void TestMarks::nothingDrawn()
{
    QFETCH(int, markScale);
    QFETCH(int, markPosition);
    QFETCH(int, markOpacity);

    ClockSettings settings;
    settings.mark_scale = markScale;
    settings.mark_position = markPosition;
    settings.mark_opacity = markOpacity;
    const Recorded r = record(settings, QPointF(200, 200), 100, 0.7);
    QVERIFY(r.lines.isEmpty());
    QCOMPARE(r.otherCalls, 0);
    QCOMPARE(r.opacityAfter, 0.7);
}

void TestMarks::whichMarks_data()
{
    QTest::addColumn<int>("minuteMarkScale");
    QTest::addColumn<bool>("quarters");
    QTest::addColumn<QString>("pattern");

    // 'H' appears every 5 minutes, and with minute marks on, the four positions in between are
    // 'm'.
    const QString hourOnly = QStringLiteral("H....").repeated(12);
    const QString every = QStringLiteral("Hmmmm").repeated(12);
    // With quarter_marks_only, only 0, 15, 30 and 45 keep hour marks. The other hour positions get
    // minute marks when minute_mark_scale is above 0, and nothing when it is 0.
    const QString quarterOnly = QStringLiteral("H..............").repeated(4);
    const QString quarterAndMinutes = QStringLiteral("Hmmmmmmmmmmmmmm").repeated(4);

    QTest::newRow("hour and minute marks") << 50 << false << every;
    QTest::newRow("minute_mark_scale 0") << 0 << false << hourOnly;
    QTest::newRow("quarters, minute_mark_scale 0") << 0 << true << quarterOnly;
    QTest::newRow("quarters, minute_mark_scale 50") << 50 << true << quarterAndMinutes;
}

void TestMarks::whichMarks()
{
    QFETCH(int, minuteMarkScale);
    QFETCH(bool, quarters);
    QFETCH(QString, pattern);

    ClockSettings settings;
    settings.mark_scale = 200; // hour marks 2.2 wide, minute marks 1.1
    settings.minute_mark_scale = minuteMarkScale;
    settings.quarter_marks_only = quarters;
    settings.hour_mark_color = QStringLiteral("#ff0000");
    settings.minute_mark_color = QStringLiteral("#0000ff");
    const QPointF centre(200, 200);
    const Recorded r = record(settings, centre, 100);
    QCOMPARE(markPattern(r, centre, 2.2), pattern);

    for (const RecordedLine &mark : r.lines) {
        const bool hour = std::abs(mark.width - 2.2) < 1e-9;
        // Colour follows the mark's style, not its position: an hour position drawn as a minute
        // mark under quarter_marks_only takes the minute colour.
        QCOMPARE(mark.color, QColor(hour ? "#ff0000" : "#0000ff"));
        // At mark_scale 200, hour marks are 0.2 R = 20 long and minute marks 10.
        QVERIFY(std::abs(mark.line.length() - (hour ? 20.0 : 10.0)) < 1e-9);
    }
}

void TestMarks::longMarksStartAtCentre()
{
    // Marks of 0.2 R (hour) and 0.1 R (minute) on an outer radius of 0.098 R.
    ClockSettings settings;
    settings.mark_scale = 200;
    // mark_position 10 puts the outer ends at 0.098 x 100 = 9.8, shorter than either kind of mark.
    settings.mark_position = 10;
    settings.minute_mark_scale = 50;
    const QPointF centre(200, 200);
    const Recorded r = record(settings, centre, 100);
    QCOMPARE(r.lines.size(), 60);
    for (const RecordedLine &mark : r.lines) {
        QVERIFY(std::abs(distance(mark.line.p2(), centre) - 9.8) < 1e-9);
        // Marks longer than the outer radius start exactly at the centre rather than past it.
        QVERIFY(distance(mark.line.p1(), centre) < 1e-9);
    }
}

void TestMarks::outerRadiusLimitedByEdge_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("expected");

    // mark_position 200 puts the ends at 1.96 R unless the nearest edge, less
    // half an hour mark's width (0.0055 R), comes first.
    QTest::newRow("room enough") << QPointF(200, 200) << 100.0 << 196.0;
    // Here 1.96 x 150 = 294 exceeds the 200 pixels to each edge, so the limit is 200 - 0.0055 x
    // 150 = 199.175.
    QTest::newRow("centred") << QPointF(200, 200) << 150.0 << 199.175;
    // 60 - 0.55 = 59.45. Only the nearest edge counts, and all 60 marks share that one outer
    // radius.
    QTest::newRow("near the top") << QPointF(200, 60) << 100.0 << 59.45;
    // 400 - 350 - 0.55 = 49.45.
    QTest::newRow("near the right") << QPointF(350, 200) << 100.0 << 49.45;
    // 0 - 0.55 is below 1, so the outer radius floors at 1.
    QTest::newRow("on the edge") << QPointF(0, 200) << 100.0 << 1.0;
}

void TestMarks::outerRadiusLimitedByEdge()
{
    QFETCH(QPointF, centre);
    QFETCH(double, radius);
    QFETCH(double, expected);

    ClockSettings settings;
    settings.mark_position = 200;
    const Recorded r = record(settings, centre, radius);
    QCOMPARE(r.lines.size(), 60);
    for (const RecordedLine &mark : r.lines)
        QVERIFY2(std::abs(distance(mark.line.p2(), centre) - expected) < 1e-9,
                 qPrintable(QString::number(distance(mark.line.p2(), centre))));
}

void TestMarks::opacity_data()
{
    QTest::addColumn<int>("markOpacity");
    QTest::addColumn<double>("painterOpacity");
    QTest::addColumn<double>("expected");

    QTest::newRow("100") << 100 << 1.0 << 1.0;
    QTest::newRow("50 over a faded painter") << 50 << 0.5 << 0.25;
    // mark_opacity is a percentage times the painter's opacity, and 180 counts as 100, leaving
    // 0.6.
    QTest::newRow("above 100") << 180 << 0.6 << 0.6;
}

void TestMarks::opacity()
{
    QFETCH(int, markOpacity);
    QFETCH(double, painterOpacity);
    QFETCH(double, expected);

    ClockSettings settings;
    settings.mark_opacity = markOpacity;
    const Recorded r = record(settings, QPointF(200, 200), 100, painterOpacity);
    QCOMPARE(r.lines.size(), 60);
    for (const RecordedLine &mark : r.lines)
        QVERIFY(qFuzzyCompare(mark.opacity, expected));
    // The painter's opacity is back to its own value afterwards.
    QCOMPARE(r.opacityAfter, painterOpacity);
}

void TestMarks::unparsableColours()
{
    ClockSettings settings;
    settings.hour_mark_color = QStringLiteral("no colour");
    settings.minute_mark_color = QStringLiteral("#00ff00");
    const QPointF centre(200, 200);
    const Recorded r = record(settings, centre, 100);
    QCOMPARE(r.lines.size(), 60);
    for (const RecordedLine &mark : r.lines)
        QCOMPARE(mark.color, QColor(minuteOf(mark.line, centre) % 5 == 0 ? "#000000" : "#00ff00"));
}

void TestMarks::paintedPixels()
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ClockSettings settings;
    settings.mark_scale = 300; // hour marks 2.97 pixels wide
    settings.hour_mark_color = QStringLiteral("#ff0000");
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Radius 90 in a 200 by 200 area: the edge limit of 100 - 1.485 stays above the 88.2 outer
    // radius, so the marks keep their full length.
    drawMarks(painter, settings, QPointF(100, 100), 90, 200, 200);
    painter.end();

    // The outer radius is 88.2; hour marks are 27 long, minute marks 13.5.
    QCOMPARE(image.pixelColor(100, 100 - 80), QColor("#ff0000")); // 12 o'clock
    QCOMPARE(image.pixelColor(100 + 80, 100), QColor("#ff0000")); // 3 o'clock
    QCOMPARE(image.pixelColor(100, 100 - 70).alpha(), 255); // inside the hour mark
    QCOMPARE(image.pixelColor(100, 100 - 55).alpha(), 0); // inside its inner end
    QCOMPARE(image.pixelColor(100, 100 - 95).alpha(), 0); // beyond its outer end
    QCOMPARE(image.pixelColor(100, 100).alpha(), 0); // the middle stays clear
}

// Generates a main() that runs every private slot; the moc include provides the Q_OBJECT code for
// a class defined in a .cpp file.
QTEST_MAIN(TestMarks)
#include "tst_marks.moc"

/*
 * Checks drawHands in two ways: on a PaintRecorder, which logs each line and ellipse with its pen,
 * brush and opacity, and on a QImage whose pixels are then sampled. record() sets a red brush and
 * a chosen painter opacity before each call and reads both back after it, so tests can also check
 * what drawHands leaves behind on the painter. The recorded lines come in hour, minute, second
 * order, followed by one ellipse for the pin, and the tests index them in that order. Angles are
 * compared in clock degrees: clockwise from 12, with the y axis pointing down.
 */
#include "drawing/hands.h"
#include "paintrecorder.h"
#include "settings/clocksettings.h"
#include "testing.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// Direction of a line from its first point, in degrees clockwise from 12 o'clock.
double clockDegrees(const QLineF &line)
{
    // atan2 takes dx first and the negated dy because screen y grows downward. A line from
    // (200,200) to (200,100) gives atan2(0,100) = 0, and one to (300,200) gives 90.
    const double degrees = std::atan2(line.dx(), -line.dy()) * 180.0 / std::numbers::pi;
    // atan2 returns -180..180, and adding 360 to negative results maps them into 0..360. A hand
    // pointing left therefore reads 270, not -90.
    return degrees < 0 ? degrees + 360.0 : degrees;
}

bool sameDirection(double a, double b)
{
    // The angles are compared modulo a full turn. Taking fmod of the absolute difference, then the
    // shorter way round, makes 0 and 360 equal, and also 359.9999999999 and 0.
    const double diff = std::fmod(std::abs(a - b), 360.0);
    return std::min(diff, 360.0 - diff) < 1e-9;
}

// Holds what one drawHands call left behind: the recorder's lines and ellipses, a count of any
// other paint operations, and the painter's brush style and opacity after the call.
struct Recorded
{
    QList<RecordedLine> lines;
    QList<RecordedEllipse> ellipses;
    int otherCalls = 0;
    Qt::BrushStyle brushAfter = Qt::SolidPattern;
    double opacityAfter = -1;
};

Recorded record(const ClockSettings &settings, QPointF centre, double radius, double hours,
                double minutes, double seconds, double painterOpacity = 1.0)
{
    // The 400 by 400 device matches the area size passed to drawHands, and the length cap measures
    // edges against that area.
    PaintRecorder device(400, 400);
    QPainter painter(&device);
    painter.setOpacity(painterOpacity);
    painter.setBrush(Qt::red); // drawHands must leave the brush empty whatever it found
    drawHands(painter, settings, centre, radius, 400, 400, hours, minutes, seconds);
    Recorded result;
    // Brush and opacity are read while the painter is still active; the device's lists are copied
    // only after end().
    result.brushAfter = painter.brush().style();
    result.opacityAfter = painter.opacity();
    painter.end();
    result.lines = device.lines;
    result.ellipses = device.ellipses;
    result.otherCalls = device.otherCalls;
    return result;
}

QColor pixelAt(const QImage &image, QPointF point)
{
    // qRound picks the nearest pixel, so the point (139.6, 60.4) reads pixel (140, 60).
    return image.pixelColor(qRound(point.x()), qRound(point.y()));
}

QPointF along(QPointF centre, double degrees, double distance)
{
    const double a = degrees * std::numbers::pi / 180.0;
    // Works clockwise from 12 on a downward y axis, so x grows with sin and y shrinks with cos.
    // For example, 90 degrees at distance 10 from (100,100) gives (110,100).
    return {centre.x() + distance * std::sin(a), centre.y() - distance * std::cos(a)};
}

} // namespace

class TestHands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function, so failOnUnexpectedWarnings() applies to
    // each of them.
    void init() { failOnUnexpectedWarnings(); }

    void handsAndPin();
    void directions_data();
    void directions();
    void lengthCapNearEdge_data();
    void lengthCapNearEdge();
    void capKeepsPaintInsideArea();
    void opacity_data();
    void opacity();
    void unparsableColoursDrawBlack_data();
    void unparsableColoursDrawBlack();
    void noSecondHandStillDrawsPin();
    void thinHandsKeepOnePixel();
    void paintedPixels();
};

void TestHands::handsAndPin()
{
    const QPointF centre(200, 200);
    // With default settings and radius 100, each expected length is a plain fraction of the
    // radius: 0.62, 0.86 and 1.0 R.
    const Recorded r = record(ClockSettings(), centre, 100, 10, 9, 23);
    // Only three lines and one ellipse may be painted; otherCalls counts every other operation the
    // recorder sees.
    QCOMPARE(r.otherCalls, 0);
    QCOMPARE(r.lines.size(), 3);
    QCOMPARE(r.ellipses.size(), 1);

    // Hour, minute, second: each a line from the centre with a round cap.
    const double lengths[] = {62, 86, 100};
    // These widths are 0.072, 0.043 and 0.029 R at radius 100.
    const double widths[] = {7.2, 4.3, 2.9};
    const QColor colors[] = {QColor("#363d45"), QColor("#000000"), QColor("#8b0000")};
    for (int i = 0; i < 3; ++i) {
        const RecordedLine &hand = r.lines.at(i);
        QCOMPARE(hand.line.p1(), centre);
        // The index is the failure message, so a wrong length names the hand: 0 for hour, 1 for
        // minute, 2 for second.
        QVERIFY2(qFuzzyCompare(hand.line.length(), lengths[i]), qPrintable(QString::number(i)));
        QVERIFY(qFuzzyCompare(hand.width, widths[i]));
        QCOMPARE(hand.color, colors[i]);
        QCOMPARE(hand.cap, Qt::RoundCap);
    }

    // The pin covers the roots: a filled disc without outline, in the hour colour.
    const RecordedEllipse &pin = r.ellipses.first();
    QCOMPARE(pin.rect.center(), centre);
    // A diameter of 9.4 is 0.094 R at radius 100, and the disc is centred on the hands' common
    // start point.
    QVERIFY(qFuzzyCompare(pin.rect.width(), 9.4));
    QVERIFY(qFuzzyCompare(pin.rect.height(), 9.4));
    QCOMPARE(pin.penStyle, Qt::NoPen);
    QCOMPARE(pin.brushStyle, Qt::SolidPattern);
    QCOMPARE(pin.brushColor, QColor("#363d45"));

    // The pin's solid fill must not stay on the painter, and opacity must be back at the 1.0 that
    // record() set.
    QCOMPARE(r.brushAfter, Qt::NoBrush);
    QCOMPARE(r.opacityAfter, 1.0);
}

void TestHands::directions_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<double>("hourDegrees");
    QTest::addColumn<double>("minuteDegrees");
    QTest::addColumn<double>("secondDegrees");

    // Expected angles are hours x 30 + minutes x 0.5, minutes x 6, and seconds x 6. So 10:09:23
    // gives 304.5, 54 and 138, and seconds move neither the hour nor the minute hand.
    QTest::newRow("10:09:23") << 10.0 << 9.0 << 23.0 << false << 304.5 << 54.0 << 138.0;
    // reverse_time turns every angle into 360 minus it: 304.5 becomes 55.5, 54 becomes 306, and
    // 138 becomes 222.
    QTest::newRow("10:09:23 reversed") << 10.0 << 9.0 << 23.0 << true << 55.5 << 306.0 << 222.0;
    QTest::newRow("3:00:00 reversed") << 3.0 << 0.0 << 0.0 << true << 270.0 << 0.0 << 0.0;
    QTest::newRow("3:00:00") << 3.0 << 0.0 << 0.0 << false << 90.0 << 0.0 << 0.0;
    // Fractional inputs carry through: 6 h 30.5 min puts the hour hand at 180 + 15.25 = 195.25 and
    // the minute hand at 183.
    QTest::newRow("sweeping fractions") << 6.0 << 30.5 << 15.25 << false << 195.25 << 183.0 << 91.5;
}

void TestHands::directions()
{
    QFETCH(double, hours);
    QFETCH(double, minutes);
    QFETCH(double, seconds);
    QFETCH(bool, reverse);
    QFETCH(double, hourDegrees);
    QFETCH(double, minuteDegrees);
    QFETCH(double, secondDegrees);

    ClockSettings settings;
    settings.reverse_time = reverse;
    const Recorded r = record(settings, QPointF(200, 200), 100, hours, minutes, seconds);
    QCOMPARE(r.lines.size(), 3);
    // The measured angle is the failure message, so a mismatch shows what was actually drawn.
    QVERIFY2(sameDirection(clockDegrees(r.lines[0].line), hourDegrees),
             qPrintable(QString::number(clockDegrees(r.lines[0].line))));
    QVERIFY2(sameDirection(clockDegrees(r.lines[1].line), minuteDegrees),
             qPrintable(QString::number(clockDegrees(r.lines[1].line))));
    QVERIFY2(sameDirection(clockDegrees(r.lines[2].line), secondDegrees),
             qPrintable(QString::number(clockDegrees(r.lines[2].line))));
}

void TestHands::lengthCapNearEdge_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("expected");

    // hand_scale 200, radius 100: half the hour hand's width is 7.2 pixels.
    QTest::newRow("left") << QPointF(30, 200) << 22.8;
    // Each cap is the distance to the nearest edge of the 400 by 400 area, less 7.2. At the top
    // that is 25 - 7.2 = 17.8; on the right, 400 - 385 - 7.2 = 7.8.
    QTest::newRow("top") << QPointF(200, 25) << 17.8;
    QTest::newRow("right") << QPointF(385, 200) << 7.8;
    QTest::newRow("bottom") << QPointF(150, 360) << 32.8;
    // When that distance less 7.2 falls below 1, as 0 - 7.2 does, the length floors at 1. A centre
    // outside the area gets the same floor.
    QTest::newRow("on the edge") << QPointF(0, 200) << 1.0;
    QTest::newRow("outside") << QPointF(-20, 200) << 1.0;
}

void TestHands::lengthCapNearEdge()
{
    QFETCH(QPointF, centre);
    QFETCH(double, expected);

    ClockSettings settings;
    // Scale 200 makes the uncapped lengths 124, 172 and 200, all longer than any expected cap, so
    // every hand must come out at the same capped length.
    settings.hand_scale = 200;
    const Recorded r = record(settings, centre, 100, 10, 9, 23);
    QCOMPARE(r.lines.size(), 3);
    for (const RecordedLine &hand : r.lines) {
        QCOMPARE(hand.line.p1(), centre);
        QVERIFY2(std::abs(hand.line.length() - expected) < 1e-9,
                 qPrintable(QString::number(hand.line.length())));
    }
}

void TestHands::capKeepsPaintInsideArea()
{
    // Every hand points at the left edge; at scale 200 they would reach far past it.
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ClockSettings settings;
    settings.hand_scale = 200;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 9:45:45 the minute and second hands point to 270 degrees and the hour hand to 292.5, all
    // toward the left edge 30 pixels away, where the cap limits them to 22.8.
    drawHands(painter, settings, QPointF(30, 200), 100, 400, 400, 9, 45, 45);
    painter.end();

    int paintedNearEdge = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Column 0 must stay fully transparent, so even antialiased round caps stop inside the
        // area.
        QCOMPARE(image.pixelColor(0, y).alpha(), 0);
        // Some rows of column 5 must still be painted, so the hands are shortened, not dropped.
        if (image.pixelColor(5, y).alpha() > 128)
            ++paintedNearEdge;
    }
    QVERIFY(paintedNearEdge > 0);
}

void TestHands::opacity_data()
{
    QTest::addColumn<int>("handOpacity");
    QTest::addColumn<double>("painterOpacity");
    QTest::addColumn<double>("expected"); // negative: nothing is drawn

    // hand_opacity is a percentage multiplied into the painter's opacity: 50 over 0.5 gives 0.25,
    // and 1 gives 0.01. Values above 100 count as 100, and 0 or a negative value draws nothing.
    QTest::newRow("0") << 0 << 1.0 << -1.0;
    QTest::newRow("negative") << -5 << 1.0 << -1.0;
    QTest::newRow("100") << 100 << 1.0 << 1.0;
    QTest::newRow("100 over a faded painter") << 100 << 0.5 << 0.5;
    QTest::newRow("50 over a faded painter") << 50 << 0.5 << 0.25;
    QTest::newRow("1") << 1 << 1.0 << 0.01;
    QTest::newRow("above 100") << 150 << 0.8 << 0.8;
}

void TestHands::opacity()
{
    QFETCH(int, handOpacity);
    QFETCH(double, painterOpacity);
    QFETCH(double, expected);

    ClockSettings settings;
    settings.hand_opacity = handOpacity;
    const Recorded r = record(settings, QPointF(200, 200), 100, 10, 9, 23, painterOpacity);
    // This is checked before the early return, so the painter's own opacity must come back even
    // when nothing is drawn.
    QCOMPARE(r.opacityAfter, painterOpacity);
    if (expected < 0) {
        QVERIFY(r.lines.isEmpty());
        QVERIFY(r.ellipses.isEmpty());
        QCOMPARE(r.otherCalls, 0);
        return;
    }
    QCOMPARE(r.lines.size(), 3);
    QCOMPARE(r.ellipses.size(), 1);
    for (const RecordedLine &hand : r.lines)
        QVERIFY(qFuzzyCompare(hand.opacity, expected));
    // The pin is drawn at the same combined opacity as the hands.
    QVERIFY(qFuzzyCompare(r.ellipses.first().opacity, expected));
}

void TestHands::unparsableColoursDrawBlack_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<bool>("sameAsHour");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QColor>("hourDrawn"); // also the pin
    QTest::addColumn<QColor>("minuteDrawn");
    QTest::addColumn<QColor>("secondDrawn");

    const QColor black(Qt::black);
    // A colour string that does not parse, such as 'not a colour' or the five-digit '#12345', is
    // drawn black.
    QTest::newRow("hour") << "not a colour"
                          << "#00ff00" << false << "#0000ff" << black << QColor("#00ff00")
                          << QColor("#0000ff");
    QTest::newRow("minute") << "#ff0000"
                            << "#12345" << false << "#0000ff" << QColor("#ff0000") << black
                            << QColor("#0000ff");
    // With minute_same_as_hour set, the minute string goes unused, so 'bogus' there has no effect
    // and the minute hand takes the hour colour.
    QTest::newRow("minute ignored when same as hour")
        << "#ff0000"
        << "bogus" << true << "#0000ff" << QColor("#ff0000") << QColor("#ff0000")
        << QColor("#0000ff");
    // The minute hand follows the hour hand's drawn colour, so an unparsable hour string makes
    // both hands black.
    QTest::newRow("hour followed by minute")
        << "bogus"
        << "#00ff00" << true << "#0000ff" << black << black << QColor("#0000ff");
    // An empty string also falls back to black.
    QTest::newRow("second empty") << "#ff0000"
                                  << "#00ff00" << false << "" << QColor("#ff0000")
                                  << QColor("#00ff00") << black;
}

void TestHands::unparsableColoursDrawBlack()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(bool, sameAsHour);
    QFETCH(QString, second);
    QFETCH(QColor, hourDrawn);
    QFETCH(QColor, minuteDrawn);
    QFETCH(QColor, secondDrawn);

    ClockSettings settings;
    settings.hour_color = hour;
    settings.minute_color = minute;
    settings.minute_same_as_hour = sameAsHour;
    settings.second_color = second;
    const Recorded r = record(settings, QPointF(200, 200), 100, 10, 9, 23);
    QCOMPARE(r.lines.size(), 3);
    QCOMPARE(r.lines[0].color, hourDrawn);
    QCOMPARE(r.lines[1].color, minuteDrawn);
    QCOMPARE(r.lines[2].color, secondDrawn);
    // The pin takes the hour hand's resulting colour, including the black fallback.
    QCOMPARE(r.ellipses.first().brushColor, hourDrawn);
}

void TestHands::noSecondHandStillDrawsPin()
{
    ClockSettings settings;
    settings.show_second = false;
    const Recorded r = record(settings, QPointF(200, 200), 100, 10, 9, 23);
    // With show_second off, only the hour and minute hands are drawn. They keep that order, at
    // 304.5 and 54 degrees for 10:09:23.
    QCOMPARE(r.lines.size(), 2);
    QVERIFY(sameDirection(clockDegrees(r.lines[0].line), 304.5));
    QVERIFY(sameDirection(clockDegrees(r.lines[1].line), 54));
    QCOMPARE(r.ellipses.size(), 1);
    QCOMPARE(r.brushAfter, Qt::NoBrush);
}

void TestHands::thinHandsKeepOnePixel()
{
    ClockSettings settings;
    // Scale 25 at radius 8 gives an hour width of 0.072 x 8 x 0.25 = 0.144 and a pin of 0.188.
    // Widths floor at 1 pixel and the pin at 2.
    settings.hand_scale = 25;
    const Recorded r = record(settings, QPointF(200, 200), 8, 10, 9, 23);
    QCOMPARE(r.lines.size(), 3);
    for (const RecordedLine &hand : r.lines)
        QCOMPARE(hand.width, 1.0);
    QCOMPARE(r.ellipses.first().rect.width(), 2.0);
    // Lengths have no floor of their own: 0.62 x 8 x 0.25.
    QVERIFY(qFuzzyCompare(r.lines[0].line.length(), 1.24));
}

void TestHands::paintedPixels()
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ClockSettings settings;
    // A green minute hand tells it apart from the black default in the sampled pixels.
    settings.minute_color = QStringLiteral("#00ff00");
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(100, 100);
    // Radius 90 makes the hands 55.8, 77.4 and 90 long. The 200 by 200 area leaves more room than
    // that, so no cap applies.
    drawHands(painter, settings, centre, 90, 200, 200, 10, 9, 23);
    painter.end();

    // The samples at 40, 60 and 80 lie well inside each hand's length.
    QCOMPARE(pixelAt(image, along(centre, 304.5, 40)), QColor("#363d45"));
    QCOMPARE(pixelAt(image, along(centre, 54, 60)), QColor("#00ff00"));
    const QColor second = pixelAt(image, along(centre, 138, 80)); // a thin, slanted line
    QVERIFY(second.alpha() > 200);
    // Antialiasing on the thin, slanted second hand can shift channels slightly, hence the
    // tolerance of 2 around #8b0000.
    QVERIFY(std::abs(second.red() - 0x8b) <= 2 && second.green() <= 2 && second.blue() <= 2);
    // Between the hands and beyond the tips nothing is painted.
    QCOMPARE(pixelAt(image, along(centre, 200, 40)).alpha(), 0);
    // 70 lies past the hour tip at 55.8 plus its round cap of 3.24, and 85 past the minute tip at
    // 77.4 plus 1.94.
    QCOMPARE(pixelAt(image, along(centre, 304.5, 70)).alpha(), 0);
    QCOMPARE(pixelAt(image, along(centre, 54, 85)).alpha(), 0);
    // The pin covers the centre.
    QCOMPARE(pixelAt(image, centre + QPointF(0, 3)), QColor("#363d45"));
}

// Generates a main() that runs every private slot; the moc include provides the Q_OBJECT code for
// a class defined in a .cpp file.
QTEST_MAIN(TestHands)
#include "tst_hands.moc"

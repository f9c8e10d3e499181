/*
 * Checks pictures that the drawing code renders from ClockSettings without a window: their size
 * and pixel ratio, the dial radius found from a face's visible artwork, and hand directions. It
 * also covers face recolouring, the world-clock city label, and the app icon drawn from a saved
 * icon clock. Most checks draw a measuring clock with marks off and a pure green second hand, then
 * walk outward from the middle in one direction to see how far green reaches. Faces come from
 * small SVG files written into a temporary directory.
 */
#include "drawing/clockpicture.h"
#include "faces/facepresets.h"
#include "settings/clocksettings.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// Pure green, so isSecondHand can tell it from the red hour and minute hands and from a white or
// black face.
const QColor kSecondGreen(0, 255, 0);

// A face file of the given SVG body in a 100 x 100 view box.
QString writeFace(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)" + body + "</svg>";
    // Returns an empty path when the write fails, which callers check with QVERIFY.
    return writeFile(path, svg) ? path : QString();
}

// Marks off, only a green second hand at half length to measure the radius by.
ClockSettings measuringClock(const QString &facePath)
{
    ClockSettings settings;
    // An empty path selects the default face instead of a file.
    settings.face_default = facePath.isEmpty();
    settings.face_svg = facePath;
    settings.face_recolor = false;
    settings.mark_scale = 0;
    settings.hand_scale = 50;
    settings.second_color = kSecondGreen.name();
    settings.hour_color = QStringLiteral("#ff0000");
    settings.minute_color = QStringLiteral("#ff0000");
    return settings;
}

// Whether the green second hand covers at least half of a pixel, over any face:
// on premultiplied values green stands out by 255 times the hand's coverage.
bool isSecondHand(QRgb premultiplied)
{
    // A fully covered pixel, 0, 255, 0, scores 255 and counts. A white face pixel scores 0 and
    // does not.
    return qGreen(premultiplied) - std::max(qRed(premultiplied), qBlue(premultiplied)) > 128;
}

// How far from the middle the green second hand reaches in the given direction.
double handReach(const QImage &image, double degrees)
{
    // Angles run clockwise from twelve o'clock: x grows with the sine and y falls with the cosine,
    // so 90 walks right along the middle row. The walk goes in 0.25 px steps up to half the width.
    // The last green hit wins, and -1 stays when none is found.
    const double h = image.width() / 2.0;
    const double a = degrees * std::numbers::pi / 180.0;
    double reach = -1;
    for (double d = 0; d < h; d += 0.25) {
        const int x = int(std::floor(h + d * std::sin(a)));
        const int y = int(std::floor(h - d * std::cos(a)));
        if (isSecondHand(image.pixel(x, y)))
            reach = d;
    }
    return reach;
}

// A pixmap's pixels as clockPicture gives them, without its pixel ratio.
QImage pixelsOf(const QPixmap &pixmap)
{
    // Converted to the premultiplied format that clockPicture returns, so the two compare pixel
    // for pixel.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

class TestClockPicture : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void pictureSize_data();
    void pictureSize();
    void pixmapSize_data();
    void pixmapSize();
    void radiusFromVisibleArtwork_data();
    void radiusFromVisibleArtwork();
    void handsAtPictureTime_data();
    void handsAtPictureTime();
    void recolouredFace();
    void worldClockPicture();
    void iconFollowsIconClock();
};

void TestClockPicture::pictureSize_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("expected");

    QTest::newRow("58") << 58 << 58;
    QTest::newRow("1") << 1 << 1;
    // Sizes below 1 give a 1 by 1 image, for every preset.
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("negative") << -7 << 1;
}

void TestClockPicture::pictureSize()
{
    QFETCH(int, n);
    QFETCH(int, expected);
    for (const FacePreset &preset : facePresets()) {
        const QImage image = clockPicture(preset.settings, n);
        QCOMPARE(image.size(), QSize(expected, expected));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

void TestClockPicture::pixmapSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("expectedRatio");

    QTest::newRow("58 at 2") << 58 << 2.0 << 116 << 2.0;
    QTest::newRow("58 at 1") << 58 << 1.0 << 58 << 1.0;
    // Pixels are size times ratio, rounded: 57 × 1.5 = 85.5 gives 86. A ratio of 0 or less falls
    // back to 1, and size 0 still yields one pixel at ratio 2.
    QTest::newRow("57 at 1.5") << 57 << 1.5 << 86 << 1.5;
    QTest::newRow("ratio 0") << 58 << 0.0 << 58 << 1.0;
    QTest::newRow("negative ratio") << 58 << -2.0 << 58 << 1.0;
    QTest::newRow("size 0") << 0 << 2.0 << 1 << 2.0;
}

void TestClockPicture::pixmapSize()
{
    QFETCH(int, size);
    QFETCH(double, ratio);
    QFETCH(int, pixels);
    QFETCH(double, expectedRatio);

    const QPixmap pixmap = clockPixmap(ClockSettings(), size, ratio);
    QCOMPARE(pixmap.size(), QSize(pixels, pixels));
    QCOMPARE(pixmap.devicePixelRatio(), expectedRatio);
    // The device-independent size follows from these: 86 pixels at 1.5 are about 57.3, and size 0
    // at ratio 2 gives 0.5.
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(pixels, pixels) / expectedRatio);
    // The same picture as drawn directly.
    QCOMPARE(pixelsOf(pixmap), clockPicture(ClockSettings(), pixels));
}

void TestClockPicture::radiusFromVisibleArtwork_data()
{
    QTest::addColumn<QByteArray>("body"); // empty: the default face
    QTest::addColumn<double>("radius"); // of the dial, at n = 200

    // Nothing visible: alpha 25 is below the visibility threshold.
    QTest::newRow("faint") << QByteArray(
        R"(<circle cx="50" cy="50" r="50" fill="#ffffff" fill-opacity="0.1"/>)")
                           << 98.0;
    // These fallback rows, with faint, empty, off-middle or half-dial artwork, all expect the dial
    // radius of 98 at n = 200.
    QTest::newRow("empty") << QByteArray(R"(<g/>)") << 98.0;
    QTest::newRow("off the middle")
        << QByteArray(R"(<circle cx="15" cy="15" r="12" fill="#ffffff"/>)") << 98.0;
    QTest::newRow("half a dial") << QByteArray(
        R"(<rect x="0" y="0" width="100" height="45" fill="#ffffff"/>)")
                                 << 98.0;
    // Both discs reach 25 and 20 view units from the middle to their nearest edge, which is 50 and
    // 40 px at n = 200. The expected 49.5 and 39.5 sit half a pixel inside that, times 0.98.
    QTest::newRow("centred disc") << QByteArray(
        R"(<circle cx="50" cy="50" r="25" fill="#ffffff"/>)")
                                  << 0.98 * 49.5;
    QTest::newRow("off-centre disc")
        << QByteArray(R"(<circle cx="60" cy="50" r="30" fill="#ffffff"/>)") << 0.98 * 39.5;
}

void TestClockPicture::radiusFromVisibleArtwork()
{
    QFETCH(QByteArray, body);
    QFETCH(double, radius);

    QTemporaryDir dir;
    const QString path = writeFace(dir, QStringLiteral("face.svg"), body);
    QVERIFY(!path.isEmpty());
    const QImage image = clockPicture(measuringClock(path), 200);

    // The second hand at hand_scale 50 is half the radius long, plus its round cap.
    const double reach = handReach(image, 138);
    // For radius 98: 49 plus half of 0.029 × 49, about 49.71 px, within 1.5 px.
    const double expected = 0.5 * radius + 0.5 * 0.029 * 0.5 * radius;
    QVERIFY2(std::abs(reach - expected) <= 1.5,
             qPrintable(QStringLiteral("reach %1, expected %2").arg(reach).arg(expected)));
}

void TestClockPicture::handsAtPictureTime_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<double>("secondDegrees");
    QTest::addColumn<double>("otherDegrees");

    // Reversed time mirrors the hand about twelve o'clock, so 138 becomes 360 − 138 = 222, and the
    // other direction must show no green.
    QTest::newRow("forward") << false << 138.0 << 222.0;
    QTest::newRow("reversed") << true << 222.0 << 138.0;
}

void TestClockPicture::handsAtPictureTime()
{
    QFETCH(bool, reverse);
    QFETCH(double, secondDegrees);
    QFETCH(double, otherDegrees);

    ClockSettings settings = measuringClock(QString());
    settings.reverse_time = reverse;
    settings.hand_scale = 100;
    settings.smooth_sweep = true; // pictures ignore it
    settings.center = QPointF(0.2, 0.2); // and the pivot
    const QImage image = clockPicture(settings, 200);
    // Over 60 px at hand_scale 100 shows that the full second hand points that way.
    QVERIFY(handReach(image, secondDegrees) > 60);
    QCOMPARE(handReach(image, otherDegrees), -1.0);
}

void TestClockPicture::recolouredFace()
{
    // A white disc with a black ring, recoloured red on blue.
    QTemporaryDir dir;
    const QString path = writeFace(dir, QStringLiteral("ring.svg"),
                                   R"(<circle cx="50" cy="50" r="45" fill="#ffffff"
                                      stroke="#000000" stroke-width="8"/>)");
    ClockSettings settings = measuringClock(path);
    // Transparent hands leave only the face in the samples. At 200 px the ring (r 45, stroke 8
    // view units) lies 82 to 98 px from the middle. So 100, 60, at 40 px up, is in the white fill,
    // and 100, 10, at 90 px up, is on the black ring; 2, 2 lies outside the disc.
    settings.hand_opacity = 0;
    settings.face_recolor = true;
    settings.face_color = QStringLiteral("#ff0000");
    settings.wire_color = QStringLiteral("#0000ff");

    const QImage recoloured = clockPicture(settings, 200);
    QCOMPARE(recoloured.pixelColor(100, 60), QColor(255, 0, 0));
    QCOMPARE(recoloured.pixelColor(100, 10), QColor(0, 0, 255));
    QCOMPARE(recoloured.pixelColor(2, 2).alpha(), 0);

    // Face opacity 0 clears the face even while it is recoloured.
    settings.face_opacity = 0;
    QCOMPARE(clockPicture(settings, 200).pixelColor(100, 60).alpha(), 0);

    settings.face_recolor = false;
    const QImage original = clockPicture(settings, 200);
    QCOMPARE(original.pixelColor(100, 60), QColor(255, 255, 255));
    QCOMPARE(original.pixelColor(100, 10), QColor(0, 0, 0));
}

void TestClockPicture::worldClockPicture()
{
    // A picture at another time, with the city below the middle.
    ClockSettings settings = measuringClock(QString());
    settings.hand_scale = 100;
    settings.time_zone = QStringLiteral("Asia/Tokyo");
    // At 3:00:45 the second hand points at 45 × 6 = 270 degrees. The given time is drawn as it is,
    // since the unknown zone below yields the same image as Tokyo.
    const QImage plain = clockPicture(settings, 200, QTime(3, 0, 45));
    QVERIFY(handReach(plain, 270) > 60);
    QCOMPARE(handReach(plain, 138), -1.0);

    settings.zone_label = true;
    const QImage labelled = clockPicture(settings, 200, QTime(3, 0, 45));
    int changed = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (labelled.pixel(x, y) != plain.pixel(x, y)) {
                ++changed;
                // Every changed pixel must lie in the band below the middle (x 41 to 159, y 121 to
                // 159), and more than 20 must change, which shows a label was drawn.
                QVERIFY2(y > 120 && y < 160 && x > 40 && x < 160,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(changed > 20);

    // A zone the system does not know gets no city: the clock tells local time.
    settings.time_zone = QStringLiteral("Mars/Olympus_Mons");
    QCOMPARE(clockPicture(settings, 200, QTime(3, 0, 45)), plain);
}

void TestClockPicture::iconFollowsIconClock()
{
    ConfigSandbox sandbox;
    ClockSettings gradient;
    for (const FacePreset &preset : facePresets()) {
        // If no preset is named Gradient, gradient keeps the default settings.
        if (preset.name == QLatin1String("Gradient"))
            gradient = preset.settings;
    }
    const QImage gradientIcon = clockPicture(gradient, 64);
    QCOMPARE(iconImage(64), gradientIcon);
    // Size 0 clamps to a 1 by 1 image, as with clockPicture.
    QCOMPARE(iconImage(0).size(), QSize(1, 1));

    const QPixmap pixmap = iconPixmap(32, 2.0);
    // 32 logical pixels at ratio 2 give a 64 px pixmap with the same pixels as the 64 px icon
    // image.
    QCOMPARE(pixmap.size(), QSize(64, 64));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixelsOf(pixmap), gradientIcon);

    // From now on the "icon" clock's look draws the icon.
    ClockSettings icon;
    icon.face_default = false;
    icon.face_svg = QStringLiteral("builtin:honeycomb");
    icon.hour_color = QStringLiteral("#00ff00");
    // The config directory is created first; saving icon.cfg there is what switches iconImage to
    // that clock.
    QVERIFY(QDir().mkpath(sandbox.configDir()));
    saveClockSettings(icon, sandbox.configDir() + QStringLiteral("/icon.cfg"));
    const QImage iconClock = iconImage(64);
    QVERIFY(iconClock != gradientIcon);
    // The icon now equals the saved clock drawn at 64 px, not the Gradient picture.
    QCOMPARE(iconClock, clockPicture(icon, 64));
    QCOMPARE(pixelsOf(iconPixmap(32, 2.0)), iconClock);
}

QTEST_MAIN(TestClockPicture)
#include "tst_clockpicture.moc"

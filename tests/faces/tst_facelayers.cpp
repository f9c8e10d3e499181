/*
 * Tests how clock faces are rendered into straight-alpha ARGB32 images, how `recolorByTone`
 * recolours them by tone, and the three measurements `opaqueBounds`, `contentRadius` and
 * `edgeDensity`. The helpers build test images (solid fills, single dots, seeded noise) and faces
 * from SVG text or from an embedded PNG. They also hold simple per-pixel reference versions of the
 * recolouring and of each measurement, which the library results must match exactly. The last
 * tests check that `buildFaceLayers` gives, bit for bit, what `renderFaceImage`, then
 * `recolorByTone`, then the measurements give when called one after another.
 */
#include "faces/builtinfaces.h"
#include "faces/clockface.h"
#include "faces/facelayers.h"

#include "testing.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QSvgRenderer>
#include <QTest>

#include <bit>
#include <cmath>

namespace {

// An image of the given size in straight ARGB32, every pixel `fill`.
QImage solid(int width, int height, QRgb fill)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// A transparent image with the listed pixels set.
QImage dots(int width, int height, const QList<QPoint> &points, QRgb colour = 0xffffffff)
{
    // Starts from an all-zero, fully transparent image, so only the listed points are visible; a
    // point listed twice is just written twice.
    QImage image = solid(width, height, 0);
    for (const QPoint &point : points)
        image.setPixel(point, colour);
    return image;
}

// The returned face has only its renderer set from the SVG text; every other `ClockFace` member
// keeps its default.
std::unique_ptr<ClockFace> faceFromSvg(const QByteArray &svg)
{
    auto face = std::make_unique<ClockFace>();
    face->renderer = std::make_unique<QSvgRenderer>(svg);
    return face;
}

// A face whose artwork is exactly `image`, at the image's own size.
std::unique_ptr<ClockFace> faceFromImage(const QImage &image)
{
    // Encodes the image as PNG in memory and embeds it as a base64 data URI in an SVG `image`
    // element, so rendering the face at the image's own size puts the artwork on the same pixel
    // grid.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The same width/height attribute text is used for both the root `svg` element and the `image`
    // element, so the viewBox and the picture have the same size.
    const QByteArray size = QStringLiteral("width=\"%1\" height=\"%2\"")
                                .arg(image.width())
                                .arg(image.height())
                                .toUtf8();
    return faceFromSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                       + size + "><image " + size + " xlink:href=\"data:image/png;base64,"
                       + png.toBase64() + "\"/></svg>");
}

QImage builtinImage(const QString &name, int size)
{
    // Loads a built-in face by prefixing "builtin:" to the name, with white and black colour
    // strings, and renders it square at size × size.
    const auto face = loadFace(QStringLiteral("builtin:") + name, QStringLiteral("#ffffff"),
                               QStringLiteral("#000000"), false);
    return renderFaceImage(*face, size, size);
}

// Noise with every kind of alpha, including many fully opaque and fully
// transparent runs, to exercise every path of the pixel loops.
QImage noise(int width, int height, quint32 seed)
{
    // Seeded, so each data row gets the same image on every run.
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QRgb pixel = random.generate();
            // One draw in four forces the pixel opaque, one in four clears only its alpha (leaving
            // a transparent pixel with non-zero colour bytes), and the other half keep a random
            // alpha.
            switch (random.bounded(4)) {
            case 0:
                pixel |= 0xff000000;
                break;
            case 1:
                pixel &= 0x00ffffff;
                break;
            default:
                break;
            }
            // From the second column on, one pixel in three copies its left neighbour, which
            // builds runs of identical pixels. The extra draw happens only when x > 0, so the
            // random sequence depends on this order.
            if (x > 0 && random.bounded(3) == 0)
                pixel = image.pixel(x - 1, y);
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

// Straightforward versions of the measurements, one pixel at a time, as
// checks of the scan-line versions.
QRgb referenceRecolor(QRgb pixel, QColor wire, QColor face, int faceOpacity, int wireOpacity)
{
    // Tone is the brightest channel, scaled to o in [0, 1]. The colour blends from wire (o = 0) to
    // face (o = 1), and the alpha is multiplied by a factor blended the same way from the two
    // clamped opacities. Example: grey 128 with red face and blue wire gives o ≈ 0.502, so red =
    // round(0.502·255) = 128 and blue = round(0.498·255) = 127.
    const int tone = qMax(qMax(qRed(pixel), qGreen(pixel)), qBlue(pixel));
    const double o = tone / 255.0;
    const double t = 1 - o;
    const double factor =
        qBound(0, wireOpacity, 100) / 100.0 * t + qBound(0, faceOpacity, 100) / 100.0 * o;
    const auto mix = [&](int w, int f) { return int(std::round(t * w + o * f)); };
    return qRgba(mix(wire.red(), face.red()), mix(wire.green(), face.green()),
                 mix(wire.blue(), face.blue()),
                 qBound(0, int(std::round(qAlpha(pixel) * factor)), 255));
}

QRect referenceBounds(const QImage &image)
{
    // A pixel is visible only when its alpha exceeds 32. The box is the union of the 1×1 rects of
    // all visible pixels, so it is tight and inclusive.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 32)
                box |= QRect(x, y, 1, 1);
    // With nothing visible the whole image rect is returned; for a null image that is the empty
    // 0×0 rect.
    return box.isNull() ? image.rect() : box;
}

double referenceRadius(const QImage &image, QPointF centre)
{
    // Distance is measured from the centre to each visible pixel's integer coordinates, not to its
    // middle. Returns 0 when no pixel has alpha above 32.
    double radius = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 32)
                radius = qMax(radius, std::hypot(x - centre.x(), y - centre.y()));
    return radius;
}

// The luma threshold compared exactly: 0.299 r + 0.587 g + 0.114 b differs
// by more than 64 when 299 r + 587 g + 114 b differs by more than 64000.
double referenceDensity(const QImage &image)
{
    // With fewer than two rows or columns there are no neighbour pairs, so the result is 0 and the
    // divisor below never becomes zero.
    if (image.width() < 2 || image.height() < 2)
        return 0;
    // Luma is read from premultiplied values, so transparent pixels count as black and faint
    // pixels are dimmed. For example, white at alpha 64 reads as 64 in every channel, a step of
    // exactly 64000 from transparent black.
    const QImage pm = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto luma = [&](int x, int y) {
        const QRgb p = pm.pixel(x, y);
        return 299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p);
    };
    int count = 0;
    // Each step of the loop tests two pairs: the horizontal pair (x, y−1)–(x+1, y−1) and the
    // vertical pair (x, y−1)–(x, y). Pairs in the last row or in the last column never start a
    // comparison.
    for (int y = 1; y < pm.height(); ++y) {
        for (int x = 0; x < pm.width() - 1; ++x) {
            count += std::abs(luma(x + 1, y - 1) - luma(x, y - 1)) > 64000;
            count += std::abs(luma(x, y) - luma(x, y - 1)) > 64000;
        }
    }
    // Divides by the number of pairs tested. A 3×2 image has 2·2·1 = 4 pairs, so one white middle
    // column gives 2 edges and a density of 0.5.
    return double(count) / (2.0 * (pm.width() - 1) * (pm.height() - 1));
}

// Whether two doubles are the same bit for bit, with both spelt out when not.
QByteArray sameDouble(double actual, double expected)
{
    // Compares the raw bits because QCOMPARE on doubles is fuzzy. This also means 0.0 and -0.0
    // count as different. The message uses 17 significant digits, which is enough to show any
    // difference between two doubles.
    if (std::bit_cast<quint64>(actual) == std::bit_cast<quint64>(expected))
        return QByteArray();
    return QByteArray::number(actual, 'g', 17) + " instead of "
        + QByteArray::number(expected, 'g', 17);
}

bool reddish(QRgb pixel)
{
    // Red must exceed three times each of green and blue plus 40. For example, (200, 40, 40)
    // passes because 200 > 160.
    return qRed(pixel) > 3 * qGreen(pixel) + 40 && qRed(pixel) > 3 * qBlue(pixel) + 40;
}

bool dark(QRgb pixel)
{
    // Every channel must be below 60; alpha is not checked.
    return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

} // namespace

// Each private slot is a test function. A slot ending in _data supplies the rows that Qt Test runs
// its partner with.
class TestFaceLayers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function.
    void init() { failOnUnexpectedWarnings(); }

    void renderFace();
    void renderKeepsStraightAlpha();
    void renderStretches();
    void renderMatchesReference_data();
    void renderMatchesReference();
    void toneSplit_data();
    void toneSplit();
    void toneSplitOfOtherFormats();
    void toneSplitMatchesReference_data();
    void toneSplitMatchesReference();
    void visibility_data();
    void visibility();
    void bounds_data();
    void bounds();
    void radius_data();
    void radius();
    void density_data();
    void density();
    void measuresMatchReference_data();
    void measuresMatchReference();
    void nothingVisible_data();
    void nothingVisible();
    void recoloredSilver();
    void recoloredSpiral();
    void layersMatchSteps_data();
    void layersMatchSteps();
    void layersAtTheVisibleAlpha();
};

void TestFaceLayers::renderFace()
{
    // Empty reference and colour strings give the default face.
    const auto face = loadFace(QString(), QString(), QString(), false);
    const QImage image = renderFaceImage(*face, 100, 100);
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(100, 100));
    QCOMPARE(image.pixel(50, 50), 0xffffffffu); // white dial
    QCOMPARE(image.pixel(50, 10) & 0xffffffu, 0u); // black rim, radius 40
    QCOMPARE(qAlpha(image.pixel(50, 10)), 255);
    QCOMPARE(image.pixel(2, 2), 0u); // transparent corner
    // QRect from two QPoints is inclusive, so the visible box is 84 × 84 pixels.
    QCOMPARE(opaqueBounds(image), QRect(QPoint(8, 8), QPoint(91, 91)));
    // The rim's outer edge lies 41.5 from the dial centre; the pixel it
    // half covers is 42 from (50, 50) in pixel coordinates.
    const double radius = contentRadius(image, QPointF(50, 50));
    QVERIFY2(radius >= 42.0 && radius < 43.0, qPrintable(QString::number(radius)));
    // The rim makes some luma edges, but they are only a small share of all neighbour pairs.
    QVERIFY(edgeDensity(image) > 0);
    QVERIFY(edgeDensity(image) < 0.1);

    // Sizes below one pixel become one pixel.
    QCOMPARE(renderFaceImage(*face, 0, -5).size(), QSize(1, 1));
    QCOMPARE(renderFaceImage(*face, -1, 7).size(), QSize(1, 7));
}

void TestFaceLayers::renderKeepsStraightAlpha()
{
    // A half-transparent orange square of 10 × 10, drawn at 20 × 20, so the artwork is also scaled
    // up.
    const auto face =
        faceFromSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                    "<rect width=\"10\" height=\"10\" fill=\"#ff8000\" "
                    "fill-opacity=\"0.5\"/></svg>");
    const QImage image = renderFaceImage(*face, 20, 20);
    const QRgb pixel = image.pixel(10, 10);
    // Straight alpha keeps red at 255 and green near 128. A premultiplied result would show red
    // near 128 and green near 64.
    QVERIFY(qAbs(qAlpha(pixel) - 128) <= 1);
    QCOMPARE(qRed(pixel), 255);
    QVERIFY(qAbs(qGreen(pixel) - 128) <= 2);
    QCOMPARE(qBlue(pixel), 0);
}

void TestFaceLayers::renderStretches()
{
    // A square face rendered wide becomes an ellipse filling the image.
    const auto face = loadFace(QString(), QString(), QString(), false);
    const QImage image = renderFaceImage(*face, 200, 100);
    QCOMPARE(image.size(), QSize(200, 100));
    // The vertical extent matches renderFace at height 100, and the horizontal extent is about
    // doubled by the stretch to 200 wide.
    QCOMPARE(opaqueBounds(image), QRect(QPoint(17, 8), QPoint(182, 91)));
    QCOMPARE(image.pixel(100, 50), 0xffffffffu);
    // (30, 20) lies inside the bounding box but outside the ellipse, so it must be fully
    // transparent.
    QCOMPARE(image.pixel(30, 20), 0u);
}

void TestFaceLayers::renderMatchesReference_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QSize>("size");
    // The narrow and wide rows check that scaling which differs in x and y matches the reference
    // too.
    QTest::newRow("honeycomb") << QStringLiteral("builtin:honeycomb") << QSize(77, 77);
    QTest::newRow("spiral, narrow") << QStringLiteral("builtin:spiral") << QSize(13, 90);
    QTest::newRow("kaleidoscope, wide")
        << QStringLiteral("builtin:kaleidoscope:3") << QSize(101, 29);
}

void TestFaceLayers::renderMatchesReference()
{
    // The face painted premultiplied, then every pixel unpremultiplied.
    QFETCH(QString, reference);
    QFETCH(QSize, size);
    const auto face =
        loadFace(reference, QStringLiteral("#ffffff"), QStringLiteral("#000000"), false);
    // The expected image is painted premultiplied with the same antialiasing and smooth-pixmap
    // hints, starting from transparent.
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        face->renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // For this format, pixel() and setPixel() read and write the raw stored value. The loop
    // therefore overwrites each premultiplied pixel in place with its straight value.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            expected.setPixel(x, y, qUnpremultiply(expected.pixel(x, y)));
    // Relabels the buffer as straight ARGB32 without converting it; a real conversion would
    // unpremultiply the pixels a second time.
    expected.reinterpretAsFormat(QImage::Format_ARGB32);
    // Requires the rendered face to equal the painted-then-unpremultiplied image exactly, not just
    // approximately.
    QCOMPARE(renderFaceImage(*face, size.width(), size.height()), expected);
}

void TestFaceLayers::toneSplit_data()
{
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<QString>("faceColor");
    QTest::addColumn<QString>("wireColor");
    QTest::addColumn<int>("faceOpacity");
    QTest::addColumn<int>("wireOpacity");
    QTest::addColumn<QRgb>("expected");
    const QString red = QStringLiteral("#ff0000");
    const QString blue = QStringLiteral("#0000ff");
    QTest::newRow("white takes the face colour")
        << 0xffffffffu << red << blue << 100 << 100 << 0xffff0000u;
    QTest::newRow("black takes the wire colour")
        << 0xff000000u << red << blue << 100 << 100 << 0xff0000ffu;
    // Worked in referenceRecolor: tone 128 blends to 0x80 red and 0x7f blue, at full alpha.
    QTest::newRow("grey 128 blends") << 0xff808080u << red << blue << 100 << 100 << 0xff80007fu;
    QTest::newRow("tone is the brightest channel")
        << 0xff008000u << red << blue << 100 << 100 << 0xff80007fu;
    QTest::newRow("face opacity 0 hides white")
        << 0xffffffffu << red << blue << 0 << 100 << 0x00ff0000u;
    QTest::newRow("face opacity 0 keeps black")
        << 0xff000000u << red << blue << 0 << 100 << 0xff0000ffu;
    // With face opacity 0 the alpha factor is 1·(1 − 0.502), so 255 becomes 127 (0x7f), while the
    // colour blend is unchanged.
    QTest::newRow("face opacity 0, grey") << 0xff808080u << red << blue << 0 << 100 << 0x7f80007fu;
    QTest::newRow("wire opacity 40") << 0xff000000u << red << blue << 100 << 40 << 0x660000ffu;
    QTest::newRow("opacity 150 is 100") << 0xffffffffu << red << blue << 150 << 100 << 0xffff0000u;
    // Opacity −20 clamps to 0, so black keeps the blue wire colour at alpha 0.
    QTest::newRow("opacity -20 is 0") << 0xff000000u << red << blue << 100 << -20 << 0x000000ffu;
    QTest::newRow("source alpha carries")
        << 0x80ffffffu << red << blue << 100 << 100 << 0x80ff0000u;
    QTest::newRow("source alpha times opacity")
        << 0x80ffffffu << red << blue << 50 << 100 << 0x40ff0000u;
    QTest::newRow("opaque, half rounds up")
        << 0xffffffffu << red << blue << 50 << 100 << 0x80ff0000u;
    // Alpha 0x33 = 51 halved is 25.5, which rounds up to 26 (0x1a).
    QTest::newRow("half rounds up") << 0x33ffffffu << red << blue << 50 << 100 << 0x1aff0000u;
    // Tone 0 still picks the wire colour, and alpha 0 times any factor stays 0.
    QTest::newRow("transparent stays transparent")
        << 0x00000000u << red << blue << 100 << 100 << 0x000000ffu;
    // The rows expect an unparsable wire colour to act as black, and an empty face colour to act
    // as white.
    QTest::newRow("invalid wire is black")
        << 0xff000000u << red << QStringLiteral("nonsense") << 100 << 100 << 0xff000000u;
    QTest::newRow("empty face is white")
        << 0xffffffffu << QString() << blue << 100 << 100 << 0xffffffffu;
    QTest::newRow("named colours parse")
        << 0xffffffffu << QStringLiteral("lime") << blue << 100 << 100 << 0xff00ff00u;
}

void TestFaceLayers::toneSplit()
{
    QFETCH(QRgb, pixel);
    QFETCH(QString, faceColor);
    QFETCH(QString, wireColor);
    QFETCH(int, faceOpacity);
    QFETCH(int, wireOpacity);
    QFETCH(QRgb, expected);
    // A 3 × 2 image, so several pixels per row and more than one row go through the recolouring.
    const QImage result =
        recolorByTone(solid(3, 2, pixel), wireColor, faceColor, faceOpacity, wireOpacity);
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(result.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(QString::number(result.pixel(x, y), 16), QString::number(expected, 16));
}

void TestFaceLayers::toneSplitOfOtherFormats()
{
    // A premultiplied pixel is read by its straight colour: half-transparent
    // white stays white in tone.
    QImage premultiplied(2, 2, QImage::Format_ARGB32_Premultiplied);
    // Stored premultiplied, grey 128 at alpha 128 is straight white at half alpha, so its tone is
    // 255.
    premultiplied.fill(qRgba(128, 128, 128, 128));
    const QImage result = recolorByTone(premultiplied, QStringLiteral("#0000ff"),
                                        QStringLiteral("#ff0000"), 100, 100);
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    // Tone 255 selects the red face colour, and the source alpha of 128 carries through.
    QCOMPARE(result.pixel(1, 1), 0x80ff0000u);

    // RGB32 has no alpha channel, so black reads as opaque and takes the blue wire colour at alpha
    // 255.
    QImage rgb(2, 2, QImage::Format_RGB32);
    rgb.fill(Qt::black);
    QCOMPARE(recolorByTone(rgb, QStringLiteral("#0000ff"), QStringLiteral("#ff0000"), 100, 100)
                 .pixel(0, 0),
             0xff0000ffu);

    // A null image yields a null result, not an empty image of some size.
    QVERIFY(recolorByTone(QImage(), QStringLiteral("#000000"), QStringLiteral("#ffffff"), 100, 100)
                .isNull());
}

void TestFaceLayers::toneSplitMatchesReference_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QString>("faceColor");
    QTest::addColumn<QString>("wireColor");
    QTest::addColumn<int>("faceOpacity");
    QTest::addColumn<int>("wireOpacity");
    // Noise with uneven opacities and two built-in faces, one with a dark face on a light wire at
    // low opacity.
    QTest::newRow("noise") << noise(61, 37, 1) << QStringLiteral("#3aa0d8")
                           << QStringLiteral("#0b0d14") << 73 << 41;
    QTest::newRow("honeycomb") << builtinImage(QStringLiteral("honeycomb"), 97)
                               << QStringLiteral("#ffc94d") << QStringLiteral("#000000") << 100
                               << 100;
    QTest::newRow("spiral, smoked")
        << builtinImage(QStringLiteral("spiral"), 83) << QStringLiteral("#000000")
        << QStringLiteral("#c4c4c4") << 26 << 26;
}

void TestFaceLayers::toneSplitMatchesReference()
{
    QFETCH(QImage, image);
    QFETCH(QString, faceColor);
    QFETCH(QString, wireColor);
    QFETCH(int, faceOpacity);
    QFETCH(int, wireOpacity);
    const QImage result = recolorByTone(image, wireColor, faceColor, faceOpacity, wireOpacity);
    // The reference gets parsed QColor values, while recolorByTone receives the original strings.
    const QColor face = QColor::fromString(faceColor);
    const QColor wire = QColor::fromString(wireColor);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb expected =
                referenceRecolor(image.pixel(x, y), wire, face, faceOpacity, wireOpacity);
            // Stops at the first mismatch and reports its coordinates and both values in 8-digit
            // hex.
            if (result.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("at %1,%2: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(result.pixel(x, y), 8, 16)
                                     .arg(expected, 8, 16)));
        }
    }
}

void TestFaceLayers::visibility_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("visible");
    // The visibility threshold is alpha > 32, so 32 is the largest invisible value and 33 the
    // smallest visible one.
    QTest::newRow("32") << 32 << false;
    QTest::newRow("33") << 33 << true;
    QTest::newRow("255") << 255 << true;
    QTest::newRow("0") << 0 << false;
}

void TestFaceLayers::visibility()
{
    QFETCH(int, alpha);
    QFETCH(bool, visible);
    // Converting to premultiplied keeps the alpha, so both formats must give the same box and
    // radius.
    for (const auto format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image =
            dots(6, 5, {QPoint(4, 1)}, qRgba(255, 255, 255, alpha)).convertToFormat(format);
        // From (1, 5) to the dot at (4, 1) is a 3-4-5 triangle, giving 5. With nothing visible,
        // the box is the whole 6 × 5 image and the radius is 0.
        QCOMPARE(opaqueBounds(image), visible ? QRect(4, 1, 1, 1) : QRect(0, 0, 6, 5));
        QCOMPARE(contentRadius(image, QPointF(1, 5)), visible ? 5.0 : 0.0);
    }
}

void TestFaceLayers::bounds_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("one pixel") << dots(9, 7, {QPoint(3, 2)}) << QRect(3, 2, 1, 1);
    QTest::newRow("corners") << dots(9, 7, {QPoint(0, 6), QPoint(8, 0)}) << QRect(0, 0, 9, 7);
    // The left edge comes from row 3 and the right edge from row 5, so scanning stops early at no
    // row.
    QTest::newRow("widest row is not the first")
        << dots(9, 7, {QPoint(4, 1), QPoint(1, 3), QPoint(7, 5), QPoint(5, 6)})
        << QRect(QPoint(1, 1), QPoint(7, 6));
    // Row 4's lone pixel at x = 2 extends the left edge beyond row 1's pair.
    QTest::newRow("lone pixel left of a row")
        << dots(9, 7, {QPoint(3, 1), QPoint(6, 1), QPoint(2, 4)})
        << QRect(QPoint(2, 1), QPoint(6, 4));
    QTest::newRow("1x1 visible") << solid(1, 1, 0xff000000) << QRect(0, 0, 1, 1);
    // A transparent 1 × 1 image falls back to its whole rect, which here equals the visible box of
    // the opaque case.
    QTest::newRow("1x1 transparent") << solid(1, 1, 0) << QRect(0, 0, 1, 1);
    QTest::newRow("single column") << dots(1, 9, {QPoint(0, 3), QPoint(0, 5)}) << QRect(0, 3, 1, 3);
    // The RGB32 pixels are left uninitialised, but that format always reads as opaque, so the
    // whole image is visible.
    QTest::newRow("opaque format") << QImage(5, 4, QImage::Format_RGB32) << QRect(0, 0, 5, 4);
    QTest::newRow("null image") << QImage() << QRect(0, 0, 0, 0);
}

void TestFaceLayers::bounds()
{
    QFETCH(QImage, image);
    QTEST(opaqueBounds(image), "expected");
}

void TestFaceLayers::radius_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("expected");
    QTest::newRow("3-4-5") << dots(8, 8, {QPoint(3, 4)}) << QPointF(0, 0) << 5.0;
    // From (4, 1), the pixel at (1, 1) is 3 away and the one at (9, 1) is 5 away, so the farther
    // end of the row must win.
    QTest::newRow("far end of a row")
        << dots(10, 3, {QPoint(1, 1), QPoint(9, 1)}) << QPointF(4, 1) << 5.0;
    // hypot(1.5, 2.0) = 2.5.
    QTest::newRow("fractional centre") << dots(4, 4, {QPoint(0, 0)}) << QPointF(1.5, 2.0) << 2.5;
    // Distances from (−3, 0) are hypot(7, 4) for (4, 4) and 5 for (0, 4).
    QTest::newRow("centre outside the image")
        << dots(5, 5, {QPoint(4, 4), QPoint(0, 4)}) << QPointF(-3, 0) << std::hypot(7.0, 4.0);
    QTest::newRow("1x1 at its centre") << solid(1, 1, 0xffffffff) << QPointF(0, 0) << 0.0;
    // 0x20 is alpha 32, at the threshold, so nothing is visible and the radius is 0.
    QTest::newRow("transparent") << solid(6, 6, 0x20ffffff) << QPointF(3, 3) << 0.0;
}

void TestFaceLayers::radius()
{
    QFETCH(QImage, image);
    QFETCH(QPointF, centre);
    QFETCH(double, expected);
    QCOMPARE(contentRadius(image, centre), expected);
}

void TestFaceLayers::density_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<double>("expected");
    const QRgb black = 0xff000000;
    const QRgb white = 0xffffffff;
    QImage corner = solid(2, 2, black);
    corner.setPixel(0, 0, white);
    // In a 2 × 2 image there is one horizontal and one vertical pair, both starting at (0, 0), so
    // a white (0, 0) makes both edges: 2/2 = 1.0.
    QTest::newRow("white corner: both pairs") << corner << 1.0;
    QImage stripe = solid(3, 2, black);
    stripe.setPixel(1, 0, white);
    stripe.setPixel(1, 1, white);
    QTest::newRow("vertical stripe") << stripe << 0.5;
    QImage lastCorner = solid(2, 2, black);
    lastCorner.setPixel(1, 1, white);
    QTest::newRow("last pixel is never a first") << lastCorner << 0.0;
    QImage step64 = solid(2, 2, qRgb(100, 100, 100));
    step64.setPixel(1, 0, qRgb(164, 164, 164));
    // 64 · (299 + 587 + 114) = 64000, which is not above the threshold; 65 gives 65000, which is.
    QTest::newRow("a step of 64 is not an edge") << step64 << 0.0;
    QImage step65 = solid(2, 2, qRgb(100, 100, 100));
    step65.setPixel(1, 0, qRgb(165, 165, 165));
    QTest::newRow("a step of 65 is") << step65 << 0.5;
    QImage greenStep = solid(2, 2, black);
    greenStep.setPixel(0, 1, qRgb(0, 110, 0)); // luma 64.57
    // 110 · 587 = 64570 > 64000, so only the vertical pair counts: 1/2.
    QTest::newRow("green weighs 0.587") << greenStep << 0.5;
    QImage faint = solid(2, 2, 0);
    faint.setPixel(1, 0, qRgba(255, 255, 255, 64)); // premultiplied: 64
    // White at alpha 64 premultiplies to 64 per channel, exactly the 64000 step. At alpha 66 it
    // reads as 66, which is an edge.
    QTest::newRow("premultiplied 64 is not an edge") << faint << 0.0;
    faint.setPixel(1, 0, qRgba(255, 255, 255, 66)); // premultiplied: 66
    QTest::newRow("premultiplied 66 is") << faint << 0.5;
    QTest::newRow("1x1") << solid(1, 1, white) << 0.0;
    // One row or one column has no pairs, so the density is 0 however the pixels look.
    QTest::newRow("one row") << dots(9, 1, {QPoint(2, 0), QPoint(5, 0)}) << 0.0;
    QTest::newRow("one column") << dots(1, 9, {QPoint(0, 2)}) << 0.0;
    QTest::newRow("transparent") << solid(7, 5, 0) << 0.0;
    QImage checker(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? white : black);
    // Every neighbour pair differs from black to white, so every tested pair is an edge.
    QTest::newRow("checkerboard") << checker << 1.0;
    QTest::newRow("checkerboard, RGB32") << checker.convertToFormat(QImage::Format_RGB32) << 1.0;
}

void TestFaceLayers::density()
{
    QFETCH(QImage, image);
    QTEST(edgeDensity(image), "expected");
}

void TestFaceLayers::measuresMatchReference_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QPointF>("centre");
    QTest::newRow("noise") << noise(53, 41, 7) << QPointF(26.5, 20.5);
    QImage sparse = solid(64, 48, 0);
    QRandomGenerator random(11);
    for (int i = 0; i < 40; ++i)
        sparse.setPixel(random.bounded(64), random.bounded(48),
                        qRgba(200, 10, 10, 20 + random.bounded(40)));
    QTest::newRow("sparse") << sparse << QPointF(10, 40);
    QTest::newRow("honeycomb") << builtinImage(QStringLiteral("honeycomb"), 90) << QPointF(45, 45);
    // 152 at alpha 229 is 136.502 premultiplied; QImage's rounding gives 136,
    // 64 above the grey beside it (no edge), where 137 would be an edge.
    QImage rounding = solid(2, 2, qRgb(72, 72, 72));
    rounding.setPixel(0, 0, qRgba(152, 152, 152, 229));
    QTest::newRow("premultiplied rounding") << rounding << QPointF(0, 0);
    QTest::newRow("silver, recoloured")
        << recolorByTone(builtinImage(QStringLiteral("silver"), 131), QStringLiteral("#000000"),
                         QStringLiteral("#ffffff"), 100, 100)
        << QPointF(65.5, 65.5);
    // An off-centre point, so the radius is measured to a far corner.
    QTest::newRow("kaleidoscope") << recolorByTone(
        builtinImage(QStringLiteral("kaleidoscope:77"), 75), QStringLiteral("#000000"),
        QStringLiteral("#ffffff"), 100, 100)
                                  << QPointF(30, 50);
}

void TestFaceLayers::measuresMatchReference()
{
    QFETCH(QImage, image);
    QFETCH(QPointF, centre);
    // Each scan-line measurement must equal the per-pixel reference exactly.
    QCOMPARE(opaqueBounds(image), referenceBounds(image));
    QCOMPARE(contentRadius(image, centre), referenceRadius(image, centre));
    QCOMPARE(edgeDensity(image), referenceDensity(image));
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // referenceDensity premultiplies its input itself, so an already premultiplied copy must give
    // the same density and box as the straight image.
    QCOMPARE(edgeDensity(premultiplied), referenceDensity(image));
    QCOMPARE(opaqueBounds(premultiplied), referenceBounds(image));
}

void TestFaceLayers::nothingVisible_data()
{
    QTest::addColumn<QString>("reference");
    QTest::newRow("empty artwork") << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                     "width=\"10\" height=\"10\"></svg>");
    // White at opacity 0.1 renders with an alpha of about 26, below the visibility threshold of
    // 32.
    QTest::newRow("faint artwork") << QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
        "<rect width=\"10\" height=\"10\" fill=\"#ffffff\" fill-opacity=\"0.1\"/></svg>");
}

void TestFaceLayers::nothingVisible()
{
    QFETCH(QString, reference);
    const auto face = faceFromSvg(reference.toUtf8());
    const QImage image = renderFaceImage(*face, 30, 20);
    // With nothing visible the box is the whole 30 × 20 image, the radius is 0, and a uniform
    // image has no edges.
    QCOMPARE(opaqueBounds(image), QRect(0, 0, 30, 20));
    QCOMPARE(contentRadius(image, QPointF(15, 10)), 0.0);
    QCOMPARE(edgeDensity(image), 0.0);
}

void TestFaceLayers::recoloredSilver()
{
    // Light at the top left, dark at the bottom right, dark rim.
    const QImage image =
        recolorByTone(builtinImage(QStringLiteral("silver"), 200), QStringLiteral("#000000"),
                      QStringLiteral("#ff0000"), 100, 100);
    const QRgb topLeft = image.pixel(50, 50);
    const QRgb bottomRight = image.pixel(150, 150);
    QVERIFY(reddish(topLeft));
    QVERIFY(qRed(topLeft) > 190);
    QVERIFY(reddish(bottomRight));
    QVERIFY(qRed(bottomRight) < qRed(topLeft) - 60);
    QVERIFY(qRed(image.pixel(100, 100)) < qRed(topLeft));
    QVERIFY(qRed(image.pixel(100, 100)) > qRed(bottomRight));
    for (const QPoint rim :
         {QPoint(100, 20), QPoint(20, 100), QPoint(180, 100), QPoint(100, 180)}) {
        // The rim points lie 80 from the centre of the 200-pixel image, on the four axes, and must
        // be both dark and opaque.
        QVERIFY(dark(image.pixel(rim)));
        QCOMPARE(qAlpha(image.pixel(rim)), 255);
    }
    QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
}

void TestFaceLayers::recoloredSpiral()
{
    // A red disc crossed by a dark band, and a dark rim.
    const QImage image =
        recolorByTone(builtinImage(QStringLiteral("spiral"), 400), QStringLiteral("#000000"),
                      QStringLiteral("#ff0000"), 100, 100);
    for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
        // wasDark starts true and wasRed false, so a ray that starts dark adds no dark run, while
        // one that starts red adds a red run.
        int redRuns = 0, darkRuns = 0;
        bool wasDark = true, wasRed = false;
        for (int r = 10; r < 150; ++r) {
            const double radians = qDegreesToRadians(angle);
            // Samples the ray from radius 10 to 149 around the image centre (200, 200), rounding
            // to the nearest pixel.
            const QRgb pixel = image.pixel(qRound(200 + r * std::cos(radians)),
                                           qRound(200 + r * std::sin(radians)));
            QCOMPARE(qAlpha(pixel), 255);
            // Bright red and dark are judged separately; pixels in between belong to neither run.
            const bool isRed = reddish(pixel) && qRed(pixel) > 200;
            const bool isDark = dark(pixel);
            redRuns += isRed && !wasRed;
            darkRuns += isDark && !wasDark;
            wasRed = isRed;
            wasDark = isDark;
        }
        // Along any ray from near the centre to the rim the band is crossed
        // at least four times.
        QVERIFY2(redRuns >= 4, qPrintable(QString::number(redRuns)));
        QVERIFY2(darkRuns >= 4, qPrintable(QString::number(darkRuns)));
    }
    // The rim points lie 160 from the centre on the four axes.
    for (const QPoint rim : {QPoint(200, 40), QPoint(40, 200), QPoint(360, 200), QPoint(200, 360)})
        QVERIFY(dark(image.pixel(rim)));
    QCOMPARE(qAlpha(image.pixel(10, 10)), 0);
}

void TestFaceLayers::layersMatchSteps_data()
{
    QTest::addColumn<QString>("reference"); // for loadFace, unless an image is given
    QTest::addColumn<QImage>("artwork"); // drawn at its own size
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("pivot"); // in fractions of the size
    QTest::addColumn<bool>("recolor");
    QTest::addColumn<int>("faceOpacity");
    QTest::addColumn<int>("wireOpacity");

    const QList<QPair<const char *, QString>> builtins = {
        {"default", QString()},
        {"icon", QStringLiteral("builtin:icon")},
        {"silver", QStringLiteral("builtin:silver")},
        {"honeycomb", QStringLiteral("builtin:honeycomb")},
        {"spiral", QStringLiteral("builtin:spiral")},
        {"kaleidoscope", QStringLiteral("builtin:kaleidoscope:5")},
    };
    // 6 faces × 6 sizes × 2 recolour flags = 72 rows, including 1 × 1, one-row, one-column and
    // non-square sizes.
    for (const auto &[name, reference] : builtins) {
        for (const QSize size : {QSize(1, 1), QSize(2, 1), QSize(1, 3), QSize(37, 53),
                                 QSize(200, 200), QSize(251, 90)}) {
            for (const bool recolor : {true, false}) {
                QTest::addRow("%s %dx%d%s", name, size.width(), size.height(),
                              recolor ? ", recoloured" : "")
                    << reference << QImage() << size << QPointF(0.5, 0.5) << recolor << 90 << 100;
            }
        }
    }

    const QImage rough = noise(61, 37, 3);
    QTest::newRow("noise") << QString() << rough << rough.size() << QPointF(0.5, 0.5) << false
                           << 100 << 100;
    QTest::newRow("noise, recoloured, odd opacities")
        << QString() << rough << rough.size() << QPointF(0.2, 0.9) << true << 37 << 71;
    // Drawn 61 × 37 but laid out 65 × 50, so the artwork is scaled unevenly before measuring.
    QTest::newRow("noise, stretched 65 wide, recoloured")
        << QString() << rough << QSize(65, 50) << QPointF(0.5, 0.5) << true << 100 << 0;
    const QImage wordWide = noise(64, 20, 4);
    QTest::newRow("noise, 64 wide, recoloured")
        << QString() << wordWide << wordWide.size() << QPointF(0.5, 0.5) << true << 55 << 80;
    // The pivot becomes (−20, 80), outside the image, and both opacities fall outside 0–100.
    QTest::newRow("noise, pivot outside, opacities out of range")
        << QString() << noise(40, 40, 9) << QSize(40, 40) << QPointF(-0.5, 2.0) << true << 150
        << -20;
    QImage sparse(70, 30, QImage::Format_ARGB32);
    sparse.fill(0);
    QRandomGenerator random(5);
    // Alphas from 1 to 254 put faint dots on both sides of the visibility threshold.
    for (int i = 0; i < 25; ++i)
        sparse.setPixel(random.bounded(70), random.bounded(30),
                        qRgba(random.bounded(256), random.bounded(256), random.bounded(256),
                              1 + random.bounded(254)));
    QTest::newRow("sparse faint dots")
        << QString() << sparse << sparse.size() << QPointF(0.3, 0.3) << false << 100 << 100;
    QTest::newRow("sparse faint dots, recoloured")
        << QString() << sparse << sparse.size() << QPointF(0.3, 0.3) << true << 64 << 12;
    // "none" builds a ClockFace with no renderer at all.
    QTest::newRow("no artwork") << QStringLiteral("none") << QImage() << QSize(9, 6)
                                << QPointF(0.5, 0.5) << true << 100 << 100;
}

void TestFaceLayers::layersMatchSteps()
{
    // One pass gives exactly what the separate functions give one after
    // the other, to the last bit.
    QFETCH(QString, reference);
    QFETCH(QImage, artwork);
    QFETCH(QSize, size);
    QFETCH(QPointF, pivot);
    QFETCH(bool, recolor);
    QFETCH(int, faceOpacity);
    QFETCH(int, wireOpacity);
    std::unique_ptr<ClockFace> face;
    // Image rows are wrapped with faceFromImage; other rows load by reference, except "none".
    if (!artwork.isNull())
        face = faceFromImage(artwork);
    else if (reference == QLatin1String("none"))
        face = std::make_unique<ClockFace>();
    else
        face = loadFace(reference, QStringLiteral("#ffffff"), QStringLiteral("#000000"), false);
    // The pivot is given as a fraction of the size. For example, (0.2, 0.9) on 61 × 37 becomes
    // (12.2, 33.3).
    const QPointF centre(pivot.x() * size.width(), pivot.y() * size.height());
    const FaceLayerColors colors {QStringLiteral("#0b0d14"), QStringLiteral("#3aa0d8"), faceOpacity,
                                  wireOpacity};

    // A null colour pointer asks for no recolouring; the layers must then show the plain render.
    const FaceLayers layers =
        buildFaceLayers(*face, size.width(), size.height(), centre, recolor ? &colors : nullptr);

    const QImage image = renderFaceImage(*face, size.width(), size.height());
    const QImage shown = recolor ? recolorByTone(image, colors.wireColor, colors.faceColor,
                                                 colors.faceOpacity, colors.wireOpacity)
                                 : image;
    QCOMPARE(layers.image.format(), QImage::Format_ARGB32);
    // Bounds and radius are checked against the un-recoloured image, while density is checked
    // against the shown one.
    QCOMPARE(layers.image, image);
    QCOMPARE(layers.bounds, opaqueBounds(image));
    // Exact bit comparison, because QCOMPARE would accept doubles that differ in their last bits.
    QVERIFY2(sameDouble(layers.radius, contentRadius(image, centre)).isEmpty(),
             sameDouble(layers.radius, contentRadius(image, centre)).constData());
    QCOMPARE(layers.shown.format(), QImage::Format_ARGB32);
    QCOMPARE(layers.shown, shown);
    QVERIFY2(sameDouble(layers.density, edgeDensity(shown)).isEmpty(),
             sameDouble(layers.density, edgeDensity(shown)).constData());
}

void TestFaceLayers::layersAtTheVisibleAlpha()
{
    // Alpha 33 inside, alpha 32 farther out on every side: only the 33s
    // count for the box and the radius.
    QImage artwork(12, 10, QImage::Format_ARGB32);
    artwork.fill(0);
    // Alpha 32 at points that would widen the box on every side.
    for (const QPoint point : {QPoint(0, 5), QPoint(11, 2), QPoint(6, 0), QPoint(3, 9)})
        artwork.setPixel(point, qRgba(255, 255, 255, 32));
    for (const QPoint point : {QPoint(2, 3), QPoint(8, 6), QPoint(5, 2)})
        artwork.setPixel(point, qRgba(255, 255, 255, 33));
    const auto face = faceFromImage(artwork);
    const QImage image = renderFaceImage(*face, 12, 10);
    // These checks confirm that the PNG round trip and rendering keep the alphas 32 and 33
    // exactly, so the box checks below really test the threshold.
    QCOMPARE(qAlpha(image.pixel(0, 5)), 32);
    QCOMPARE(qAlpha(image.pixel(2, 3)), 33);

    const FaceLayerColors colors {QStringLiteral("#000000"), QStringLiteral("#ffffff"), 100, 100};
    // The result is checked both with recolouring and without; bounds and radius come from the
    // un-recoloured image, so they must not change.
    for (const FaceLayerColors *recolor :
         {&colors, static_cast<const FaceLayerColors *>(nullptr)}) {
        const FaceLayers layers = buildFaceLayers(*face, 12, 10, QPointF(6, 5), recolor);
        // Only the alpha-33 pixels (2, 3), (8, 6) and (5, 2) count, giving x from 2 to 8 and y
        // from 2 to 6.
        QCOMPARE(layers.bounds, QRect(QPoint(2, 2), QPoint(8, 6)));
        // From (6, 5), pixel (2, 3) is the farthest visible one, at hypot(4, 2).
        QCOMPARE(layers.radius, std::hypot(4.0, 2.0));
        QCOMPARE(layers.image, image);
    }
}

// Generates main for this test class; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(TestFaceLayers)
#include "tst_facelayers.moc"

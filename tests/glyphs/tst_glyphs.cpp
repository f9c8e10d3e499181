/*
 * Tests the glyph code through what callers use: the SVG text of each glyph, the pixmaps and
 * cached icons built from it, and how those icons choose a shade from the application palette when
 * they paint. Each test paints into a transparent image with paintedIcon or asks for a pixmap. It
 * then measures the result with the helpers of glyphimages.h: the box around the ink, the highest
 * alpha, and the single opaque colour. WindowColorScope changes the window colour for one test and
 * restores the palette afterwards, so no test leaves another a changed palette.
 */
#include "glyphimages.h"
#include "glyphs/glyphengine.h"
#include "glyphs/glyphs.h"
#include "testing.h"

#include <QSvgRenderer>
#include <QTest>

// Registering Glyph and Tint lets them be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(Glyph)
Q_DECLARE_METATYPE(Tint)

namespace {

// Greys on either side of the light/dark split: this one has lightness 239 and the dark one 42,
// while the boundary rows of tintShades_data put the split between 127 and 128.
const QColor kLightWindow(0xef, 0xef, 0xef);
const QColor kDarkWindow(0x2a, 0x2a, 0x2a);

} // namespace

class TestGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void everyGlyphDraws_data();
    void everyGlyphDraws();
    void iconsAreCached();
    void tintShades_data();
    void tintShades();
    void iconsFollowThePalette();
    void sizing_data();
    void sizing();
    void disabledIsFaded_data();
    void disabledIsFaded();
    void toggleIconStates();
    void glyphPixmapSizeAndColor_data();
    void glyphPixmapSizeAndColor();
    void badInputGivesNothing();
};

void TestGlyphs::everyGlyphDraws_data()
{
    QTest::addColumn<Glyph>("glyph");
    QTest::addColumn<int>("width");
    // The width column is the view box width each glyph's SVG must declare; every glyph is 512
    // high, so 448 or 320 marks a narrower glyph.
    QTest::newRow("Close") << Glyph::Close << 448;
    QTest::newRow("Save") << Glyph::Save << 448;
    QTest::newRow("Edit") << Glyph::Edit << 512;
    QTest::newRow("Add") << Glyph::Add << 448;
    QTest::newRow("Trash") << Glyph::Trash << 448;
    QTest::newRow("Gear") << Glyph::Gear << 512;
    QTest::newRow("Check") << Glyph::Check << 448;
    QTest::newRow("Box") << Glyph::Box << 448;
    QTest::newRow("List") << Glyph::List << 512;
    QTest::newRow("Reset") << Glyph::Reset << 512;
    QTest::newRow("Copy") << Glyph::Copy << 448;
    QTest::newRow("Grip") << Glyph::Grip << 320;
    QTest::newRow("Info") << Glyph::Info << 512;
    QTest::newRow("Mug") << Glyph::Mug << 512;
}

void TestGlyphs::everyGlyphDraws()
{
    QFETCH(Glyph, glyph);
    QFETCH(int, width);

    // The colour must appear in the path's fill as lowercase hex, which is the form the contains
    // check below expects.
    const QByteArray svg = glyphSvg(int(glyph), QColor(0x12, 0xab, 0x34));
    QVERIFY(svg.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "));
    QVERIFY(svg.contains(" 512\"><path fill=\"#12ab34\" d=\""));
    QVERIFY(svg.endsWith("\"/></svg>"));
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, width, 512));

    // The outline spans most of its view box one way or the other: no path was cut short.
    const QImage image = glyphPixmap(glyph, Qt::black, 64, 1).toImage();
    const QRect ink = inkBounds(image);
    QVERIFY2(std::max(ink.width(), ink.height()) >= 40, qPrintable(QString::number(ink.height())));
    // solidColor is invalid when the opaque pixels disagree, so this also shows that every fully
    // opaque pixel is black.
    QCOMPARE(solidColor(image), QColor(Qt::black));
}

void TestGlyphs::iconsAreCached()
{
    const QIcon trash = glyphIcon(Glyph::Trash, Tint::Red);
    // Equal cache keys mean the same icon comes back for the same glyph and tint, while a
    // different tint or a different glyph gives a different icon.
    QCOMPARE(glyphIcon(Glyph::Trash, Tint::Red).cacheKey(), trash.cacheKey());
    QVERIFY(glyphIcon(Glyph::Trash, Tint::Green).cacheKey() != trash.cacheKey());
    QVERIFY(glyphIcon(Glyph::Close, Tint::Red).cacheKey() != trash.cacheKey());
    QCOMPARE(toggleIcon(Tint::Neutral).cacheKey(), toggleIcon(Tint::Neutral).cacheKey());
    // A toggle is not the plain Box or Check icon.
    QVERIFY(toggleIcon(Tint::Neutral).cacheKey()
            != glyphIcon(Glyph::Box, Tint::Neutral).cacheKey());
    QVERIFY(toggleIcon(Tint::Neutral).cacheKey()
            != glyphIcon(Glyph::Check, Tint::Neutral).cacheKey());
    QVERIFY(!trash.isNull());
}

void TestGlyphs::tintShades_data()
{
    QTest::addColumn<Tint>("tint");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<bool>("dark");

    // The expected shade for each tint against a light window and against a dark one;
    // isDarkPalette must agree with the dark column.
    QTest::newRow("neutral light") << Tint::Neutral << kLightWindow << QColor("#424a53") << false;
    QTest::newRow("neutral dark") << Tint::Neutral << kDarkWindow << QColor("#dce0e4") << true;
    QTest::newRow("green light") << Tint::Green << kLightWindow << QColor("#2e7d32") << false;
    QTest::newRow("green dark") << Tint::Green << kDarkWindow << QColor("#66bb6a") << true;
    QTest::newRow("red light") << Tint::Red << kLightWindow << QColor("#c62828") << false;
    QTest::newRow("red dark") << Tint::Red << kDarkWindow << QColor("#ef5350") << true;
    QTest::newRow("amber light") << Tint::Amber << kLightWindow << QColor("#b07d00") << false;
    QTest::newRow("amber dark") << Tint::Amber << kDarkWindow << QColor("#f5c44c") << true;
    QTest::newRow("blue light") << Tint::Blue << kLightWindow << QColor("#266e9c") << false;
    QTest::newRow("blue dark") << Tint::Blue << kDarkWindow << QColor("#67aeda") << true;
    // A tint outside the named ones paints black, not a palette shade.
    QTest::newRow("unknown tint") << Tint(5) << kDarkWindow << QColor(Qt::black) << true;
    // Boundary rows: at this hue and saturation, lightness 128 counts as light and 127 as dark.
    QTest::newRow("lightness 128 is light")
        << Tint::Neutral << QColor::fromHsl(200, 40, 128) << QColor("#424a53") << false;
    QTest::newRow("lightness 127 is dark")
        << Tint::Neutral << QColor::fromHsl(200, 40, 127) << QColor("#dce0e4") << true;
}

void TestGlyphs::tintShades()
{
    QFETCH(Tint, tint);
    QFETCH(QColor, window);
    QFETCH(QColor, expected);
    QFETCH(bool, dark);

    // The scope has to stay alive until the icon has painted, because the shade is chosen at paint
    // time and not when glyphIcon builds the icon.
    const WindowColorScope scope(window);
    QCOMPARE(isDarkPalette(), dark);
    const QImage image =
        paintedIcon(glyphIcon(Glyph::Info, tint), QSize(48, 48), QRect(0, 0, 48, 48));
    QCOMPARE(solidColor(image), expected);
}

void TestGlyphs::iconsFollowThePalette()
{
    // One cached icon, painted before and after the palette turns dark.
    const QIcon icon = glyphIcon(Glyph::Gear, Tint::Neutral);
    const QImage before = paintedIcon(icon, QSize(32, 32), QRect(0, 0, 32, 32));
    QImage after;
    {
        const WindowColorScope scope(kDarkWindow);
        after = paintedIcon(icon, QSize(32, 32), QRect(0, 0, 32, 32));
    }
    QCOMPARE(solidColor(before), QColor("#424a53"));
    QCOMPARE(solidColor(after), QColor("#dce0e4"));
}

void TestGlyphs::sizing_data()
{
    QTest::addColumn<Glyph>("glyph");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("expected");

    // A 24 x 16 rectangle at (8, 7): the glyph box is 13.44 high, centred at (20, 15).
    // The round Info glyph fills its box: x 13.28..26.72, y 8.28..21.72.
    QTest::newRow("24 x 16, round")
        << Glyph::Info << QRect(8, 7, 24, 16) << QRect(QPoint(13, 8), QPoint(26, 21));
    // The same glyph box of 13.44 (0.84 of the shorter side, 16), centred at (16, 19), gives x
    // 9.28..22.72 and y 12.28..25.72. The ink bounds truncate these to 9..22 and 12..25.
    QTest::newRow("16 x 24, round")
        << Glyph::Info << QRect(8, 7, 16, 24) << QRect(QPoint(9, 12), QPoint(22, 25));
    // The narrow Grip (320 wide) is 8.4 wide; its outline spans y 32..480 of 512:
    // x 15.8..24.2, y 9.12..20.88.
    QTest::newRow("24 x 16, narrow")
        << Glyph::Grip << QRect(8, 7, 24, 16) << QRect(QPoint(15, 9), QPoint(24, 20));
}

void TestGlyphs::sizing()
{
    QFETCH(Glyph, glyph);
    QFETCH(QRect, rect);
    QFETCH(QRect, expected);

    // The 40 x 40 image has room for each rectangle, so any ink outside the expected box would
    // widen the compared bounds.
    const QImage image = paintedIcon(glyphIcon(glyph, Tint::Neutral), QSize(40, 40), rect);
    QCOMPARE(inkBounds(image), expected);
}

void TestGlyphs::disabledIsFaded_data()
{
    QTest::addColumn<qreal>("opacity");
    QTest::newRow("opaque painter") << 1.0;
    QTest::newRow("half-transparent painter") << 0.5;
}

void TestGlyphs::disabledIsFaded()
{
    QFETCH(qreal, opacity);

    const QIcon icon = glyphIcon(Glyph::Info, Tint::Blue);
    const QImage normal =
        paintedIcon(icon, QSize(32, 32), QRect(0, 0, 32, 32), QIcon::Normal, QIcon::Off, opacity);
    const QImage disabled =
        paintedIcon(icon, QSize(32, 32), QRect(0, 0, 32, 32), QIcon::Disabled, QIcon::Off, opacity);
    // A tolerance of 1 absorbs rounding in premultiplied alpha. At opacity 0.5, full ink is
    // qRound(127.5) = 128 and disabled ink is qRound(255 x 0.5 x 0.35 = 44.6) = 45, so the
    // disabled fade multiplies with the painter's opacity.
    QVERIFY(qAbs(maxAlpha(normal) - qRound(255 * opacity)) <= 1);
    QVERIFY2(qAbs(maxAlpha(disabled) - qRound(255 * opacity * 0.35)) <= 1,
             qPrintable(QString::number(maxAlpha(disabled))));
    // The painter's own opacity is left as it was found.
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setOpacity(opacity);
    // Painting in the Disabled mode is what could change the opacity, so it is this call that must
    // leave it unchanged.
    icon.paint(&painter, QRect(0, 0, 8, 8), Qt::AlignCenter, QIcon::Disabled);
    QCOMPARE(painter.opacity(), opacity);

    // Pixmaps asked of the icon are faded the same way.
    const QImage pixmap = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    // With no painter involved, the fade alone sets the peak: qRound(255 x 0.35 = 89.25) = 89.
    QVERIFY(qAbs(maxAlpha(pixmap) - qRound(255 * 0.35)) <= 1);
}

void TestGlyphs::toggleIconStates()
{
    const QIcon toggle = toggleIcon(Tint::Neutral);
    const QImage off = toggle.pixmap(QSize(64, 64), QIcon::Normal, QIcon::Off).toImage();
    const QImage on = toggle.pixmap(QSize(64, 64), QIcon::Normal, QIcon::On).toImage();
    // The middle square covers pixels 16..47 in both directions, well inside the glyph box of
    // 5.12..58.88 at 64 pixels.
    const QRect middle(16, 16, 32, 32);
    // Off is the hollow Box: its middle is clear, its edge is drawn.
    QVERIFY(inkBounds(off.copy(middle)).isNull());
    // Pixel (32, 10) is near the top of the glyph box, where the Box outline must be fully opaque.
    QCOMPARE(qAlpha(off.pixel(32, 10)), 255);
    // On is the Check, which runs through the middle.
    QCOMPARE(maxAlpha(on.copy(middle)), 255);
    // The toggle's two states must match the plain Check and Box icons pixel for pixel, even
    // though their cache keys differ.
    QCOMPARE(on, glyphIcon(Glyph::Check, Tint::Neutral).pixmap(QSize(64, 64)).toImage());
    QCOMPARE(off, glyphIcon(Glyph::Box, Tint::Neutral).pixmap(QSize(64, 64)).toImage());
}

void TestGlyphs::glyphPixmapSizeAndColor_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<qreal>("expectedRatio");
    // size is the requested side, pixels the side of the pixmap in device pixels, and
    // expectedRatio the device pixel ratio the pixmap must report.
    QTest::newRow("18 at 1") << 18 << 1.0 << 18 << 1.0;
    QTest::newRow("18 at 2") << 18 << 2.0 << 36 << 2.0;
    QTest::newRow("18 at 1.25") << 18 << 1.25 << 23 << 1.25; // 22.5 rounds up
    // A ratio of zero or below is treated as 1, so the side stays at the requested size.
    QTest::newRow("ratio 0 counts as 1") << 18 << 0.0 << 18 << 1.0;
    QTest::newRow("negative ratio counts as 1") << 18 << -2.0 << 18 << 1.0;
    // 1 x 0.4 gives a side of 1 pixel, and the requested ratio is kept.
    QTest::newRow("tiny") << 1 << 0.4 << 1 << 0.4;
}

void TestGlyphs::glyphPixmapSizeAndColor()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    QFETCH(int, pixels);
    QFETCH(qreal, expectedRatio);

    const QColor amber(255, 204, 0);
    const QPixmap pixmap = glyphPixmap(Glyph::Mug, amber, size, ratio);
    QCOMPARE(pixmap.size(), QSize(pixels, pixels));
    QCOMPARE(pixmap.devicePixelRatio(), expectedRatio);
    // Below 10 pixels there is too little ink for the colour and margin checks to mean anything.
    if (pixels < 10)
        return;
    const QImage image = pixmap.toImage();
    QCOMPARE(solidColor(image), amber);
    // The mug fills its whole 512 x 512 box, so it spans 0.84 of the side, centred.
    const QRect ink = inkBounds(image);
    // The 0.16 left over from a span of 0.84 is split between the two sides; for example, at 36
    // pixels the margin is 2.88, so the ink should run from pixel 2 to pixel 33, give or take 1.
    const qreal margin = pixels * 0.08;
    QVERIFY(qAbs(ink.left() - int(margin)) <= 1);
    QVERIFY(qAbs(ink.top() - int(margin)) <= 1);
    QVERIFY(qAbs((pixels - 1 - ink.right()) - int(margin)) <= 1);
    QVERIFY(qAbs((pixels - 1 - ink.bottom()) - int(margin)) <= 1);
}

void TestGlyphs::badInputGivesNothing()
{
    // Glyph numbers out of range on either side, and a size of zero or less, each give a null
    // pixmap; glyphSvg likewise gives no text for an unknown glyph.
    QVERIFY(glyphPixmap(Glyph(14), Qt::black, 18, 1).isNull());
    QVERIFY(glyphPixmap(Glyph(-1), Qt::black, 18, 1).isNull());
    QVERIFY(glyphPixmap(Glyph::Mug, Qt::black, 0, 1).isNull());
    QVERIFY(glyphPixmap(Glyph::Mug, Qt::black, -3, 2).isNull());
    QVERIFY(glyphSvg(14, Qt::black).isEmpty());

    // Driving the engine directly shows that a zero or negative width or height gives a null
    // pixmap, while the same engine still draws at 16 x 16.
    GlyphEngine engine(int(Glyph::Info), int(Glyph::Info), int(Tint::Neutral));
    QVERIFY(engine.pixmap(QSize(0, 16), QIcon::Normal, QIcon::Off).isNull());
    QVERIFY(engine.pixmap(QSize(16, -1), QIcon::Normal, QIcon::Off).isNull());
    QVERIFY(!engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).isNull());

    // An icon of an unknown glyph draws nothing at all.
    const QImage unknown =
        paintedIcon(glyphIcon(Glyph(99), Tint::Neutral), QSize(16, 16), QRect(0, 0, 16, 16));
    QVERIFY(inkBounds(unknown).isNull());
    // A null painter or an empty rectangle is no harm either.
    engine.paint(nullptr, QRect(0, 0, 16, 16), QIcon::Normal, QIcon::Off);
    // An empty rectangle gives the icon nowhere to draw, so the image must stay fully transparent.
    const QImage empty = paintedIcon(glyphIcon(Glyph::Info, Tint::Neutral), QSize(16, 16), QRect());
    QVERIFY(inkBounds(empty).isNull());
}

QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"

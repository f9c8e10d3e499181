/*
 * Checks the chooser's geometry and colour helpers as plain functions, with no widgets. These
 * cover the wheel (point to hue and saturation, and the rendered image), the slider (x to value
 * and back), the swatch grid (colours, hit testing, keyboard moves), HSV that keeps a remembered
 * hue for colours without one, the hex field parser and the checkerboard tones. Most checks are
 * data-driven: a _data slot declares columns and rows, and its test fetches them and compares. Two
 * tests check helpers against each other: the wheel image against picking, and the slider knob
 * position against the value it maps to.
 */
#include "color/colormath.h"
#include "testing.h"

#include <QTest>

#include <cmath>

class TestColorMath : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void wheelPick_data();
    void wheelPick();
    void wheelImageAgreesWithPicking();
    void wheelImage_data();
    void wheelImage();
    void sliderValue_data();
    void sliderValue();
    void sliderKnobAndValueRoundTrip();
    void swatchColors_data();
    void swatchColors();
    void swatchColorsAreFoundBack();
    void swatchHit_data();
    void swatchHit();
    void swatchKeys_data();
    void swatchKeys();
    void hsvKeepingHue_data();
    void hsvKeepingHue();
    void hexField_data();
    void hexField();
    void checkerTones_data();
    void checkerTones();
};

void TestColorMath::wheelPick_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("picks");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation");

    // Hue is measured counter-clockwise from the right, with screen y pointing down, so the top
    // rim point (100, 2) is 90 degrees.
    const QSize square(200, 200);
    // Centre (100, 100), rim radius 98.
    QTest::newRow("centre") << square << QPoint(100, 100) << true << 0 << 0;
    QTest::newRow("rim right") << square << QPoint(198, 100) << true << 0 << 255;
    QTest::newRow("rim top") << square << QPoint(100, 2) << true << 90 << 255;
    QTest::newRow("rim left") << square << QPoint(2, 100) << true << 180 << 255;
    QTest::newRow("rim bottom") << square << QPoint(100, 198) << true << 270 << 255;
    // Points past the rim still pick, with saturation capped at 255.
    QTest::newRow("beyond the rim") << square << QPoint(300, 100) << true << 0 << 255;
    // For (0, 0), the offset from the centre is 100 left and 100 up, which gives 135 degrees.
    QTest::newRow("corner beyond the rim") << square << QPoint(0, 0) << true << 135 << 255;
    // (149, 100) is 49 of the 98 pixels out, so saturation is 255 × 0.5 = 127.5, rounded to 128.
    QTest::newRow("half way") << square << QPoint(149, 100) << true << 0 << 128;
    // Just below the x axis the angle is 359.4 degrees, truncated.
    QTest::newRow("just below 0 degrees") << square << QPoint(198, 101) << true << 359 << 255;
    // The radius comes from the shorter side. At 300 by 200 the centre is (150, 100) and the
    // radius is 98, so x = 248 is on the rim.
    QTest::newRow("wide widget") << QSize(300, 200) << QPoint(248, 100) << true << 0 << 255;
    QTest::newRow("tall widget") << QSize(200, 300) << QPoint(100, 52) << true << 90 << 255;
    // A 4 by 4 widget gives a radius of 2 - 2 = 0, so no point picks.
    QTest::newRow("no room") << QSize(4, 4) << QPoint(2, 2) << false << 0 << 0;
}

void TestColorMath::wheelPick()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, point);
    QFETCH(bool, picks);
    QFETCH(int, hue);
    QFETCH(int, saturation);

    const auto pick = wheelPickAt(point, size);
    QCOMPARE(pick.has_value(), picks);
    if (picks) {
        QCOMPARE(pick->hue, hue);
        QCOMPARE(pick->saturation, saturation);
    }
}

// What the wheel shows at a point is what a click there picks.
void TestColorMath::wheelImageAgreesWithPicking()
{
    const int side = 200;
    // Drawn at a ratio of 1 and full brightness, so image pixels and widget points match one to
    // one.
    const QImage image = ::wheelImage(side, 1, 255);
    for (const QPoint point : {QPoint(150, 60), QPoint(40, 90), QPoint(120, 170), QPoint(60, 150),
                               QPoint(190, 110), QPoint(100, 30)}) {
        const auto pick = wheelPickAt(point, QSize(side, side));
        QVERIFY(pick);
        const QColor shown = image.pixelColor(point);
        QCOMPARE(shown.alpha(), 255);
        // The image's pixels and the picked values are computed separately, so the hue may differ
        // by up to 2 and the saturation by up to 4.
        QVERIFY2(std::abs(shown.hsvHue() - pick->hue) <= 2,
                 qPrintable(QStringLiteral("hue %1 shown, %2 picked at %3,%4")
                                .arg(shown.hsvHue())
                                .arg(pick->hue)
                                .arg(point.x())
                                .arg(point.y())));
        QVERIFY(std::abs(shown.hsvSaturation() - pick->saturation) <= 4);
    }
}

void TestColorMath::wheelImage_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("pixels");

    // pixels is the image side in device pixels. It equals side × ratio in the whole-number rows.
    // 101 × 1.5 = 151.5 gives 151, and 3 × 0.5 = 1.5 gives 2.
    QTest::newRow("plain") << 100 << qreal(1) << 255 << 100;
    QTest::newRow("dim") << 100 << qreal(1) << 140 << 100;
    QTest::newRow("double ratio") << 100 << qreal(2) << 255 << 200;
    QTest::newRow("fractional ratio") << 101 << qreal(1.5) << 255 << 151;
    QTest::newRow("smallest") << 3 << qreal(0.5) << 255 << 2;
}

void TestColorMath::wheelImage()
{
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    QFETCH(int, brightness);
    QFETCH(int, pixels);

    const QImage image = ::wheelImage(side, ratio, brightness);
    QCOMPARE(image.size(), QSize(pixels, pixels));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.devicePixelRatio(), ratio);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    if (pixels < 20)
        return;

    const int mid = pixels / 2;
    // The 2-pixel margin is scaled by the ratio. For example, side 100 at ratio 2 gives 200 pixels
    // and a radius of 100 - 4 = 96.
    const qreal radius = pixels / 2.0 - 2 * ratio;
    // Near the centre: almost white at the drawn brightness.
    const QColor center = image.pixelColor(mid, mid);
    QCOMPARE(center.alpha(), 255);
    QCOMPARE(center.value(), brightness);
    QVERIFY(center.hsvSaturation() < 10);
    // Inside the rim on the right: pure red at the drawn brightness.
    const int inside = int(pixels / 2.0 + radius - 1);
    const QColor red = image.pixelColor(inside, mid);
    QCOMPARE(red.alpha(), 255);
    QCOMPARE(red.red(), brightness);
    QVERIFY(red.green() < 10 && red.blue() < 10);
    // The soft rim fades out within one device pixel ratio beyond the radius.
    int lastOpaque = -1;
    int firstClear = -1;
    // The scan covers only the right half of the middle row, from the centre outwards.
    for (int x = mid; x < pixels; ++x) {
        const int alpha = qAlpha(image.pixel(x, mid));
        if (alpha == 255)
            lastOpaque = x;
        if (alpha == 0 && firstClear < 0)
            firstClear = x;
    }
    // Pixel x is taken at its centre, x + 0.5. In the plain row, the last opaque pixel ends by 98,
    // and the first clear pixel lies between 98 and 98 + 1 + 1 = 100.
    QVERIFY(lastOpaque + 0.5 <= pixels / 2.0 + radius);
    QVERIFY(firstClear > 0);
    QVERIFY(firstClear - 0.5 >= pixels / 2.0 + radius);
    QVERIFY(firstClear - 0.5 <= pixels / 2.0 + radius + ratio + 1);
}

void TestColorMath::sliderValue_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<bool>("picks");
    QTest::addColumn<int>("value");

    // 200 x 26: knob radius 11, the track runs from x = 13 to x = 187.
    const QSize size(200, 26);
    // The track starts at half the height (13) and ends the same distance from the right edge
    // (187).
    QTest::newRow("track start") << size << qreal(13) << true << 0;
    QTest::newRow("track end") << size << qreal(187) << true << 255;
    QTest::newRow("left edge") << size << qreal(0) << true << 0;
    QTest::newRow("right edge") << size << qreal(200) << true << 255;
    QTest::newRow("beyond right") << size << qreal(400) << true << 255;
    QTest::newRow("beyond left") << size << qreal(-40) << true << 0;
    // (100 - 13) / 174 × 255 = 127.5, which rounds to 128.
    QTest::newRow("middle") << size << qreal(100) << true << 128;
    // A width of 26 leaves a track from 13 to 13, with no length, so no value is picked.
    QTest::newRow("no track") << QSize(26, 26) << qreal(13) << false << 0;
}

void TestColorMath::sliderValue()
{
    QFETCH(QSize, size);
    QFETCH(qreal, x);
    QFETCH(bool, picks);
    QFETCH(int, value);

    const auto picked = sliderValueAt(x, size);
    QCOMPARE(picked.has_value(), picks);
    if (picks)
        QCOMPARE(*picked, value);
}

void TestColorMath::sliderKnobAndValueRoundTrip()
{
    const QSize size(200, 26);
    // For a height of 26, the radius is 26 / 2 - 2 = 11.
    QCOMPARE(sliderKnobRadius(size), 11.0);
    QCOMPARE(sliderKnobX(0, size), 13.0);
    QCOMPARE(sliderKnobX(255, size), 187.0);
    // Every value survives the trip to a knob x and back. value_or(-1) makes a missing value show
    // up as a mismatch.
    for (int value = 0; value <= 255; ++value)
        QCOMPARE(sliderValueAt(sliderKnobX(value, size), size).value_or(-1), value);
}

void TestColorMath::swatchColors_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("color");

    // Row 2 has full saturation and full value. Rows below it darken: row 3 has value 217 and row
    // 8 has 51. Row 0 is the palest.
    QTest::newRow("pastel red") << 0 << 0 << QColor::fromHsv(0, 55, 255);
    QTest::newRow("pure green") << 2 << 3 << QColor(0, 255, 0);
    QTest::newRow("shade of blue") << 3 << 5 << QColor::fromHsv(212, 255, 217);
    QTest::newRow("darkest pink") << 8 << 7 << QColor::fromHsv(322, 255, 51);
    // Column 8 is a grey ramp from white to black in steps of 32 (the 128 is rounded).
    const int greys[] = {255, 223, 191, 159, 128, 96, 64, 32, 0};
    for (int row = 0; row < 9; ++row) {
        QTest::addRow("grey %d", row) << row << 8 << QColor(greys[row], greys[row], greys[row]);
    }
    // A cell outside the grid gives an invalid colour.
    QTest::newRow("row outside") << 9 << 0 << QColor();
    QTest::newRow("column outside") << 0 << -1 << QColor();
}

void TestColorMath::swatchColors()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QColor, color);

    const QColor swatch = swatchColor({row, column});
    QCOMPARE(swatch.isValid(), color.isValid());
    if (color.isValid()) {
        QCOMPARE(swatch.rgba(), color.rgba());
        QCOMPARE(swatch.alpha(), 255);
    }
}

void TestColorMath::swatchColorsAreFoundBack()
{
    for (int row = 0; row < kSwatchRows; ++row) {
        for (int column = 0; column < kSwatchColumns; ++column) {
            const SwatchCell cell {row, column};
            // Each cell maps back to itself, so no two swatches share an RGB.
            QCOMPARE(swatchCellOf(swatchColor(cell)), cell);
        }
    }
    // Compared in RGB: alpha does not matter.
    QColor translucent = swatchColor({4, 2});
    translucent.setAlpha(12);
    QCOMPARE(swatchCellOf(translucent), (SwatchCell {4, 2}));
    // An RGB that is not in the table, or an invalid colour, gives the invalid cell.
    QVERIFY(!swatchCellOf(QColor(1, 2, 3)).isValid());
    QVERIFY(!swatchCellOf(QColor()).isValid());
}

void TestColorMath::swatchHit_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // Swatches are 26 pixels wide with 4-pixel gaps, a pitch of 30. Cell c covers x from 30c to
    // 30c + 25.
    QTest::newRow("first swatch, top left") << QPoint(0, 0) << 0 << 0;
    QTest::newRow("first swatch, bottom right") << QPoint(25, 25) << 0 << 0;
    // x from 26 to 29 lies in the first gap and hits no swatch.
    QTest::newRow("gap right of the first") << QPoint(26, 10) << -1 << -1;
    QTest::newRow("gap end") << QPoint(29, 10) << -1 << -1;
    QTest::newRow("gap below the first") << QPoint(10, 28) << -1 << -1;
    QTest::newRow("gap crossing") << QPoint(57, 57) << -1 << -1;
    QTest::newRow("second swatch") << QPoint(30, 30) << 1 << 1;
    // 163 = 5 × 30 + 13 gives column 5, and 103 = 3 × 30 + 13 gives row 3.
    QTest::newRow("middle swatch") << QPoint(163, 103) << 3 << 5;
    QTest::newRow("last swatch") << QPoint(265, 265) << 8 << 8;
    QTest::newRow("past the last") << QPoint(266, 265) << -1 << -1;
    QTest::newRow("right of the grid") << QPoint(275, 10) << -1 << -1;
    QTest::newRow("below the grid") << QPoint(10, 275) << -1 << -1;
    // Negative points must not round toward zero into cell 0. The invalid cell is {-1, -1}.
    QTest::newRow("left of the grid") << QPoint(-1, 10) << -1 << -1;
    QTest::newRow("far left of the grid") << QPoint(-20, 10) << -1 << -1;
    QTest::newRow("above the grid") << QPoint(10, -5) << -1 << -1;
}

void TestColorMath::swatchHit()
{
    QFETCH(QPoint, point);
    QFETCH(int, row);
    QFETCH(int, column);

    QCOMPARE(swatchCellAt(point), (SwatchCell {row, column}));
}

void TestColorMath::swatchKeys_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");

    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return QKeyCombination(m, k);
    };
    // Arrow keys move one cell. Later rows show that at the grid's edge the key still counts as
    // handled and the cell stays put.
    QTest::newRow("left") << 4 << 4 << key(Qt::Key_Left) << true << 4 << 3;
    QTest::newRow("right") << 4 << 4 << key(Qt::Key_Right) << true << 4 << 5;
    QTest::newRow("up") << 4 << 4 << key(Qt::Key_Up) << true << 3 << 4;
    QTest::newRow("down") << 4 << 4 << key(Qt::Key_Down) << true << 5 << 4;
    QTest::newRow("left stops at the edge") << 4 << 0 << key(Qt::Key_Left) << true << 4 << 0;
    QTest::newRow("right stops at the edge") << 4 << 8 << key(Qt::Key_Right) << true << 4 << 8;
    QTest::newRow("up stops at the edge") << 0 << 4 << key(Qt::Key_Up) << true << 0 << 4;
    QTest::newRow("down stops at the edge") << 8 << 4 << key(Qt::Key_Down) << true << 8 << 4;
    // Home and End go to the ends of the row. With Ctrl they go to the grid's corners. Page Up and
    // Page Down go to the top and bottom of the same column.
    QTest::newRow("home") << 3 << 5 << key(Qt::Key_Home) << true << 3 << 0;
    QTest::newRow("end") << 3 << 5 << key(Qt::Key_End) << true << 3 << 8;
    QTest::newRow("ctrl+home") << 3 << 5 << key(Qt::Key_Home, Qt::ControlModifier) << true << 0
                               << 0;
    QTest::newRow("ctrl+end") << 3 << 5 << key(Qt::Key_End, Qt::ControlModifier) << true << 8 << 8;
    QTest::newRow("page up") << 3 << 5 << key(Qt::Key_PageUp) << true << 0 << 5;
    QTest::newRow("page down") << 3 << 5 << key(Qt::Key_PageDown) << true << 8 << 5;
    QTest::newRow("shift+right moves like right")
        << 3 << 5 << key(Qt::Key_Right, Qt::ShiftModifier) << true << 3 << 6;
    // A key the grid does not handle gives no value, as opposed to a cell that stays the same.
    QTest::newRow("tab is not ours") << 3 << 5 << key(Qt::Key_Tab) << false << 3 << 5;
    QTest::newRow("letters are not ours") << 3 << 5 << key(Qt::Key_A) << false << 3 << 5;
}

void TestColorMath::swatchKeys()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QKeyCombination, key);
    QFETCH(bool, moves);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);

    const auto next = swatchCellAfterKey({row, column}, key.key(), key.keyboardModifiers());
    QCOMPARE(next.has_value(), moves);
    if (moves)
        QCOMPARE(*next, (SwatchCell {nextRow, nextColumn}));
}

void TestColorMath::hsvKeepingHue_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<Hsv>("expected");

    // A colour with a hue of its own ignores the given hue and saturation.
    QTest::newRow("a colour has its own") << QColor(255, 0, 0) << 200 << 100 << Hsv {0, 255, 255};
    QTest::newRow("dark blue") << QColor(0, 0, 51) << 200 << 100 << Hsv {240, 255, 51};
    // Black has neither hue nor saturation, so it keeps both given values. Grey and white have a
    // saturation of 0, so they keep only the hue.
    QTest::newRow("black keeps both") << QColor(0, 0, 0) << 200 << 100 << Hsv {200, 100, 0};
    QTest::newRow("grey keeps the hue") << QColor(128, 128, 128) << 200 << 100 << Hsv {200, 0, 128};
    QTest::newRow("white keeps the hue")
        << QColor(255, 255, 255) << 200 << 100 << Hsv {200, 0, 255};
    // Alpha is ignored, so transparent black behaves like black.
    QTest::newRow("alpha does not count") << QColor(0, 0, 0, 0) << 30 << 40 << Hsv {30, 40, 0};
}

void TestColorMath::hsvKeepingHue()
{
    QFETCH(QColor, color);
    QFETCH(int, hue);
    QFETCH(int, saturation);
    QFETCH(Hsv, expected);

    const Hsv hsv = ::hsvKeepingHue(color, hue, saturation);
    QCOMPARE(hsv.hue, expected.hue);
    QCOMPARE(hsv.saturation, expected.saturation);
    QCOMPARE(hsv.value, expected.value);
}

void TestColorMath::hexField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");

    // Accepted only with exactly six hexadecimal digits and at most one leading #. Case does not
    // matter.
    QTest::newRow("with #") << "#1a2b3c" << QColor(0x1a, 0x2b, 0x3c);
    QTest::newRow("without #") << "1a2b3c" << QColor(0x1a, 0x2b, 0x3c);
    QTest::newRow("upper case") << "#ABCDEF" << QColor(0xab, 0xcd, 0xef);
    // Three-digit short forms and colour names are rejected.
    QTest::newRow("short form") << "#abc" << QColor();
    QTest::newRow("four digits") << "abcd" << QColor();
    QTest::newRow("five digits") << "#abcde" << QColor();
    QTest::newRow("empty") << "" << QColor();
    QTest::newRow("only #") << "#" << QColor();
    QTest::newRow("two #") << "##abcdef" << QColor();
    QTest::newRow("not hexadecimal") << "12345g" << QColor();
    QTest::newRow("a colour name") << "maroon" << QColor();
}

void TestColorMath::hexField()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);

    const auto parsed = parseHexField(text);
    QCOMPARE(parsed.has_value(), color.isValid());
    if (parsed)
        QCOMPARE(parsed->rgba(), color.rgba());
}

void TestColorMath::checkerTones_data()
{
    QTest::addColumn<QColor>("button");
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");

    // Each tone is the button colour 35 steps lighter or darker: 0xcc (204) gives 239 and 169.
    QTest::newRow("light grey") << QColor(0xcc, 0xcc, 0xcc) << QColor(0xef, 0xef, 0xef)
                                << QColor(0xa9, 0xa9, 0xa9);
    // An invalid colour gets the same tones as 0xcc.
    QTest::newRow("no colour") << QColor() << QColor(0xef, 0xef, 0xef) << QColor(0xa9, 0xa9, 0xa9);
    QTest::newRow("white") << QColor(Qt::white) << QColor(255, 255, 255) << QColor(185, 185, 185);
    // Near white, the light tone stops at 255 and the dark one stays 70 below it. 220 + 35 = 255
    // exactly, and 221 would pass 255, so both give 255 and 185.
    QTest::newRow("light edge") << QColor(220, 220, 220) << QColor(255, 255, 255)
                                << QColor(185, 185, 185);
    QTest::newRow("past the light edge")
        << QColor(221, 221, 221) << QColor(255, 255, 255) << QColor(185, 185, 185);
    // Near black, the dark tone stops at 0 and the light one stays 70 above it. 35 and 34 both
    // give 70 and 0.
    QTest::newRow("black") << QColor(Qt::black) << QColor(70, 70, 70) << QColor(0, 0, 0);
    QTest::newRow("dark edge") << QColor(35, 35, 35) << QColor(70, 70, 70) << QColor(0, 0, 0);
    QTest::newRow("past the dark edge")
        << QColor(34, 34, 34) << QColor(70, 70, 70) << QColor(0, 0, 0);
    QTest::newRow("dark theme grey")
        << QColor(0x35, 0x35, 0x35) << QColor(0x58, 0x58, 0x58) << QColor(0x12, 0x12, 0x12);
    // For a coloured button only the HSL lightness moves, 120 to 155 and 85, and the hue and
    // saturation are kept.
    QTest::newRow("tinted") << QColor::fromHsl(210, 100, 120) << QColor::fromHsl(210, 100, 155)
                            << QColor::fromHsl(210, 100, 85);
}

void TestColorMath::checkerTones()
{
    QFETCH(QColor, button);
    QFETCH(QColor, light);
    QFETCH(QColor, dark);

    const auto [lightTone, darkTone] = ::checkerTones(button);
    QCOMPARE(lightTone.rgba(), light.rgba());
    QCOMPARE(darkTone.rgba(), dark.rgba());
}

QTEST_GUILESS_MAIN(TestColorMath)
#include "tst_colormath.moc"

// The city on the dial: drawn in the minute mark colour over a thin halo of
// the face colour, so that it reads whatever the face has behind it.
#include "drawing/zonelabel.h"
#include "faces/facepresets.h"
#include "settings/clocksettings.h"
#include "settings/colorroll.h"
#include "settings/colortext.h"
#include "testing.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr int kSide = 300;
const QPointF kCentre(150, 150);
constexpr double kRadius = 140;

ClockSettings labelled(const QString &face, const QString &text, int markOpacity = 100)
{
    ClockSettings s;
    s.face_color = face;
    s.minute_mark_color = text;
    s.mark_opacity = markOpacity;
    return s;
}

QImage drawn(const ClockSettings &settings, const QColor &background)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    drawZoneLabel(painter, settings, QStringLiteral("Tokyo"), kCentre, kRadius);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color.rgba() ? 1 : 0;
    }
    return count;
}

QRect paintedArea(const QImage &image, const QColor &background)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

class TestZoneLabel : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void readsOnItsOwnColour_data();
    void readsOnItsOwnColour();
    void haloStandsApart_data();
    void haloStandsApart();
    void everyPresetReads();
    void haloStaysCloseToTheName();
    void haloTakesTheMarksOpacity();
};

void TestZoneLabel::readsOnItsOwnColour_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::newRow("red on white") << "#ffffff"
                                  << "#ff0000";
    QTest::newRow("light on dark") << "#0b0d14"
                                   << "#f0f0f0";
    QTest::newRow("grey on amber") << "#ffc94d"
                                   << "#9f9f9f";
    QTest::newRow("light grey on white") << "#ffffff"
                                         << "#dfdfdf";
}

void TestZoneLabel::readsOnItsOwnColour()
{
    // The worst a busy face can do is to be the text's own colour behind it:
    // the name shows through its halo all the same.
    QFETCH(QString, face);
    QFETCH(QString, text);
    const QImage image = drawn(labelled(face, text), QColor(text));
    const int halo = pixelsOf(image, zoneHaloColor(QColor(face), QColor(text)));
    QVERIFY2(halo > 200, qPrintable(QString::number(halo)));
    // The letters themselves keep the text colour inside the halo.
    const QImage onFace = drawn(labelled(face, text), QColor(face));
    QVERIFY(pixelsOf(onFace, QColor(text)) > 50);
}

void TestZoneLabel::haloStandsApart_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("halo"); // "face" when the face colour itself will do
    QTest::newRow("red on white: the face") << "#ffffff"
                                            << "#ff0000"
                                            << "face";
    QTest::newRow("light on dark: the face") << "#0b0d14"
                                             << "#f0f0f0"
                                             << "face";
    QTest::newRow("light grey on white: darker") << "#ffffff"
                                                 << "#dfdfdf"
                                                 << "darker";
    QTest::newRow("grey on amber: darker amber") << "#ffc94d"
                                                 << "#9f9f9f"
                                                 << "darker";
    QTest::newRow("dark on dark blue: lighter blue") << "#1a237e"
                                                     << "#000000"
                                                     << "lighter";
    QTest::newRow("grey on the same grey: black") << "#808080"
                                                  << "#808080"
                                                  << "darker";
}

void TestZoneLabel::haloStandsApart()
{
    QFETCH(QString, face);
    QFETCH(QString, text);
    QFETCH(QString, halo);
    const QColor faceColor(face);
    const QColor textColor(text);
    const QColor got = zoneHaloColor(faceColor, textColor);
    QVERIFY2(contrastRatio(got, textColor) >= 3.0, qPrintable(got.name()));
    if (halo == "face") {
        QCOMPARE(got, faceColor);
        return;
    }
    if (halo == "darker")
        QVERIFY2(got.lightness() < faceColor.lightness(), qPrintable(got.name()));
    else
        QVERIFY2(got.lightness() > faceColor.lightness(), qPrintable(got.name()));
    // Still the face's hue where it has one.
    if (faceColor.hslSaturation() > 0 && got.hslSaturation() > 0)
        QVERIFY2(std::abs(got.hslHue() - faceColor.hslHue()) <= 2, qPrintable(got.name()));
}

void TestZoneLabel::everyPresetReads()
{
    // The name stands apart from its halo on every preset.
    for (const FacePreset &preset : facePresets()) {
        const QColor text = colorFromText(preset.settings.minute_mark_color);
        const QColor halo = zoneHaloColor(colorFromText(preset.settings.face_color), text);
        QVERIFY2(
            contrastRatio(halo, text) >= 3.0,
            qPrintable(QStringLiteral("%1: %2 on %3").arg(preset.name, text.name(), halo.name())));
    }
}

void TestZoneLabel::haloStaysCloseToTheName()
{
    // Centred below the pivot, no taller than a line of text and its halo.
    const QImage image = drawn(labelled("#ffffff", "#ff0000"), Qt::transparent);
    const QRect area = paintedArea(image, Qt::transparent);
    QVERIFY(!area.isEmpty());
    const double textSize = 0.13 * kRadius;
    QVERIFY2(std::abs(area.center().x() - kCentre.x()) <= 2,
             qPrintable(QString::number(area.center().x())));
    QVERIFY(area.top() > kCentre.y() + 0.42 * kRadius - textSize);
    QVERIFY(area.bottom() < kCentre.y() + 0.42 * kRadius + textSize);
    QVERIFY(area.width() <= 1.2 * kRadius + textSize);
}

void TestZoneLabel::haloTakesTheMarksOpacity()
{
    // At half the marks' opacity the halo is half there too: the face shows
    // through it as it shows through the marks.
    const QImage half = drawn(labelled("#ffffff", "#ff0000", 50), Qt::transparent);
    int halfHalo = 0;
    int opaque = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const QColor c = half.pixelColor(x, y);
            if (c.alpha() > 200)
                ++opaque;
            if (c.rgb() == QColor("#ffffff").rgb() && std::abs(c.alpha() - 128) <= 2)
                ++halfHalo;
        }
    }
    QVERIFY2(halfHalo > 100, qPrintable(QString::number(halfHalo)));
    QCOMPARE(opaque, 0);
    // Marks drawn invisible take their city with them.
    QCOMPARE(
        paintedArea(drawn(labelled("#ffffff", "#ff0000", 0), Qt::transparent), Qt::transparent),
        QRect());
}

QTEST_MAIN(TestZoneLabel)
#include "tst_zonelabel.moc"

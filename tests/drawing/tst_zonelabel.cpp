// The city on the dial: drawn in the minute mark colour over a thin halo of
// the face colour, so that it reads whatever the face has behind it.
#include "drawing/zonelabel.h"
#include "settings/clocksettings.h"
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
            count += image.pixelColor(x, y) == color ? 1 : 0;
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
    QTest::newRow("dark on amber") << "#ffc94d"
                                   << "#9f9f9f";
}

void TestZoneLabel::readsOnItsOwnColour()
{
    // The worst a busy face can do is to be the text's own colour behind it:
    // the name shows through its halo all the same.
    QFETCH(QString, face);
    QFETCH(QString, text);
    const QImage image = drawn(labelled(face, text), QColor(text));
    const int halo = pixelsOf(image, QColor(face));
    QVERIFY2(halo > 200, qPrintable(QString::number(halo)));
    // The letters themselves keep the text colour inside the halo.
    const QImage onFace = drawn(labelled(face, text), QColor(face));
    QVERIFY(pixelsOf(onFace, QColor(text)) > 50);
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

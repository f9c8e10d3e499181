#include "drawing/zonelabel.h"

#include "settings/clocksettings.h"
#include "settings/colorroll.h"
#include "settings/colortext.h"
#include "settings/timezones.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Proportions of the dial radius: the text's pixel size, the distance of its
// middle below the pivot and the widest it may get (between the hands' hub
// and the marks at four and eight o'clock).
constexpr double kTextSize = 0.13;
constexpr double kDrop = 0.42;
constexpr double kMaxWidth = 1.2;
// The halo's pen, as a share of the text's pixel size (half of it shows
// outside the letters).
constexpr double kHaloWidth = 0.3;
// How far the halo stands apart from the text, as a contrast ratio; and the
// steps of lightness it is moved in to get there.
constexpr double kHaloContrast = 3.0;
constexpr int kHaloSteps = 32;
// The luminance at which black and white contrast equally with a colour.
constexpr double kEvenLuminance = 0.179;

} // namespace

QColor zoneHaloColor(const QColor &face, const QColor &text)
{
    if (contrastRatio(face, text) >= kHaloContrast)
        return face;
    // Behind a light text it goes towards black, behind a dark one towards
    // white: from a luminance of about 0.18 up, black stands further apart.
    const bool darker = relativeLuminance(text) > kEvenLuminance;
    const QColor hsl = face.toHsl();
    const int lightness = hsl.lightness();
    QColor halo = face;
    for (int step = 1; step <= kHaloSteps; ++step) {
        const int l = darker ? lightness * (kHaloSteps - step) / kHaloSteps
                             : lightness + (255 - lightness) * step / kHaloSteps;
        halo = QColor(QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), l).rgb());
        if (contrastRatio(halo, text) >= kHaloContrast)
            break;
    }
    return halo;
}

QString zoneLabelText(const ClockSettings &settings)
{
    if (!settings.zone_label || !isKnownTimeZone(settings.time_zone))
        return QString();
    return zoneCityName(settings.time_zone);
}

void drawZoneLabel(QPainter &painter, const ClockSettings &settings, const QString &text,
                   const QPointF &centre, double radius)
{
    if (text.isEmpty() || settings.mark_opacity < 1)
        return;

    QFont font = painter.font();
    font.setWeight(QFont::DemiBold);
    double pixels = std::max(kTextSize * radius, 1.0);
    font.setPixelSize(std::max(int(pixels), 1));
    // Long names shrink to fit rather than run over the marks.
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    if (width > kMaxWidth * radius && width > 0) {
        pixels *= kMaxWidth * radius / width;
        font.setPixelSize(std::max(int(pixels), 1));
    }

    const qreal oldOpacity = painter.opacity();
    painter.save();
    painter.setOpacity(oldOpacity * std::min(settings.mark_opacity, 100) / 100.0);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font);
    const double advance = metrics.horizontalAdvance(text);
    // Centred below the pivot, on the baseline of a line of this font.
    const QPointF baseline(centre.x() - advance / 2,
                           centre.y() + kDrop * radius - metrics.height() / 2 + metrics.ascent());

    // A thin halo in the face colour keeps the name apart from whatever the
    // face has behind it (a kaleidoscope's pattern, a honeycomb's edges).
    QPainterPath outline;
    outline.addText(baseline, font, text);
    const QColor textColor = colorFromText(settings.minute_mark_color);
    QPen halo(zoneHaloColor(colorFromText(settings.face_color, QColor(Qt::white)), textColor));
    halo.setWidthF(std::max(kHaloWidth * font.pixelSize(), 1.0));
    halo.setJoinStyle(Qt::RoundJoin);
    halo.setCapStyle(Qt::RoundCap);
    painter.strokePath(outline, halo);

    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(baseline, text);
    painter.restore();
}

#include "drawing/zonelabel.h"

#include "settings/clocksettings.h"
#include "settings/colortext.h"
#include "settings/timezones.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Proportions of the dial radius: the text's pixel size, the distance of its
// middle below the pivot and the widest it may get (between the hands' hub
// and the marks at four and eight o'clock).
constexpr double kTextSize = 0.13;
constexpr double kDrop = 0.42;
constexpr double kMaxWidth = 1.2;

} // namespace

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
    painter.setFont(font);
    painter.setPen(colorFromText(settings.minute_mark_color));
    const QFontMetricsF metrics(font);
    const double boxWidth = std::max(metrics.horizontalAdvance(text), 1.0) + 2;
    const QRectF box(centre.x() - boxWidth / 2, centre.y() + kDrop * radius - metrics.height() / 2,
                     boxWidth, metrics.height());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

#include "drawing/hands.h"

#include "settings/clocksettings.h"
#include "settings/colortext.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Proportions of the dial radius (times hand_scale / 100).
constexpr double kHourLength = 0.62;
constexpr double kHourWidth = 0.072;
constexpr double kMinuteLength = 0.86;
constexpr double kMinuteWidth = 0.043;
constexpr double kSecondLength = 1.0;
constexpr double kSecondWidth = 0.029;
constexpr double kPinRadius = 0.047;

void drawHand(QPainter &painter, const QPointF &centre, double angle, double length, double width,
              const QColor &color, bool reversed)
{
    const double sine = reversed ? -std::sin(angle) : std::sin(angle);
    const QPointF tip(centre.x() + length * sine, centre.y() - length * std::cos(angle));
    painter.setPen(QPen(color, std::max(width, 1.0), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QLineF(centre, tip));
}

} // namespace

void drawHands(QPainter &painter, const ClockSettings &settings, const QPointF &centre,
               double radius, double width, double height, double hours, double minutes,
               double seconds)
{
    if (settings.hand_opacity < 1)
        return;

    const double scaled = radius * (settings.hand_scale / 100.0);
    const QColor hourColor = colorFromText(settings.hour_color);
    const QColor minuteColor =
        colorFromText(settings.minute_same_as_hour ? settings.hour_color : settings.minute_color);

    const qreal oldOpacity = painter.opacity();
    painter.setOpacity(oldOpacity * std::min(settings.hand_opacity, 100) / 100.0);

    // Half the hour hand's width stays clear of the nearest edge of the area.
    const double edge = std::min({centre.x(), centre.y(), width - centre.x(), height - centre.y()});
    const double cap = std::max(edge - kHourWidth / 2 * scaled, 1.0);
    const bool reversed = settings.reverse_time;
    constexpr double pi = std::numbers::pi;

    drawHand(painter, centre, (minutes / 60.0 + hours) * pi / 6.0,
             std::min(cap, kHourLength * scaled), kHourWidth * scaled, hourColor, reversed);
    drawHand(painter, centre, minutes * pi / 30.0, std::min(cap, kMinuteLength * scaled),
             kMinuteWidth * scaled, minuteColor, reversed);
    if (settings.show_second)
        drawHand(painter, centre, seconds * pi / 30.0, std::min(cap, kSecondLength * scaled),
                 kSecondWidth * scaled, colorFromText(settings.second_color), reversed);

    const double pin = std::max(kPinRadius * scaled, 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hourColor);
    painter.drawEllipse(centre, pin, pin);
    painter.setBrush(Qt::NoBrush);

    painter.setOpacity(oldOpacity);
}

/*
 * Computes the hand strokes once in handsGeometry and uses them twice. drawHands paints them with
 * round caps and puts a pin in the hour colour at the centre. handsRegion turns the same strokes
 * into padded rectangles for a partial repaint. Both skip everything when hand_opacity is below 1,
 * so the region is empty exactly when nothing is drawn.
 */
#include "drawing/hands.h"

#include "settings/clocksettings.h"
#include "settings/colortext.h"

#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QRegion>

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

struct HandStroke
{
    QLineF line;
    double width;
    QColor color;
};

struct HandsGeometry
{
    QList<HandStroke> strokes; // hour, minute and, when shown, second
    double pin = 1;
    QColor pinColor;
};

HandsGeometry handsGeometry(const ClockSettings &settings, const QPointF &centre, double radius,
                            double width, double height, double hours, double minutes,
                            double seconds)
{
    HandsGeometry g;
    const double scaled = radius * (settings.hand_scale / 100.0);
    const QColor hourColor = colorFromText(settings.hour_color);
    const QColor minuteColor =
        colorFromText(settings.minute_same_as_hour ? settings.hour_color : settings.minute_color);

    // Half the hour hand's width stays clear of the nearest edge of the area.
    const double edge = std::min({centre.x(), centre.y(), width - centre.x(), height - centre.y()});
    // Every hand is cut to cap. For example, centre (100,100) in 200 x 200 with radius 98 and
    // hand_scale 100 gives cap = 100 - 0.036 x 98 = 96.47, so the 98-long second hand is shortened
    // to 96.47.
    const double cap = std::max(edge - kHourWidth / 2 * scaled, 1.0);
    const auto hand = [&](double angle, double length, double thickness, const QColor &color) {
        // Angles run clockwise from twelve. Negating the sine mirrors the dial for reverse_time,
        // and y uses minus cosine because screen y grows downward.
        const double sine = settings.reverse_time ? -std::sin(angle) : std::sin(angle);
        const double l = std::min(cap, length * scaled);
        const QPointF tip(centre.x() + l * sine, centre.y() - l * std::cos(angle));
        g.strokes.append({QLineF(centre, tip), std::max(thickness * scaled, 1.0), color});
    };
    constexpr double pi = std::numbers::pi;
    // At 10:09:23 the hour angle is (9/60 + 10) x 30° = 304.5°, the minute angle 54° and the
    // second angle 138°. With whole minutes, as clockPicture passes them, the minute hand moves in
    // steps.
    hand((minutes / 60.0 + hours) * pi / 6.0, kHourLength, kHourWidth, hourColor);
    hand(minutes * pi / 30.0, kMinuteLength, kMinuteWidth, minuteColor);
    if (settings.show_second)
        hand(seconds * pi / 30.0, kSecondLength, kSecondWidth,
             colorFromText(settings.second_color));
    g.pin = std::max(kPinRadius * scaled, 1.0);
    g.pinColor = hourColor;
    return g;
}

} // namespace

void drawHands(QPainter &painter, const ClockSettings &settings, const QPointF &centre,
               double radius, double width, double height, double hours, double minutes,
               double seconds)
{
    if (settings.hand_opacity < 1)
        return;
    const HandsGeometry g =
        handsGeometry(settings, centre, radius, width, height, hours, minutes, seconds);

    const qreal oldOpacity = painter.opacity();
    // Opacities above 100 count as 100; the painter's own opacity is multiplied in and put back at
    // the end.
    painter.setOpacity(oldOpacity * std::min(settings.hand_opacity, 100) / 100.0);
    for (const HandStroke &stroke : g.strokes) {
        painter.setPen(QPen(stroke.color, stroke.width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(stroke.line);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(g.pinColor);
    painter.drawEllipse(centre, g.pin, g.pin);
    painter.setBrush(Qt::NoBrush);
    painter.setOpacity(oldOpacity);
}

QRegion handsRegion(const ClockSettings &settings, const QPointF &centre, double radius,
                    double width, double height, double hours, double minutes, double seconds)
{
    if (settings.hand_opacity < 1)
        return {};
    const HandsGeometry g =
        handsGeometry(settings, centre, radius, width, height, hours, minutes, seconds);
    QRegion region;
    // A pixel of slack for antialiasing on every side.
    for (const HandStroke &stroke : g.strokes) {
        // The padding is half the pen width plus two pixels, because the round caps reach half a
        // width past each end of the line.
        const double m = stroke.width / 2 + 2;
        region += QRectF(stroke.line.p1(), stroke.line.p2())
                      .normalized()
                      .adjusted(-m, -m, m, m)
                      .toAlignedRect();
    }
    const double m = g.pin + 2;
    region += QRectF(centre.x() - m, centre.y() - m, 2 * m, 2 * m).toAlignedRect();
    return region;
}

/*
 * Draws sixty radial marks inward from a common outer radius. Positions flagged in isHour get hour
 * marks; the rest get minute marks shrunk by minute_mark_scale. All are drawn at the marks'
 * opacity, and the painter's opacity is restored afterwards.
 */
#include "drawing/marks.h"

#include "settings/clocksettings.h"
#include "settings/colortext.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Hour-mark width and length as fractions of the dial radius (times mark_scale / 100).
// The length is the double that 1 - 0.9 gives, which stored clocks were drawn with.
constexpr double kMarkWidth = 0.011;
constexpr double kMarkLength = 0.09999999999999998;
constexpr double kOuterFraction = 0.98;

void drawMark(QPainter &painter, const QPointF &centre, int minute, double outer, double length,
              double width, const QColor &color)
{
    const double angle = minute * std::numbers::pi / 30.0;
    const double sine = std::sin(angle);
    const double cosine = std::cos(angle);
    const double inner = std::max(outer - length, 0.0);
    painter.setPen(QPen(color, std::max(width, 1.0), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QLineF(centre.x() + inner * sine, centre.y() - inner * cosine,
                            centre.x() + outer * sine, centre.y() - outer * cosine));
}

} // namespace

void drawMarks(QPainter &painter, const ClockSettings &settings, const QPointF &centre,
               double radius, double width, double height)
{
    const double ms = settings.mark_scale / 100.0;
    const double mp = settings.mark_position / 100.0;
    // A zero or negative scale or position, or an opacity below 1, draws nothing.
    if (ms <= 0 || mp <= 0 || settings.mark_opacity < 1)
        return;

    const qreal oldOpacity = painter.opacity();
    painter.setOpacity(oldOpacity * std::min(settings.mark_opacity, 100) / 100.0);

    // The marks end at the outer radius and keep half a mark width clear of the nearest edge.
    const double edge = std::min({centre.x(), centre.y(), width - centre.x(), height - centre.y()});
    // Outer is the smaller of the edge limit and the marked radius. With radius 98, both scales at
    // 100 and centre (100,100) in 200 x 200, that is 99.46 against 96.04, so outer is 96.04.
    const double outer = std::min(std::max(edge - radius * ms * kMarkWidth * 0.5, 1.0),
                                  radius * mp * kOuterFraction);
    const double hourWidth = ms * kMarkWidth * radius;
    const double hourLength = ms * kMarkLength * radius;

    std::array<bool, 60> isHour {};
    // With quarter marks only, k takes 0, 3, 6 and 9, flagging minutes 0, 15, 30 and 45; the other
    // hour positions fall back to minute marks.
    const int step = settings.quarter_marks_only ? 3 : 1;
    for (int k = 0; k < 12; k += step)
        isHour[5 * k] = true;

    const QColor hourColor = colorFromText(settings.hour_mark_color);
    const QColor minuteColor = colorFromText(settings.minute_mark_color);
    const double mm = settings.minute_mark_scale / 100.0;

    // A minute_mark_scale of zero or less leaves only the hour marks.
    for (int i = 0; i < 60; ++i) {
        if (isHour[i])
            drawMark(painter, centre, i, outer, hourLength, hourWidth, hourColor);
        else if (mm > 0)
            drawMark(painter, centre, i, outer, hourLength * mm, hourWidth * mm, minuteColor);
    }

    painter.setOpacity(oldOpacity);
}

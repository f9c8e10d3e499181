#pragma once

class QPainter;
class QPointF;
struct ClockSettings;

// Hour, minute and optional second hand and the centre pin. Sizes are
// fractions of radius scaled by hand_scale; hands stay inside width x height.
void drawHands(QPainter &painter, const ClockSettings &settings, const QPointF &centre,
               double radius, double width, double height, double hours, double minutes,
               double seconds);

#pragma once

class QPainter;
class QPointF;
class QRegion;
struct ClockSettings;

// Hour, minute and optional second hand and the centre pin. Sizes are
// fractions of radius scaled by hand_scale; hands stay inside width x height.
void drawHands(QPainter &painter, const ClockSettings &settings, const QPointF &centre,
               double radius, double width, double height, double hours, double minutes,
               double seconds);

// The pixels drawHands touches for the same arguments (with a little slack),
// so a tick can repaint only where the hands were and where they go.
QRegion handsRegion(const ClockSettings &settings, const QPointF &centre, double radius,
                    double width, double height, double hours, double minutes, double seconds);

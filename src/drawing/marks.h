#pragma once

class QPainter;
class QPointF;
struct ClockSettings;

// The sixty radial hour and minute marks.
void drawMarks(QPainter &painter, const ClockSettings &settings, const QPointF &centre,
               double radius, double width, double height);

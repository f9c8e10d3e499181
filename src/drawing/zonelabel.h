#pragma once

#include <QString>

class QPainter;
class QPointF;
struct ClockSettings;

// What the dial says about the clock's zone: the zone's city when zone_label
// is on and the zone database knows time_zone, else nothing (a clock that
// shows local time is never labelled with a city).
QString zoneLabelText(const ClockSettings &settings);

// Writes text centred below the pivot, sized from the dial radius and kept
// within the dial, in the minute-mark colour over a thin halo of the face
// colour (so it reads on a busy face), at the marks' opacity.
// Nothing is drawn for an empty text or a mark opacity below 1.
void drawZoneLabel(QPainter &painter, const ClockSettings &settings, const QString &text,
                   const QPointF &centre, double radius);

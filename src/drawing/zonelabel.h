#pragma once

#include <QString>

class QColor;
class QPainter;
class QPointF;
struct ClockSettings;

// What the dial says about the clock's zone: the zone's city when zone_label
// is on and the zone database knows time_zone, else nothing (a clock that
// shows local time is never labelled with a city).
QString zoneLabelText(const ClockSettings &settings);

// Writes text centred below the pivot, sized from the dial radius and kept
// within the dial, in the minute-mark colour over a thin halo of the face
// colour (zoneHaloColor), so it reads on a busy face, at the marks' opacity.
// Nothing is drawn for an empty text or a mark opacity below 1.
// The halo behind text of colour `text` on a face of colour `face`: the face
// colour, made darker or lighter (its hue kept) as far as it takes to stand
// apart from the text by a contrast ratio of 3, or as far as it goes.
QColor zoneHaloColor(const QColor &face, const QColor &text);

void drawZoneLabel(QPainter &painter, const ClockSettings &settings, const QString &text,
                   const QPointF &centre, double radius);

#pragma once

#include <QImage>
#include <QPixmap>
#include <QTime>

class QPainter;
struct ClockSettings;

// A square picture of a clock at 10:09:23, n x n pixels, ARGB32 premultiplied.
QImage clockPicture(const ClockSettings &settings, int n);
// Paints that picture over n x n logical units from (0, 0) of painter's
// device, with the face artwork rendered at facePixels x facePixels and drawn
// into the square. On a vector device (an SVG generator) marks and hands stay
// paths and the face is an image of that many pixels.
void paintClockPicture(QPainter &painter, const ClockSettings &settings, int n, int facePixels,
                       const QTime &time = QTime(10, 9, 23));
// The same showing time (hours, minutes and whole seconds) instead.
QImage clockPicture(const ClockSettings &settings, int n, const QTime &time);
// size logical pixels at ratio (not positive counts as 1).
QPixmap clockPixmap(const ClockSettings &settings, int size, qreal ratio);

QImage iconImage(int n);
QPixmap iconPixmap(int size, qreal ratio);

#pragma once

#include <QImage>
#include <QPixmap>
#include <QTime>

struct ClockSettings;

// A square picture of a clock at 10:09:23, n x n pixels, ARGB32 premultiplied.
QImage clockPicture(const ClockSettings &settings, int n);
// The same showing time (hours, minutes and whole seconds) instead.
QImage clockPicture(const ClockSettings &settings, int n, const QTime &time);
// size logical pixels at ratio (not positive counts as 1).
QPixmap clockPixmap(const ClockSettings &settings, int size, qreal ratio);

QImage iconImage(int n);
QPixmap iconPixmap(int size, qreal ratio);

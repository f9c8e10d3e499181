#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a dialog of size `dialog` opens beside the clock whose frame is
// `clock`, within `area`: 12 pixels to its right, else 12 pixels to its
// left, else as far right as the area allows; its top level with the
// clock's top, kept inside the area (the area's top wins for a dialog
// taller than the area, its left for one wider).
QPoint dialogBesideClock(const QRect &clock, const QSize &dialog, const QRect &area);

/*
 * Places a dialog beside a clock's frame: to its right, else its left, else as far right as the
 * area allows, with its top kept inside the area.
 */
#include "window/dialogplacement.h"

#include <algorithm>

QPoint dialogBesideClock(const QRect &clock, const QSize &dialog, const QRect &area)
{
    // QRect::right() is the last pixel column, so adding 13 leaves a 12-pixel gap.
    const int right = clock.right() + 13;
    int x = right;
    if (right + dialog.width() - 1 > area.right()) {
        x = clock.left() - 13 - (dialog.width() - 1);
        if (x < area.left())
            x = std::max(std::min(right, area.right() + 1 - dialog.width()), area.left());
    }
    int y = std::min(clock.top(), area.bottom() + 1 - dialog.height());
    y = std::max(y, area.top());
    return QPoint(x, y);
}

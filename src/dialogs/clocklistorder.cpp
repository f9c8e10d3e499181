/*
 * Helpers for the Manage clocks list that work only on the values passed in. firstMovableRow,
 * dropIndexAt and isRealMove decide a drop, dropIndicatorTop places its line, and moveEntry
 * applies the drop to the index entries.
 */
#include "dialogs/clocklistorder.h"

#include "config/paths.h"

#include <algorithm>
#include <cmath>

int firstMovableRow(const QStringList &files)
{
    int rows = 0;
    while (rows < files.size() && isDefaultConfig(files.at(rows)))
        ++rows;
    return rows;
}

int dropIndexAt(const QList<RowSpan> &rows, int y, int firstMovable)
{
    int index = int(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        // Doubled, so an odd height keeps its half pixel.
        if (2 * rows.at(i).top + rows.at(i).height > 2 * y) {
            index = i;
            break;
        }
    }
    return std::max(index, firstMovable);
}

bool isRealMove(int from, int dropIndex)
{
    return dropIndex != from && dropIndex != from + 1;
}

int dropIndicatorTop(const QList<RowSpan> &rows, int dropIndex)
{
    if (rows.isEmpty())
        return -1;
    const int y = dropIndex >= 0 && dropIndex < rows.size()
        ? rows.at(dropIndex).top
        : rows.constLast().top + rows.constLast().height;
    return std::max(y - 1, 0);
}

bool moveEntry(QList<ClockEntry> &clocks, int from, int to)
{
    const int count = int(clocks.size());
    if (from < 0 || from >= count)
        return false;
    // to counts positions before the entry is taken out, so a later target moves up by one: from 1
    // to 4 ends at index 3.
    const int target = std::clamp(to > from ? to - 1 : to, 0, count - 1);
    if (target == from)
        return false;
    clocks.move(from, target);
    return true;
}

int hoverDelayMsForSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    const double ms = std::clamp(seconds * 1000.0, 0.0, double(kMaxHoverDelayMs));
    return int(std::lround(ms));
}

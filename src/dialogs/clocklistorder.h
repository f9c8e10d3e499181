#pragma once

#include "registry/clockindex.h"

#include <QList>
#include <QString>
#include <QStringList>

// The arithmetic behind the Manage clocks list: where a dragged row lands,
// moving a clock in the index, and the hover delay's units.

// A row of the list as the view shows it: its top and height in viewport pixels.
struct RowSpan
{
    int top = 0;
    int height = 0;
};

// How many rows at the top belong to the default clock; nothing is dropped above them.
int firstMovableRow(const QStringList &files);

// The row before which a row dropped at viewport height y lands: the first row
// whose middle lies below y, else the end (rows.size()); never above firstMovable.
int dropIndexAt(const QList<RowSpan> &rows, int y, int firstMovable);

// Whether dropping row `from` before row `dropIndex` changes the order: a drop
// on the row itself or just below it does not.
bool isRealMove(int from, int dropIndex);

// The top of the two-pixel line that marks dropIndex: one pixel above the top of
// that row, or of the end of the last row; never above 0. -1 without rows.
int dropIndicatorTop(const QList<RowSpan> &rows, int dropIndex);

// Moves the entry at `from` so that it comes before the entry that was at `to`
// (to == size: to the end). False, and clocks unchanged, when nothing moves.
bool moveEntry(QList<ClockEntry> &clocks, int from, int to);

// The hover delay in milliseconds for a number of seconds: rounded half away
// from zero and kept within 0 .. kMaxHoverDelayMs.
int hoverDelayMsForSeconds(double seconds);

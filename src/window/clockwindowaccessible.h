#pragma once

class QDateTime;
class QString;

// What a screen reader learns of a clock window: its name is the clock's
// name (the window keeps it as its accessible name) and its description the
// time it shows, read when asked. Installed once; every clock window calls it.
void installClockWindowAccessibility();

// The time as the description gives it: "3:07 PM", or "3:07:05 PM" for a
// clock that shows its second hand.
QString spokenClockTime(const QDateTime &time, bool withSeconds);

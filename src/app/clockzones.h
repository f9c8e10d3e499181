#pragma once

#include <QString>
#include <QStringList>

class ClockManager;

// Gives the clocks of the files in paths the time zone zoneId ("" for local
// time), as --time-zone asks: an open clock takes it at once and saves (its
// settings dialog, if open, is cancelled first); the file of a clock that is
// not open is rewritten with it, so the clock reads it when it opens. zoneId
// must be known (checked with the command line).
void setClockZones(ClockManager &manager, const QStringList &paths, const QString &zoneId);

#pragma once

#include "settings/clocksettings.h"

#include <QJsonObject>

// Reads a clock's file; never fails. Missing, unreadable or malformed files
// and anything but a regular file give the defaults, wrong or out-of-range
// values their key's fallback. An empty path means the default clock's file.
ClockSettings loadClockSettings(const QString &path);

// Writes the file through an atomic save; failures are logged as warnings
// and leave any old file untouched. A file the reader could not read is
// first kept beside it as NAME.cfg.bad (see writeJsonObject()).
void saveClockSettings(const ClockSettings &settings, const QString &path);

// The two halves of the above, for callers that already hold JSON.
ClockSettings clockSettingsFromJson(QJsonObject object);
QJsonObject clockSettingsToJson(const ClockSettings &settings);

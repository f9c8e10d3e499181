#pragma once

#include "settings/clocksettings.h"

#include <QJsonObject>

// Reads a clock's file; never fails. Missing, unreadable or malformed files
// give the defaults, wrong or out-of-range values their key's fallback.
// An empty path means the default clock's file.
ClockSettings loadClockSettings(const QString &path);

// Writes the file through an atomic save; failures are logged as warnings
// and leave any old file untouched.
void saveClockSettings(const ClockSettings &settings, const QString &path);

// The two halves of the above, for callers that already hold JSON.
ClockSettings clockSettingsFromJson(QJsonObject object);
QJsonObject clockSettingsToJson(const ClockSettings &settings);

// Files larger than this are not settings files; they read as defaults.
inline constexpr qint64 kMaxSettingsFileSize = 16 * 1024 * 1024;

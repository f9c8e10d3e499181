#pragma once

// The numbered versions of the default clock's file and the clock index
// that crashsaver writes and tst_crashsafety checks; a version read back
// tells its own number.

#include "registry/clockindex.h"
#include "settings/clocksettings.h"

#include <QString>

inline constexpr int kCrashSaverClocks = 30;

// Big enough (a few KiB) that a save takes more than one small write.
inline ClockSettings settingsVersion(int version)
{
    ClockSettings s;
    s.x = version;
    s.y = -version;
    s.size = 100 + version % 400;
    s.face_color =
        QStringLiteral("#%1").arg(uint(version) * 2654435761u % 0xffffffu, 6, 16, QLatin1Char('0'));
    for (int k = 0; k < 40; ++k) {
        DisplayPlacement placement;
        placement.position = SavedPosition {version + k, k, 100 + k};
        s.displays.insert(QStringLiteral("screen %1").arg(k), placement);
    }
    return s;
}

inline int settingsVersionOf(const ClockSettings &settings)
{
    return settings.x.value_or(-1);
}

inline ClockIndex indexVersion(int version)
{
    ClockIndex index;
    index.clocks.append(ClockEntry {QStringLiteral("default.cfg"), QString(), true});
    for (int k = 1; k <= kCrashSaverClocks; ++k) {
        index.clocks.append(ClockEntry {QStringLiteral("clock-%1.cfg").arg(k),
                                        QStringLiteral("Clock %1 of %2").arg(k).arg(version),
                                        k % 2 == 0});
    }
    index.hoverDelayMs = version % (kMaxHoverDelayMs + 1);
    return index;
}

inline int indexVersionOf(const ClockIndex &index)
{
    if (index.clocks.size() < 2)
        return -1;
    bool ok = false;
    const int version = index.clocks.at(1).name.section(u' ', -1).toInt(&ok);
    return ok ? version : -1;
}

#include "app/clockzones.h"

#include "registry/clockmanager.h"
#include "settings/clocksettingsfile.h"
#include "window/clockwindow.h"

void setClockZones(ClockManager &manager, const QStringList &paths, const QString &zoneId)
{
    for (const QString &path : paths) {
        if (ClockWindow *window = manager.window(path)) {
            ClockSettings settings = window->settings();
            settings.time_zone = zoneId;
            window->applySettings(settings);
            window->saveNow();
            continue;
        }
        ClockSettings settings = loadClockSettings(path);
        if (settings.time_zone == zoneId)
            continue;
        settings.time_zone = zoneId;
        saveClockSettings(settings, path);
    }
}

#include "app/clockzones.h"

#include "config/paths.h"
#include "registry/clockmanager.h"
#include "settings/clocksettingsfile.h"
#include "window/clockwindow.h"

#include <QDialog>

void setClockZones(ClockManager &manager, const QStringList &paths, const QString &zoneId)
{
    for (const QString &path : paths) {
        // The program's own files are never clocks, whoever names them.
        if (isOwnFile(path))
            continue;
        if (ClockWindow *window = manager.window(path)) {
            // An open settings dialog would put its own zone back with its
            // next change, Save or Cancel: it is cancelled first.
            if (QDialog *dialog = window->settingsDialog())
                dialog->reject();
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

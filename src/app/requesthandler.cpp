/*
 * Carries out, in the running copy, a request forwarded by a later start: its first element is the
 * mode word and the rest are clock file paths. Any time zone is checked and applied before clocks
 * are hidden or opened, and a failed check returns before anything has changed.
 */
#include "app/requesthandler.h"

#include "app/clockzones.h"
#include "app/commandline.h"
#include "registry/clockmanager.h"
#include "settings/timezones.h"

void handleRequest(ClockManager &manager, const QStringList &request, const RequestOptions &options,
                   const std::function<void()> &openManage)
{
    if (request.isEmpty())
        return;
    const QString mode = request.first();
    const QStringList paths = request.mid(1);
    if (options.timeZone) {
        // The sender checked the zone against its own database; this copy
        // asks its own again before a file is written.
        const QString &id = *options.timeZone;
        // An empty zone id skips the known-zone test; hide-all and a request without files are
        // refused whenever a zone is given.
        if (mode == QLatin1String(kRequestHideAll) || paths.isEmpty()
            || (!id.isEmpty() && !isKnownTimeZone(id))) {
            qWarning("WARNING: a later start asked for the time zone \"%s\", which this copy "
                     "cannot give its clocks; the request was not followed",
                     qPrintable(id));
            return;
        }
        setClockZones(manager, paths, id);
    }
    if (mode == QLatin1String(kRequestHideAll)) {
        manager.hideAll();
        return;
    }
    if (paths.isEmpty())
        manager.showClocks();
    else
        manager.openConfigs(paths);
    // openManage may be empty, and then a manage request acts like any other mode word.
    if (mode == QLatin1String(kRequestManage) && openManage)
        openManage();
}

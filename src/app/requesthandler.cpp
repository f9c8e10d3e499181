#include "app/requesthandler.h"

#include "app/commandline.h"
#include "registry/clockmanager.h"

void handleRequest(ClockManager &manager, const QStringList &request,
                   const std::function<void()> &openManage)
{
    if (request.isEmpty())
        return;
    const QString mode = request.first();
    if (mode == QLatin1String(kRequestHideAll)) {
        manager.hideAll();
        return;
    }
    const QStringList paths = request.mid(1);
    if (paths.isEmpty())
        manager.showClocks();
    else
        manager.openConfigs(paths);
    if (mode == QLatin1String(kRequestManage) && openManage)
        openManage();
}

#include "app/clockzones.h"
#include "app/commandline.h"
#include "app/identity.h"
#include "app/requesthandler.h"
#include "app/singleinstance.h"
#include "app/startatlogin.h"
#include "app/termination.h"
#include "dialogs/manageclocks.h"
#include "registry/clockmanager.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    setResourceName();
    QApplication app(argc, argv);
    setApplicationIdentity();

    auto parser = std::make_unique<QCommandLineParser>();
    setUpCommandLineParser(*parser);
    parser->process(app);

    const CommandLineOptions options = commandLineOptions(*parser);
    QByteArray conflict = conflictMessage(options);
    if (conflict.isEmpty())
        conflict = timeZoneMessage(options);
    if (!conflict.isEmpty()) {
        std::fputs(conflict.constData(), stderr);
        std::fflush(stderr);
        return 2;
    }

    auto instance = std::make_unique<SingleInstance>(instanceKey());
    if (!instance->isPrimary() && options.timeZone) {
        // The request a running copy takes has no room for a zone yet.
        std::fputs("horalo: --time-zone cannot be handed to the copy already running; give it "
                   "when no copy runs\n",
                   stderr);
        std::fflush(stderr);
        return 2;
    }
    if (!instance->isPrimary() && instance->send(requestFor(options)))
        return 0;
    // With no running copy to reach there is nothing to put away.
    if (options.hideAll)
        return 0;

    const auto openManage = [] { showManageClocks(); };
    QObject::connect(instance.get(), &SingleInstance::received, &app,
                     [openManage](const QStringList &request) {
                         handleRequest(*ClockManager::instance(), request, openManage);
                     });

    ClockManager *manager = ClockManager::instance();
    if (options.timeZone)
        setClockZones(*manager, options.configPaths, *options.timeZone);
    if (options.configPaths.isEmpty())
        manager->showClocks();
    else
        manager->openConfigs(options.configPaths);
    if (!options.daemon)
        openManage();

    refreshStartAtLogin();

    TerminationWatcher::installSignalHandlers();
    auto watcher = std::make_unique<TerminationWatcher>();
    QObject::connect(watcher.get(), &TerminationWatcher::terminationRequested, manager,
                     &ClockManager::quit);

    const int result = app.exec();

    watcher.reset();
    instance.reset();
    parser.reset();
    return result;
}

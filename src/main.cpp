#include "app/commandline.h"
#include "app/identity.h"
#include "app/jumplist.h"
#include "app/platformchoice.h"
#include "app/requesthandler.h"
#include "app/singleinstance.h"
#include "app/startatlogin.h"
#include "app/termination.h"
#include "app/trayicon.h"
#include "dialogs/manageclocks.h"
#include "registry/clockmanager.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    setResourceName();
    ApplicationArguments arguments(argc, argv);
    QApplication app(arguments.argc(), arguments.argv());
    setApplicationIdentity();

    auto parser = std::make_unique<QCommandLineParser>();
    setUpCommandLineParser(*parser);
    parser->process(app);

    const CommandLineOptions options = commandLineOptions(*parser);
    const QByteArray conflict = conflictMessage(options);
    if (!conflict.isEmpty()) {
        std::fputs(conflict.constData(), stderr);
        std::fflush(stderr);
        return 2;
    }

    auto instance = std::make_unique<SingleInstance>(instanceKey());
    if (!instance->isPrimary() && instance->send(requestFor(options)))
        return 0;
    // With no running copy to reach there is nothing to put away.
    if (options.hideAll)
        return 0;
    if (arguments.throughXWayland()) {
        std::fputs(kXWaylandNote, stderr);
        std::fflush(stderr);
    }

    const auto openManage = [] { showManageClocks(); };
    QObject::connect(instance.get(), &SingleInstance::received, &app,
                     [openManage](const QStringList &request) {
                         handleRequest(*ClockManager::instance(), request, openManage);
                     });

    ClockManager *manager = ClockManager::instance();
    if (options.configPaths.isEmpty())
        manager->showClocks();
    else
        manager->openConfigs(options.configPaths);
    if (!options.daemon)
        openManage();

    refreshStartAtLogin();
    installJumpList();
    createTrayIcon();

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

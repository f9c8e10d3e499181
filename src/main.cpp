#include "app/clockzones.h"
#include "app/commandline.h"
#include "app/identity.h"
#include "app/requesthandler.h"
#include "app/trayicon.h"
#include "config/paths.h"
#include "dialogs/clockhost.h"
#include "dialogs/manageclocks.h"
#include "platform/jumplist.h"
#include "platform/platformchoice.h"
#include "platform/singleinstance.h"
#include "platform/startatlogin.h"
#include "platform/termination.h"
#include "registry/clockmanager.h"
#include "settings/staletemporaries.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // First of all, so that a termination signal at any later moment (a
    // start held up reading a file, or handing its request over) ends the
    // program through the flag instead of killing it.
    TerminationWatcher::installSignalHandlers();

    // What the clocks ask of the program; it outlives every clock window.
    ClockHost host;
    setResourceName();
    ApplicationArguments arguments(argc, argv);
    QApplication app(arguments.argc(), arguments.argv());
    setApplicationIdentity();

    auto parser = std::make_unique<QCommandLineParser>();
    setUpCommandLineParser(*parser);
    switch (parseCommandLine(*parser, QCoreApplication::arguments())) {
    case CommandLineRequest::Help:
        parser->showHelp(0);
    case CommandLineRequest::Version:
        std::fputs(versionText().constData(), stdout);
        std::fflush(stdout);
        return 0;
    case CommandLineRequest::UsageError:
        std::fputs(usageErrorMessage(*parser).constData(), stderr);
        std::fflush(stderr);
        return 1;
    case CommandLineRequest::Run:
        break;
    }

    const CommandLineOptions options = commandLineOptions(*parser);
    QByteArray refusal = conflictMessage(options);
    if (refusal.isEmpty())
        refusal = requestRefusalMessage(options);
    if (refusal.isEmpty())
        refusal = ownFileMessage(options);
    if (refusal.isEmpty())
        refusal = timeZoneMessage(options);
    if (!refusal.isEmpty()) {
        std::fputs(refusal.constData(), stderr);
        std::fflush(stderr);
        return 2;
    }

    // No copy can run on a configuration directory that does not exist yet,
    // so there is nothing to put away, and nothing is created for it.
    if (options.hideAll && !QFileInfo(configDir()).isDir())
        return 0;

    auto instance = std::make_unique<SingleInstance>(configDir());
    if (!instance->isPrimary()) {
        if (instance->send(requestFor(options), requestOptionsFor(options)))
            return 0;
        // The lock's own warning already said that no copy could be found.
        if (!instance->lockFailed())
            qWarning("WARNING: the copy of horalo already running on %s did not take this "
                     "request within %d s; %s",
                     qPrintable(QDir::toNativeSeparators(configDir())), kSendTimeLimitMs / 1000,
                     options.hideAll ? "nothing was put away"
                                     : "carrying on without a channel, so later starts will not "
                                       "reach this copy");
    }
    // With no running copy to reach there is nothing to put away.
    if (options.hideAll)
        return 0;
    // Only the copy holding the lock clears what a killed save left behind: a
    // copy carrying on without the channel could remove a save under way.
    if (instance->isPrimary())
        removeStaleTemporaries(configDir());
    if (arguments.throughXWayland()) {
        std::fputs(kXWaylandNote, stderr);
        std::fflush(stderr);
    }

    const auto openManage = [] { showManageClocks(); };
    QObject::connect(instance.get(), &SingleInstance::received, &app,
                     [openManage](const QStringList &request, const RequestOptions &options) {
                         handleRequest(*ClockManager::instance(), request, options, openManage);
                     });

    ClockManager *manager = ClockManager::instance();
    manager->setWindowHost(&host);
    if (options.timeZone)
        setClockZones(*manager, options.configPaths, *options.timeZone);
    if (options.configPaths.isEmpty()) {
        manager->showClocks();
    } else {
        // The clocks this start names are the ones up, and so the ones that
        // come back at a plain start.
        manager->openConfigs(options.configPaths);
        manager->recordOpenClocksAsShown();
    }
    if (!options.daemon)
        openManage();

    refreshStartAtLogin();
    installJumpList();
    createTrayIcon();

    auto watcher = std::make_unique<TerminationWatcher>();
    QObject::connect(watcher.get(), &TerminationWatcher::terminationRequested, manager,
                     &ClockManager::quit);

    const int result = app.exec();

    watcher.reset();
    instance.reset();
    parser.reset();
    return result;
}

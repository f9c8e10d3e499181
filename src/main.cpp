#include "app/commandline.h"
#include "app/identity.h"
#include "app/paths.h"
#include "app/termination.h"
#include "window/clockwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>

#include <cstdio>

int main(int argc, char *argv[])
{
    setResourceName();
    QApplication app(argc, argv);
    setApplicationIdentity();

    QCommandLineParser parser;
    setUpCommandLineParser(parser);
    parser.process(app);

    const CommandLineOptions options = commandLineOptions(parser);
    const QByteArray conflict = conflictMessage(options);
    if (!conflict.isEmpty()) {
        std::fputs(conflict.constData(), stderr);
        std::fflush(stderr);
        return 2;
    }
    // Nothing is running to put away yet.
    if (options.hideAll)
        return 0;

    QList<QPointer<ClockWindow>> clocks;
    const QStringList paths =
        options.configPaths.isEmpty() ? QStringList{defaultConfigPath()} : options.configPaths;
    for (const QString &path : paths) {
        auto *clock = new ClockWindow(path);
        clock->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(clock, &ClockWindow::closed, &app, [&clocks] {
            // The last clock to close ends the program.
            for (const auto &other : std::as_const(clocks)) {
                if (other && other->isVisible())
                    return;
            }
            QCoreApplication::quit();
        });
        clocks.append(clock);
        clock->restorePlacement();
        clock->show();
    }

    TerminationWatcher::installSignalHandlers();
    TerminationWatcher watcher;
    QObject::connect(&watcher, &TerminationWatcher::terminationRequested, &app, [&clocks] {
        for (const auto &clock : std::as_const(clocks)) {
            if (clock)
                clock->close();
        }
        QCoreApplication::quit();
    });

    return app.exec();
}

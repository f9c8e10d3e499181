/*
 * Chooses, before the application object exists, whether to force the xcb platform, and builds the
 * argument vector that object is given, ending in a null pointer.
 */
#include "platform/platformchoice.h"

#include <QtGlobal>

namespace {

// Writable, because argv holds char pointers; being static, they outlive the application object.
char kPlatformOption[] = "-platform";
char kXcbPlatform[] = "xcb";

bool isPlatformOption(const QByteArray &argument)
{
    // The application object takes "-platform NAME", also spelled with two dashes.
    return argument == "-platform" || argument == "--platform";
}

} // namespace

SessionEnvironment SessionEnvironment::current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"),
            qgetenv("DISPLAY")};
}

bool shouldRunThroughXWayland(const SessionEnvironment &environment,
                              const QByteArrayList &arguments)
{
    const bool wayland = !environment.waylandDisplay.isEmpty()
        || environment.sessionType.compare("wayland", Qt::CaseInsensitive) == 0;
    // A platform the user chose, or no X display to reach, keeps the default.
    if (!wayland || environment.x11Display.isEmpty() || !environment.qpaPlatform.isEmpty())
        return false;
    // The first argument is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (isPlatformOption(arguments.at(i)))
            return false;
    }
    return true;
}

ApplicationArguments::ApplicationArguments(int argc, char **argv)
    : m_argv(argv, argv + argc)
{
    QByteArrayList arguments;
    for (char *argument : m_argv)
        arguments.append(QByteArray(argument));
    m_throughXWayland = shouldRunThroughXWayland(SessionEnvironment::current(), arguments);
    if (m_throughXWayland)
        m_argv.insert(m_argv.begin() + (m_argv.empty() ? 0 : 1), {kPlatformOption, kXcbPlatform});
    m_argc = int(m_argv.size());
    // The null is appended after argc is taken, so it is not counted.
    m_argv.push_back(nullptr);
}

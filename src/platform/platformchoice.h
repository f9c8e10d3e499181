#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <vector>

// What the environment says about the window system, read before the
// application object exists.
struct SessionEnvironment
{
    QByteArray qpaPlatform; // QT_QPA_PLATFORM
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType; // XDG_SESSION_TYPE
    QByteArray x11Display; // DISPLAY

    static SessionEnvironment current();
};

// Clocks place themselves and stay on top, which Wayland does not let
// ordinary windows do. In a Wayland session they therefore run through
// XWayland (the xcb platform), unless the user chose a platform
// (QT_QPA_PLATFORM, or -platform among arguments) or there is no X display.
bool shouldRunThroughXWayland(const SessionEnvironment &environment,
                              const QByteArrayList &arguments);

// The process arguments as the application object is given them: with
// "-platform xcb" after the program name when running through XWayland. An
// argument rather than QT_QPA_PLATFORM, so that the choice does not reach
// the programs horalo starts. Must outlive the application object.
class ApplicationArguments
{
public:
    ApplicationArguments(int argc, char **argv);

    bool throughXWayland() const { return m_throughXWayland; }
    int &argc() { return m_argc; }
    char **argv() { return m_argv.data(); }

private:
    std::vector<char *> m_argv;
    int m_argc = 0;
    bool m_throughXWayland = false;
};

// The line said once on standard error when running through XWayland.
inline constexpr char kXWaylandNote[] =
    "horalo: this is a Wayland session; running through XWayland, where clocks can place "
    "themselves and stay on top (set QT_QPA_PLATFORM to choose otherwise)\n";

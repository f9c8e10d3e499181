#pragma once

#include <QString>

class ClockWindow;

// What a clock asks of the program around it: its name and the date
// bubble's delay as the list of clocks keeps them, the program-wide
// commands of its menu and keys, and the dialogs it opens. The program
// gives its clocks a host; a clock without one (a bare clock in a test or
// a picture) is named after its file, uses the default delay and leaves
// those commands undone.
class ClockWindowHost
{
public:
    virtual ~ClockWindowHost() = default;

    virtual QString clockName(const QString &configPath) const;
    virtual int hoverDelayMs() const;
    // Opens the clock's settings dialog; the dialog attaches itself to the
    // clock (ClockWindow::attachSettingsDialog).
    virtual void openSettingsDialog(ClockWindow *clock);
    // Opens Manage clocks near the clock, and starts a new clock in it when asked.
    virtual void openManageClocks(ClockWindow *near, bool newClock);
    virtual void hideAllClocks();
    virtual void quitProgram();
};

// The delay before the date bubble shows, unless the list of clocks says otherwise.
inline constexpr int kDefaultHoverDelayMs = 3000;

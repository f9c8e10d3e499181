#pragma once

#include "window/clockwindowhost.h"

// The host the program gives its clocks: names and the bubble's delay from
// the clock manager's index, Hide all and Quit through the manager, and the
// settings and Manage clocks dialogs.
class ClockHost : public ClockWindowHost
{
public:
    QString clockName(const QString &configPath) const override;
    int hoverDelayMs() const override;
    void openSettingsDialog(ClockWindow *clock) override;
    void openManageClocks(ClockWindow *near, bool newClock) override;
    void hideAllClocks() override;
    void quitProgram() override;
};

/*
 * Implements the clock host by forwarding each call: names and the hover delay to ClockManager's
 * static functions, Hide all and Quit to its instance, and dialog requests to the settings and
 * Manage clocks openers.
 */
#include "dialogs/clockhost.h"

#include "dialogs/manageclocks.h"
#include "dialogs/settingsdialog.h"
#include "registry/clockmanager.h"

QString ClockHost::clockName(const QString &configPath) const
{
    return ClockManager::displayName(configPath);
}

int ClockHost::hoverDelayMs() const
{
    return ClockManager::hoverDelayMs();
}

void ClockHost::openSettingsDialog(ClockWindow *clock)
{
    SettingsDialog::open(clock);
}

void ClockHost::openManageClocks(ClockWindow *near, bool newClock)
{
    if (newClock)
        showManageClocksForNewClock(near);
    else
        showManageClocks(near);
}

void ClockHost::hideAllClocks()
{
    ClockManager::instance()->hideAll();
}

void ClockHost::quitProgram()
{
    ClockManager::instance()->quit();
}

/*
 * Supplies the default host's behaviour: names come from clockNameFor on the config path, the
 * hover delay is kDefaultHoverDelayMs, and the commands do nothing.
 */
#include "window/clockwindowhost.h"

#include "config/paths.h"

QString ClockWindowHost::clockName(const QString &configPath) const
{
    return clockNameFor(configPath);
}

int ClockWindowHost::hoverDelayMs() const
{
    return kDefaultHoverDelayMs;
}

void ClockWindowHost::openSettingsDialog(ClockWindow *) { }

void ClockWindowHost::openManageClocks(ClockWindow *, bool) { }

void ClockWindowHost::hideAllClocks() { }

void ClockWindowHost::quitProgram() { }

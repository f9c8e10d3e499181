/*
 * Holds the shared default ClockSettings, built once on first call.
 */
#include "settings/clocksettings.h"

const ClockSettings &defaultClockSettings()
{
    static const ClockSettings defaults;
    return defaults;
}

#pragma once

class ClockWindow;

// Opens the one Manage clocks window of the process (creating it on first
// use, centred on `origin` when one is given), raised and activated.
void showManageClocks(ClockWindow *origin = nullptr);
// The same, then on the next turn of the event loop starts a new clock in it.
void showManageClocksForNewClock(ClockWindow *origin = nullptr);

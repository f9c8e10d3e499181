#pragma once

class QIcon;
class QMenu;
class QSystemTrayIcon;

// The notification-area icon, the program's handle while no clock is shown:
// its menu opens Manage clocks, starts a new clock, hides every clock (or,
// while none is up, shows them again) or quits, and a click or double click
// opens Manage clocks. While it exists it holds the program, so putting
// every clock away does not end it.

// Creates the icon (a child of the application) and its menu (without
// parent), shows the icon and takes a hold on the clock manager that is
// never released. Does nothing when the icon exists. Both are deleted when
// the application is about to quit.
void createTrayIcon();

// The icon and its menu while they exist, else null.
QSystemTrayIcon *trayIcon();
QMenu *trayMenu();

// The program's icon at each of kTrayIconSizes, so the tray picks its size.
QIcon trayIconImages();

inline constexpr int kTrayIconSizes[] = {16, 22, 24, 32, 48, 64};

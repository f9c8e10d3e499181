#pragma once

class QWidget;

// Keeps a shown top-level window out of taskbars and pagers. Qt's tool
// windows get no taskbar button on Windows; on X11 they are only marked as
// utility windows, which some taskbars still list, so the window manager is
// asked for the skip-taskbar and skip-pager states as well. Call it each
// time the window is shown: the state goes with the window when it unmaps.
void keepOffTaskbar(QWidget *window);

#pragma once

class QWidget;

// Keeps a clock window on screen while the desktop is being shown.
//
// X11 window managers answer a show-desktop request (_NET_SHOWING_DESKTOP)
// in one of three ways. Openbox, KWin, Mutter and its kin (Marco, Muffin)
// unmap every window they manage except desktop and dock windows, without
// minimising them; xfwm4 spares windows that skip the taskbar, as a clock
// does; older managers (Fluxbox, IceWM) minimise the windows, which the
// clock's own guard against minimising answers. For the first kind, a
// clock that the manager has hidden steps out of the manager's hands (an
// override-redirect window, which no manager hides) until the desktop mode
// ends, and then comes back under the manager. Call it once, at
// construction. Does nothing off X11.
void keepThroughShowingDesktop(QWidget *window);

#pragma once

class QPoint;
class QWidget;

// Hands a window whose left button is held to the window system's move,
// with the pointer at `global` (logical desktop coordinates): from then on
// the window keeps the pointer where it is over the window now. Returns
// whether the window system took the move; when not, the caller moves the
// window itself.
//
// On X11 the request names the given pointer position: Qt's own request
// names the last position it saw over the window, as measured from where
// the window was then, which is off by as much as the window has just moved.
bool startSystemMove(QWidget *window, const QPoint &global);

// Calls off a move that the window system has not begun (the button came up
// at the window itself).
void cancelSystemMove(QWidget *window);

// Whether the left mouse button is down now, as the window system sees it:
// during its move the window system has the pointer, and Qt sees no events.
bool leftButtonDown();

#pragma once

class QWidget;

// Keeps a clock window out of taskbars and pagers and on every workspace.
// Qt's tool windows get no taskbar button on Windows; on X11 they are only
// marked as utility windows, which some taskbars still list, and they stay
// on the workspace where they appeared. Call it once, at construction.
//
// An X11 window manager reads such states when it takes a window on and
// forgets them when the window is unmapped or its native window is made
// anew (as changing the always-on-top flag does). So every time the window
// is shown they go along as its initial state, and once it is on screen
// they are checked and, where missing, asked for again by message. Does
// nothing off X11.
void keepWindowManagerHints(QWidget *window);

#pragma once

// The environment variable the window system reads for the window class;
// set before the application object exists.
void setResourceName();

// Names the application and gives it the project's version, installs the
// style and palette, sets the window icon and turns quit-on-last-window-closed
// off: the clock manager decides when the program ends. Needs the
// QApplication.
void setApplicationIdentity();

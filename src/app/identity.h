#pragma once

// The environment variable the window system reads for the window class;
// set before the application object exists.
void setResourceName();

// Names the application and turns quit-on-last-window-closed off: the clock
// manager decides when the program ends.
void setApplicationIdentity();

#pragma once

#include <QString>

// Starting horalo when the user logs in, showing the clocks and nothing else:
// a value in the current user's Run key on Windows, an XDG autostart entry
// elsewhere. The entry starts the executable with --daemon.

bool startAtLoginAvailable();
// Whether the entry exists and is not turned off (on Linux an autostart
// entry the user disabled in the desktop's settings counts as off).
bool startAtLoginEnabled();

// Creates (or turns back on) or removes the entry; on failure
// startAtLoginError() says why.
// Without an executable the running one is meant.
bool setStartAtLogin(bool on);
bool setStartAtLogin(bool on, const QString &executable);

// The message of the last failed change, "" after a success.
QString startAtLoginError();

// Points an existing entry at the executable when it names another one (the
// program was moved); never creates an entry and ignores failures.
void refreshStartAtLogin();
void refreshStartAtLogin(const QString &executable);

// The command line the entry holds for executable, as the entry stores it.
QString startAtLoginCommand(const QString &executable);

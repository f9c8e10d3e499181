#pragma once

#include <QString>

// The program's version ("0.1.0"), the project's version as the build gives it.
// Start-up also hands it to QCoreApplication::applicationVersion().
QString horaloVersion();

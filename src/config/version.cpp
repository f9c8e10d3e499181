#include "config/version.h"

// The build defines HORALO_VERSION for this file alone, from the project's
// version, so a new version recompiles one file.
QString horaloVersion()
{
    return QStringLiteral(HORALO_VERSION);
}

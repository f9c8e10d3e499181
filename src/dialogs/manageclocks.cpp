#include "dialogs/manageclocks.h"

#include <QtGlobal>

void showManageClocks(ClockWindow *origin)
{
    Q_UNUSED(origin);
}

void showManageClocksForNewClock(ClockWindow *origin)
{
    Q_UNUSED(origin);
}

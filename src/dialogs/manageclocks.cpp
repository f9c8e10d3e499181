/*
 * Opens the single Manage clocks dialog, reusing ManageClocksDialog::current() when one exists.
 */
#include "dialogs/manageclocks.h"

#include "dialogs/manageclocksdialog.h"
#include "registry/clockmanager.h"

#include <QPointer>
#include <QTimer>

void showManageClocks(ClockWindow *origin)
{
    ManageClocksDialog *dialog = ManageClocksDialog::current();
    if (!dialog)
        dialog = new ManageClocksDialog(*ClockManager::instance(), origin);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void showManageClocksForNewClock(ClockWindow *origin)
{
    showManageClocks(origin);
    ManageClocksDialog *dialog = ManageClocksDialog::current();
    // The timer is tied to the dialog, so newClock() runs after the dialog shows, and not at all
    // if the dialog is gone. A name edit already in progress is left alone.
    QTimer::singleShot(0, dialog, [dialog] {
        if (!dialog->isEditingName())
            dialog->newClock();
    });
}

// The clock's settings dialog as the clock sees it: one per clock, made by
// the host, and forgotten when it finishes.
#include "window/clockwindow.h"

#include "window/clockwindowhost.h"

#include <QDialog>

QDialog *ClockWindow::settingsDialog() const
{
    return m_settingsDialog;
}

ClockWindowHost *ClockWindow::host() const
{
    return m_host;
}

void ClockWindow::openSettings()
{
    if (m_settingsDialog) {
        m_settingsDialog->show();
        m_settingsDialog->raise();
        m_settingsDialog->activateWindow();
        return;
    }
    m_host->openSettingsDialog(this);
}

void ClockWindow::attachSettingsDialog(QDialog *dialog)
{
    m_settingsDialog = dialog;
}

bool ClockWindow::releaseSettingsDialog(QDialog *dialog)
{
    if (!dialog || dialog != m_settingsDialog)
        return false;
    m_settingsDialog = nullptr;
    endPivotPick();
    return true;
}

void ClockWindow::closeSettings()
{
    QDialog *dialog = m_settingsDialog;
    m_settingsDialog = nullptr;
    endPivotPick();
    if (dialog)
        dialog->close();
}

// The clock's settings dialog: opening it beside the clock, and what its
// Save or Cancel leaves on the clock.
#include "window/clockwindow.h"

#include "dialogs/settingsdialog.h"
#include "window/dialogplacement.h"

#include <QGuiApplication>
#include <QScreen>

SettingsDialog *ClockWindow::settingsDialog() const
{
    return m_settingsDialog;
}

void ClockWindow::openSettings()
{
    if (m_settingsDialog) {
        m_settingsDialog->show();
        m_settingsDialog->raise();
        m_settingsDialog->activateWindow();
        return;
    }
    m_settingsSnapshot = m_settings;
    auto *dialog = new SettingsDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_settingsDialog = dialog;
    connect(dialog, &QDialog::finished, this,
            [this, dialog](int result) { onSettingsFinished(dialog, result); });
    QScreen *screen = QGuiApplication::screenAt(frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const auto place = [this, dialog, screen] {
        if (screen) {
            dialog->move(dialogBesideClock(frameGeometry(), dialog->frameGeometry().size(),
                                           screen->availableGeometry()));
        }
    };
    // Placed before it is shown, so the window manager puts its frame there,
    // and again when showing it made its frame known.
    place();
    const QSize placedSize = dialog->frameGeometry().size();
    dialog->show();
    if (dialog->frameGeometry().size() != placedSize)
        place();
    dialog->raise();
    dialog->activateWindow();
}

void ClockWindow::closeSettings()
{
    SettingsDialog *dialog = m_settingsDialog;
    m_settingsDialog = nullptr;
    endPivotPick();
    if (dialog)
        dialog->close();
}

void ClockWindow::onSettingsFinished(SettingsDialog *dialog, int result)
{
    if (dialog != m_settingsDialog)
        return;
    m_settingsDialog = nullptr;
    endPivotPick();
    if (result == QDialog::Accepted) {
        applySettings(dialog->settingsFromControls());
        saveNow();
        return;
    }
    // Undo the preview. Where the clock stands is not the dialog's to undo:
    // it stays where it was put meanwhile.
    ClockSettings restored = m_settingsSnapshot;
    restored.x = m_settings.x;
    restored.y = m_settings.y;
    restored.displays = m_settings.displays;
    restored.layout_screen = m_settings.layout_screen;
    restored.last_display = m_settings.last_display;
    applySettings(restored);
    scheduleSave();
}

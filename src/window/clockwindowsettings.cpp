// The clock's settings dialog: opening it beside the clock, and what its
// Save or Cancel leaves on the clock.
#include "window/clockwindow.h"

#include "dialogs/settingsdialog.h"
#include "window/dialogplacement.h"

#include <functional>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// Places a dialog again once the window manager has framed it: the frame's
// size is known only then, and the placement depends on it.
class PlaceWhenFramed : public QObject
{
public:
    PlaceWhenFramed(QWidget *dialog, std::function<void()> place)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_unframed(dialog->frameGeometry().size())
        , m_place(std::move(place))
    {
        dialog->installEventFilter(this);
        // A window manager that frames it does so at once; stop watching after.
        QTimer::singleShot(2000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
            && m_dialog->frameGeometry().size() != m_unframed) {
            m_dialog->removeEventFilter(this);
            m_place();
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_dialog;
    QSize m_unframed;
    std::function<void()> m_place;
};

} // namespace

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
    // and again once its frame is known.
    place();
    const QSize unframed = dialog->frameGeometry().size();
    dialog->show();
    if (dialog->frameGeometry().size() != unframed)
        place();
    else
        new PlaceWhenFramed(dialog, place);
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

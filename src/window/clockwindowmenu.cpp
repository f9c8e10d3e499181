// The clock's context menu. Its shortcut texts are display text only: the
// keys themselves are handled by the window's key handler.
#include "window/clockwindow.h"

#include "window/clockwindowhost.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QTimer>
#include <QUrl>

namespace {

// Joins label and shortcut with a tab, which QMenu shows as a right-aligned shortcut column; for
// example withShortcut("Help", "F1") gives "Help\tF1".
QString withShortcut(const char *label, const char *shortcut)
{
    return QLatin1String(label) + u'\t' + QLatin1String(shortcut);
}

} // namespace

void ClockWindow::createMenu()
{
    // Parented to the window, so the menu is deleted with it; the object name lets it be found by
    // name among the window's children.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("clockMenu"));

    m_alwaysOnTopAction = m_menu->addAction(QStringLiteral("Always on top"));
    m_alwaysOnTopAction->setObjectName(QStringLiteral("alwaysOnTopAction"));
    m_alwaysOnTopAction->setCheckable(true);
    // The check is seeded before the toggled signal is connected, so building the menu does not
    // call onAlwaysOnTopToggled.
    m_alwaysOnTopAction->setChecked(m_settings.always_on_top);
    connect(m_alwaysOnTopAction, &QAction::toggled, this, &ClockWindow::onAlwaysOnTopToggled);

    // Both this entry and "New clock" go to the same host call and differ only in the flag passed.
    connect(m_menu->addAction(withShortcut("Manage clocks", "Ctrl+K")), &QAction::triggered, this,
            [this] { m_host->openManageClocks(this, false); });
    connect(m_menu->addAction(withShortcut("New clock", "Ctrl+N")), &QAction::triggered, this,
            [this] { m_host->openManageClocks(this, true); });
    connect(m_menu->addAction(withShortcut("Settings", "Ctrl+S")), &QAction::triggered, this,
            &ClockWindow::openSettings);
    connect(m_menu->addAction(withShortcut("Move", "Ctrl+M")), &QAction::triggered, this, [this] {
        // After the menu has closed, so the next click drops the clock.
        QTimer::singleShot(0, this, &ClockWindow::startCarry);
    });
    // The reset happens only when confirmReset returns true; otherwise the click does nothing.
    connect(m_menu->addAction(withShortcut("Reset defaults", "Ctrl+R")), &QAction::triggered, this,
            [this] {
                if (confirmReset())
                    resetToDefaults();
            });
    m_menu->addSeparator();
    // The menu text and the opened URL use the same host constant; the URL gets only a scheme and
    // a host, with no path.
    connect(m_menu->addAction(QStringLiteral("Find faces at ") + QLatin1String(kFaceGalleryHost)),
            &QAction::triggered, this, [] {
                QUrl gallery;
                gallery.setScheme(QStringLiteral("https"));
                gallery.setHost(QLatin1String(kFaceGalleryHost));
                QDesktopServices::openUrl(gallery);
            });
    connect(m_menu->addAction(withShortcut("Help", "F1")), &QAction::triggered, this,
            &ClockWindow::showHelp);
    connect(m_menu->addAction(withShortcut("About", "Ctrl+A")), &QAction::triggered, this,
            [this] { showAboutDialog(this); });
    m_menu->addSeparator();
    // "Hide" acts on this window alone, while "Hide all clocks" goes through the host.
    connect(m_menu->addAction(withShortcut("Hide", "Ctrl+H")), &QAction::triggered, this,
            &ClockWindow::closeToHide);
    connect(m_menu->addAction(withShortcut("Hide all clocks", "Ctrl+Shift+H")), &QAction::triggered,
            this, [this] { m_host->hideAllClocks(); });
    connect(m_menu->addAction(withShortcut("Quit", "Ctrl+Q")), &QAction::triggered, this,
            [this] { m_host->quitProgram(); });
}

// Runs both on a click and on any later setChecked that changes the state, and passes the new
// state on unchanged.
void ClockWindow::onAlwaysOnTopToggled(bool on)
{
    setAlwaysOnTop(on);
}

/*
 * Keeps a single tray icon and its menu in file-level guarded pointers; createTrayIcon creates
 * them once and aboutToQuit deletes them. The menu's actions act on the ClockManager singleton,
 * and the hide/show pair follows the manager's changed signal. Creating the icon takes a hold on
 * the manager that is never released.
 */
#include "app/trayicon.h"

#include "dialogs/manageclocks.h"
#include "drawing/clockpicture.h"
#include "registry/clockmanager.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {

// QPointer turns null once its object is deleted, so trayIcon(), trayMenu() and the early return
// in createTrayIcon see the teardown.
QPointer<QSystemTrayIcon> theIcon;
QPointer<QMenu> theMenu;

QMenu *createMenu()
{
    // The menu has no parent, which is why tearDown deletes it explicitly.
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("trayMenu"));

    QAction *manage = menu->addAction(QStringLiteral("Manage clocks"));
    // Each action is the context of its own connection, so the lambda goes away with the action.
    QObject::connect(manage, &QAction::triggered, manage, [] { showManageClocks(); });
    menu->setDefaultAction(manage);

    QAction *newClock = menu->addAction(QStringLiteral("New clock"));
    QObject::connect(newClock, &QAction::triggered, newClock,
                     [] { showManageClocksForNewClock(); });

    menu->addSeparator();

    // One of the two at a time: "Show my clocks" while no clock is up (as
    // after "Hide all clocks"), "Hide all clocks" otherwise.
    QAction *hideAll = menu->addAction(QStringLiteral("Hide all clocks"));
    hideAll->setObjectName(QStringLiteral("trayHideAll"));
    QObject::connect(hideAll, &QAction::triggered, hideAll,
                     [] { ClockManager::instance()->hideAll(); });
    QAction *showMine = menu->addAction(QStringLiteral("Show my clocks"));
    showMine->setObjectName(QStringLiteral("trayShowMyClocks"));
    QObject::connect(showMine, &QAction::triggered, showMine,
                     [] { ClockManager::instance()->showClocks(); });
    // Runs once now and then on each changed signal; the menu is the connection's context, so the
    // connection ends when the menu is deleted.
    const auto follow = [hideAll, showMine] {
        const bool anyUp = !ClockManager::instance()->windows().isEmpty();
        hideAll->setVisible(anyUp);
        showMine->setVisible(!anyUp);
    };
    follow();
    QObject::connect(ClockManager::instance(), &ClockManager::changed, menu, follow);

    QAction *quit = menu->addAction(QStringLiteral("Quit"));
    QObject::connect(quit, &QAction::triggered, quit, [] { ClockManager::instance()->quit(); });
    return menu;
}

void onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The context menu and the middle button are left to the system.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        showManageClocks();
}

void tearDown()
{
    // Deleting a null pointer does nothing, so either object may already be gone.
    delete theIcon.data();
    delete theMenu.data();
}

} // namespace

void createTrayIcon()
{
    if (theIcon)
        return;

    theMenu = createMenu();
    theIcon = new QSystemTrayIcon(qApp);
    theIcon->setObjectName(QStringLiteral("trayIcon"));
    theIcon->setIcon(trayIconImages());
    theIcon->setToolTip(QStringLiteral("horalo"));
    theIcon->setContextMenu(theMenu);

    QObject::connect(theIcon, &QSystemTrayIcon::activated, theIcon, &onActivated);
    // The icon is the context here, so if the icon is deleted first, tearDown no longer runs.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, theIcon, &tearDown);

    theIcon->show();
    ClockManager::instance()->hold();
}

QSystemTrayIcon *trayIcon()
{
    return theIcon;
}

QMenu *trayMenu()
{
    return theMenu;
}

QIcon trayIconImages()
{
    QIcon icon;
    // Each size is a separate pixmap, so QIcon can pick the closest one to the size the tray asks
    // for.
    for (const int size : kTrayIconSizes)
        icon.addPixmap(QPixmap::fromImage(iconImage(size)), QIcon::Normal, QIcon::Off);
    return icon;
}

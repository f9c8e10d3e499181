#include "app/trayicon.h"
#include "config/paths.h"
#include "registry/clockmanager.h"
#include "testing.h"
#include "window/clockwindow.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>

namespace {

ClockIndex twoShownClocks()
{
    ClockIndex index;
    index.clocks = {{"default.cfg", "", false}, {"a.cfg", "A", true}, {"b.cfg", "B", true}};
    return index;
}

bool shown(const QString &file)
{
    const auto entry = loadClockIndex().find(entryPath(file));
    return entry && entry->show;
}

QAction *action(const QString &text)
{
    const QList<QAction *> actions = trayMenu()->actions();
    const auto found =
        std::find_if(actions.begin(), actions.end(), [&](QAction *a) { return a->text() == text; });
    return found == actions.end() ? nullptr : *found;
}

// The menu as it shows: its visible entries, "|" for a separator.
QStringList visibleEntries()
{
    QStringList entries;
    for (const QAction *action : trayMenu()->actions()) {
        if (action->isVisible())
            entries << (action->isSeparator() ? QString("|") : action->text());
    }
    return entries;
}

const QStringList kMenuWithClocksUp {"Manage clocks", "New clock", "|", "Hide all clocks", "Quit"};
const QStringList kMenuWithNoClockUp {"Manage clocks", "New clock", "|", "Show my clocks", "Quit"};

QStringList openFiles(const ClockManager &manager)
{
    QStringList files;
    for (const ClockWindow *window : manager.windows())
        files << QFileInfo(window->configPath()).fileName();
    files.sort();
    return files;
}

} // namespace

// The tray icon of the process, in the order of its life: created (twice),
// used, and torn down when the application is about to quit.
class TestTrayIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { failOnUnexpectedWarnings(); }

    void createdOnceWithItsMenu();
    void iconHasEverySize();
    void hideAllKeepsTheProgramRunning();
    void showMyClocksUndoesHideAll();
    void quitKeepsShownFlags();
    void goesWhenTheApplicationIsAboutToQuit();

private:
    std::unique_ptr<ConfigSandbox> m_sandbox;
    ClockManager *m_manager = nullptr;
    int m_quits = 0;
};

void TestTrayIcon::initTestCase()
{
    // No session bus: the icon stays inside the process rather than going
    // to a desktop's status notifier host.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/horalo-test-bus");
    m_sandbox = std::make_unique<ConfigSandbox>();
    saveClockIndex(twoShownClocks());
    m_manager = ClockManager::instance();
    m_manager->setQuitHandler([this] { ++m_quits; });
}

void TestTrayIcon::createdOnceWithItsMenu()
{
    QCOMPARE(m_manager->holds(), 0);
    // The offscreen platform has no tray to follow, and says so.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("No such signal .*systemTrayWindowChanged"));
    createTrayIcon();
    QSystemTrayIcon *icon = trayIcon();
    QVERIFY(icon);
    createTrayIcon();
    QCOMPARE(trayIcon(), icon);
    QCOMPARE(qApp->findChildren<QSystemTrayIcon *>().size(), 1);
    QCOMPARE(m_manager->holds(), 1);

    QCOMPARE(icon->parent(), qApp);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->toolTip(), QString("horalo"));

    QMenu *menu = trayMenu();
    QVERIFY(menu);
    QCOMPARE(icon->contextMenu(), menu);
    QCOMPARE(menu->parent(), nullptr);
    // No clock is up yet.
    QCOMPARE(visibleEntries(), kMenuWithNoClockUp);
    QCOMPARE(menu->defaultAction(), menu->actions().first());
}

void TestTrayIcon::iconHasEverySize()
{
    const QIcon icon = trayIcon()->icon();
    QList<QSize> expected;
    for (const int n : kTrayIconSizes)
        expected << QSize(n, n);
    QCOMPARE(icon.availableSizes(QIcon::Normal, QIcon::Off), expected);
    QVERIFY(icon.availableSizes(QIcon::Active, QIcon::On).isEmpty()
            || icon.availableSizes(QIcon::Active, QIcon::On) == expected);
    // Each size is a drawn clock, not a scaled copy of another.
    const QImage small = icon.pixmap(QSize(16, 16)).toImage();
    QCOMPARE(small.size(), QSize(16, 16));
    QCOMPARE(small.pixelColor(8, 8).alpha(), 255);
    QCOMPARE(small.pixelColor(0, 0).alpha(), 0);
}

void TestTrayIcon::hideAllKeepsTheProgramRunning()
{
    m_manager->showClocks();
    QCOMPARE(m_manager->windows().size(), 2);
    QCOMPARE(visibleEntries(), kMenuWithClocksUp);

    action("Hide all clocks")->trigger();
    QVERIFY(m_manager->windows().isEmpty());
    QCOMPARE(m_quits, 0); // the icon holds the program
    QVERIFY(trayIcon());
    QVERIFY(!shown("a.cfg"));
    QVERIFY(!shown("b.cfg"));
    QCOMPARE(visibleEntries(), kMenuWithNoClockUp);
}

void TestTrayIcon::showMyClocksUndoesHideAll()
{
    // Hide all put A and B away (the test before); the default clock was
    // not up and stays away.
    action("Show my clocks")->trigger();
    QCOMPARE(openFiles(*m_manager), QStringList({"a.cfg", "b.cfg"}));
    QVERIFY(shown("a.cfg"));
    QVERIFY(shown("b.cfg"));
    QVERIFY(!shown("default.cfg"));
    QVERIFY(!m_manager->hasClocksHiddenByHideAll());
    QCOMPARE(visibleEntries(), kMenuWithClocksUp);

    // Once more: the same two come back, and only they.
    action("Hide all clocks")->trigger();
    QVERIFY(m_manager->windows().isEmpty());
    action("Show my clocks")->trigger();
    QCOMPARE(openFiles(*m_manager), QStringList({"a.cfg", "b.cfg"}));
}

void TestTrayIcon::quitKeepsShownFlags()
{
    m_manager->setIndex(twoShownClocks());
    m_manager->showClocks();
    QCOMPARE(m_manager->windows().size(), 2);

    action("Quit")->trigger();
    QCOMPARE(m_quits, 1);
    QVERIFY(m_manager->windows().isEmpty());
    QVERIFY(shown("a.cfg"));
    QVERIFY(shown("b.cfg"));
}

void TestTrayIcon::goesWhenTheApplicationIsAboutToQuit()
{
    const QPointer<QSystemTrayIcon> icon = trayIcon();
    const QPointer<QMenu> menu = trayMenu();
    QVERIFY(icon && menu);

    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    QVERIFY(!icon);
    QVERIFY(!menu);
    QVERIFY(!trayIcon());
    QVERIFY(!trayMenu());
    QVERIFY(qApp->findChildren<QSystemTrayIcon *>().isEmpty());
}

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"

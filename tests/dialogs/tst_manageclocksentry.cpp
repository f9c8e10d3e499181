// The ways into Manage clocks: the entry points, one dialog per process
// holding the program, and the clock's keys and menu.
#include "dialogs/clockhost.h"
#include "manageclocksfixture.h"

#include "dialogs/manageclocks.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QTest>

// Each test works on the one process-wide ClockManager, which outlives the test functions, so
// initTestCase sets it up once and cleanup undoes what each test leaves behind.
class TestManageClocksEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { failOnUnexpectedWarnings(); }
    void cleanup();
    void cleanupTestCase();

    void oneHeldDialog();
    void centredOnTheClock_data();
    void centredOnTheClock();
    void clockKeysAndMenu_data();
    void clockKeysAndMenu();
    void closingTheLastHoldEnds();

private:
    ClockWindow *openClock(const QByteArray &settings);

    // The process-wide manager lives as long as the process, so its sandbox does too.
    std::unique_ptr<ConfigSandbox> m_sandbox;
    std::unique_ptr<XdgConfigSandbox> m_xdg;
    // Counts calls of the quit handler set in initTestCase, so a test can check that a quit
    // happened and how many times.
    int m_quits = 0;
    // Handed to the manager as its window host; as a member it lives as long as every test that
    // opens a clock.
    ClockHost m_host;
};

void TestManageClocksEntry::initTestCase()
{
    m_sandbox = std::make_unique<ConfigSandbox>();
    m_xdg = std::make_unique<XdgConfigSandbox>();
    // A quit is only counted here, so closingTheLastHoldEnds can check it fired exactly once.
    ClockManager::instance()->setQuitHandler([this] { ++m_quits; });
    ClockManager::instance()->setWindowHost(&m_host);
}

void TestManageClocksEntry::cleanup()
{
    // Deleting the dialog and hiding every clock, then letting events run, leaves nothing open for
    // the next test; m_quits is zeroed after settle so a quit raised by this teardown is not
    // counted there.
    delete ManageClocksDialog::current();
    ClockManager::instance()->hideAll();
    settle();
    m_quits = 0;
}

void TestManageClocksEntry::cleanupTestCase()
{
    // A no-op handler goes in first, so closing every clock at the end neither counts nor runs a
    // quit.
    ClockManager::instance()->setQuitHandler([] {});
    ClockManager::instance()->closeAll();
    settle();
}

ClockWindow *TestManageClocksEntry::openClock(const QByteArray &settings)
{
    // Returns the clock only once its window is active, and nullptr otherwise, so callers QVERIFY
    // the result before using it.
    writeFile(defaultConfigPath(), settings);
    ClockManager::instance()->openClock(defaultConfigPath());
    ClockWindow *clock = ClockManager::instance()->window(defaultConfigPath());
    if (clock && QTest::qWaitForWindowActive(clock))
        return clock;
    return nullptr;
}

void TestManageClocksEntry::oneHeldDialog()
{
    ClockManager *manager = ClockManager::instance();
    QCOMPARE(ManageClocksDialog::current(), nullptr);
    QCOMPARE(manager->holds(), 0);

    showManageClocks();
    QPointer<ManageClocksDialog> dialog = ManageClocksDialog::current();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(manager->holds(), 1);

    // A second call raises the same one.
    showManageClocks();
    // The new-clock entry also reuses the open dialog without a second hold, and once events
    // settle it is renaming the last row, the clock it just added.
    showManageClocksForNewClock();
    QCOMPARE(ManageClocksDialog::current(), dialog.data());
    QCOMPARE(manager->holds(), 1);
    settle();
    QCOMPARE(dialog->renamingRow(), dialog->findChild<QTableWidget *>("table")->rowCount() - 1);
    // Asking again while the name is edited starts no second new clock.
    const int rows = dialog->findChild<QTableWidget *>("table")->rowCount();
    // The row count taken before this call must not grow.
    showManageClocksForNewClock();
    settle();
    QCOMPARE(dialog->findChild<QTableWidget *>("table")->rowCount(), rows);

    // Closing ends the only hold, and the QPointer going null shows the dialog was deleted, not
    // just hidden.
    dialog->close();
    settle();
    QVERIFY(!dialog);
    QCOMPARE(ManageClocksDialog::current(), nullptr);
    QCOMPARE(manager->holds(), 0);
}

void TestManageClocksEntry::centredOnTheClock_data()
{
    QTest::addColumn<bool>("fits");
    QTest::newRow("beside the clock") << true;
    QTest::newRow("clock in a corner") << false;
}

void TestManageClocksEntry::centredOnTheClock()
{
    QFETCH(bool, fits);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The screen must have room for the 520 x 360 dialog around a clock at its centre.
    QVERIFY(available.width() > 600 && available.height() > 400);
    // For a 1920 x 1040 area at the origin, the centre is (959, 519), so the 200-pixel clock sits
    // at (859, 419) with the dialog fitting around it; in the corner case it sits at (0, 0).
    const QPoint at = fits ? available.center() - QPoint(100, 100) : available.topLeft();
    ClockWindow *clock =
        openClock(QString(R"({"size": 200, "x": %1, "y": %2})").arg(at.x()).arg(at.y()).toUtf8());
    QVERIFY(clock);
    QCOMPARE(clock->pos(), at);

    showManageClocks(clock);
    ManageClocksDialog *dialog = ManageClocksDialog::current();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The dialog's 520 x 360 centred on the clock, or on the screen when it
    // would not fit there.
    QRect expected(QPoint(), QSize(520, 360));
    // A dialog centred on a clock in the top-left corner would run off the screen, so there it
    // centres on the available area.
    expected.moveCenter(fits ? clock->frameGeometry().center() : available.center());
    QCOMPARE(dialog->pos(), expected.topLeft());
    QVERIFY(available.contains(expected));
}

void TestManageClocksEntry::clockKeysAndMenu_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("newClock");
    QTest::newRow("Ctrl+K") << "key K" << false;
    QTest::newRow("Ctrl+N") << "key N" << true;
    QTest::newRow("menu Manage clocks") << "menu Manage clocks" << false;
    QTest::newRow("menu New clock") << "menu New clock" << true;
}

void TestManageClocksEntry::clockKeysAndMenu()
{
    QFETCH(QString, how);
    QFETCH(bool, newClock);

    ClockWindow *clock = openClock(R"({"size": 200, "x": 100, "y": 100})");
    QVERIFY(clock);
    if (how.startsWith("key")) {
        QTest::keyClick(clock, how.endsWith('K') ? Qt::Key_K : Qt::Key_N, Qt::ControlModifier);
    } else {
        QAction *found = nullptr;
        for (QAction *action : clock->menu()->actions()) {
            // Menu texts can carry a shortcut after a tab, so only the part before it is compared
            // with `how` minus its five-character "menu " prefix; "New clock\tCtrl+N" matches
            // "menu New clock".
            if (action->text().section('\t', 0, 0) == how.mid(5))
                found = action;
        }
        QVERIFY(found);
        found->trigger();
    }
    ManageClocksDialog *dialog = ManageClocksDialog::current();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    settle();
    // Only the New clock ways leave a name being edited.
    QCOMPARE(dialog->isEditingName(), newClock);
}

void TestManageClocksEntry::closingTheLastHoldEnds()
{
    ClockManager *manager = ClockManager::instance();
    showManageClocks();
    ManageClocksDialog *dialog = ManageClocksDialog::current();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // No clock is open, so the dialog's hold is the only one, and ending it with Escape must run
    // the quit handler once.
    QVERIFY(manager->windows().isEmpty());
    QCOMPARE(m_quits, 0);
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    QCOMPARE(ManageClocksDialog::current(), nullptr);
    QCOMPARE(m_quits, 1);
}

QTEST_MAIN(TestManageClocksEntry)
#include "tst_manageclocksentry.moc"

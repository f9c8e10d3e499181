/*
 * Tests a manager that opens clock windows from configuration files and records in an on-disk
 * index which clocks are shown or were put away by "Hide all clocks". Each test builds a manager
 * over a sandboxed configuration directory, either through ManagerFixture or a bare ConfigSandbox.
 * It then drives the manager through calls such as showClocks, hold, release, hideAll, openClock
 * and quit. Results are checked against the open windows, a counted quit handler, and the index as
 * reread from disk. A restart is simulated by quitting and replacing the manager with a fresh one,
 * which must pick up the state from the index.
 */
#include "config/paths.h"
#include "registry/clockmanager.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"
#include "window/clockwindow.h"

#include <QCloseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Only the clock list is set; every other index field keeps its default value.
ClockIndex indexWith(const QList<ClockEntry> &clocks)
{
    ClockIndex index;
    index.clocks = clocks;
    return index;
}

// A manager over a sandboxed configuration directory whose quitting is counted.
struct ManagerFixture
{
    // The index is saved before the manager is built, so the manager starts from it. With an empty
    // list nothing is written and the manager starts as on a first run with no index.
    explicit ManagerFixture(const QList<ClockEntry> &clocks = {})
    {
        if (!clocks.isEmpty())
            saveClockIndex(indexWith(clocks));
        manager = std::make_unique<ClockManager>();
        // The handler captures this, so the fixture must stay where it was built while the manager
        // lives.
        manager->setQuitHandler([this] { ++quits; });
    }
    ~ManagerFixture()
    {
        // The handler is swapped for one that does nothing before closeAll, so a quit triggered
        // while tearing down is not counted.
        manager->setQuitHandler([] {});
        manager->closeAll();
    }
    bool shown(const QString &file) const
    {
        // The index is reread from disk rather than taken from the manager, so this checks what
        // was written. A missing entry counts as not shown.
        const auto entry = loadClockIndex().find(entryPath(file));
        return entry && entry->show;
    }

    // Declared before manager, so it is destroyed after it and the sandboxed directory outlives
    // the manager's teardown.
    ConfigSandbox sandbox;
    std::unique_ptr<ClockManager> manager;
    int quits = 0;
};

} // namespace

class TestClockManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so this holds per test. Warnings a test
    // expects are declared with QTest::ignoreMessage.
    void init() { failOnUnexpectedWarnings(); }

    void missingIndexIsWrittenAtOnce();
    void showClocksWithNothingShownOpensTheDefault();
    void showClocksOpensRememberedClocksInOneBatch();
    void twoSpellingsOneWindow();
    void hideAllWithAHoldKeepsRunning();
    void showMyClocksBringsBackWhatHideAllPutAway_data();
    void showMyClocksBringsBackWhatHideAllPutAway();
    void puttingAClockUpEndsHideAll_data();
    void puttingAClockUpEndsHideAll();
    void quitKeepsShownFlags();
    void closing_data();
    void closing();
    void releaseNeverGoesNegative();
    void openConfigsMarksTheClocksShown();
    void startNamingClocksRecordsWhatIsUp_data();
    void startNamingClocksRecordsWhatIsUp();
    void adoptConfigOutsideTheDirectory();
    void displayNameAndTitles();
    void renamingAnOpenClockMovesItsSaves();
    void linkedDirectoryClockBeforeItsFile();
    void ownFilesAreNeverClocks();
};

void TestClockManager::missingIndexIsWrittenAtOnce()
{
    // No clock list is given, so no index exists when the manager is constructed. The manager must
    // write one at once holding only default.cfg.
    ManagerFixture f;
    QVERIFY(QFileInfo::exists(indexPath()));
    QCOMPARE(f.manager->index().clocks.size(), 1);
    QCOMPARE(f.manager->index().clocks.first().file, QString("default.cfg"));
}

void TestClockManager::showClocksWithNothingShownOpensTheDefault()
{
    // Every entry has show false, so showClocks is expected to fall back to the default clock. It
    // marks only that clock shown and emits changed once for the one window.
    ManagerFixture f({{"default.cfg", "", false}, {"a.cfg", "A", false}});
    QSignalSpy changed(f.manager.get(), &ClockManager::changed);
    f.manager->showClocks();
    QCOMPARE(f.manager->windows().size(), 1);
    QVERIFY(f.manager->isOpen(defaultConfigPath()));
    QVERIFY(f.shown("default.cfg"));
    QVERIFY(!f.shown("a.cfg"));
    QCOMPARE(changed.size(), 1);
}

void TestClockManager::showClocksOpensRememberedClocksInOneBatch()
{
    // Only a.cfg and b.cfg are flagged shown. Two windows therefore open, each emitting changed
    // once, and the default stays closed.
    ManagerFixture f({{"default.cfg", "", false}, {"a.cfg", "A", true}, {"b.cfg", "B", true}});
    // Taken after the fixture's manager is built, so any write made at construction is already
    // included. The later comparison checks that showClocks itself writes nothing.
    const QByteArray before = readFile(indexPath());
    QSignalSpy changed(f.manager.get(), &ClockManager::changed);
    f.manager->showClocks();
    QCOMPARE(f.manager->windows().size(), 2);
    QVERIFY(f.manager->isOpen(configDir() + "/a.cfg"));
    QVERIFY(f.manager->isOpen(configDir() + "/b.cfg"));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(readFile(indexPath()), before); // nothing rewritten
}

void TestClockManager::twoSpellingsOneWindow()
{
    ManagerFixture f;
    const QString file = configDir() + "/a.cfg";
    QVERIFY(writeFile(file, "{}"));
    // The link lies outside the configuration directory and points at the same file.
    const QString link = f.sandbox.root() + "/link.cfg";
    QVERIFY(QFile::link(file, link));

    f.manager->openClock(file);
    ClockWindow *first = f.manager->window(file);
    QVERIFY(first);
    // The spy starts after the first open, so a zero count proves the later opens emitted nothing.
    QSignalSpy changed(f.manager.get(), &ClockManager::changed);
    // The directory "sub" is never created, so this spelling must resolve to a.cfg without
    // touching the filesystem for that component.
    f.manager->openClock(configDir() + "/sub/../a.cfg");
    f.manager->openClock(link);
    QCOMPARE(f.manager->windows().size(), 1);
    QCOMPARE(f.manager->window(link), first);
    QCOMPARE(changed.size(), 0);
}

void TestClockManager::hideAllWithAHoldKeepsRunning()
{
    ManagerFixture f({{"default.cfg", "", true}, {"a.cfg", "A", true}});
    f.manager->showClocks();
    QCOMPARE(f.manager->windows().size(), 2);
    // With a hold taken, hideAll leaves no windows but must not run the quit handler. Show flags
    // are cleared while the hidden-by-hide-all mark remembers the clocks.
    f.manager->hold(); // the tray icon
    f.manager->hideAll();
    QCOMPARE(f.manager->windows().size(), 0);
    QCOMPARE(f.quits, 0);
    QVERIFY(!f.shown("default.cfg"));
    QVERIFY(!f.shown("a.cfg"));
    QVERIFY(f.manager->hasClocksHiddenByHideAll());
}

// "Hide all clocks" is undone by "Show my clocks", also after a restart;
// "marked" lists what the index remembers as put away by it.
void TestClockManager::showMyClocksBringsBackWhatHideAllPutAway_data()
{
    QTest::addColumn<bool>("restart"); // the program ends and starts again in between
    QTest::newRow("while running") << false;
    QTest::newRow("after a restart") << true;
}

void TestClockManager::showMyClocksBringsBackWhatHideAllPutAway()
{
    QFETCH(bool, restart);
    ManagerFixture f({{"default.cfg", "", false},
                      {"a.cfg", "A", true},
                      {"b.cfg", "B", false},
                      {"c.cfg", "C", true}});
    // Reads the marks from disk, so after a restart they must come from the index alone.
    const auto marked = [] {
        QStringList files;
        for (const ClockEntry &entry : loadClockIndex().clocks) {
            if (entry.hiddenByHideAll)
                files << entry.file;
        }
        return files;
    };
    f.manager->showClocks();
    f.manager->hold();
    f.manager->hideAll();
    QCOMPARE(marked(), QStringList({"a.cfg", "c.cfg"}));
    if (restart) {
        f.manager->quit();
        // Assigning destroys the old manager after its quit. The new one must learn from the index
        // alone that clocks were hidden by hideAll.
        f.manager = std::make_unique<ClockManager>();
        f.manager->setQuitHandler([&f] { ++f.quits; });
        QVERIFY(f.manager->hasClocksHiddenByHideAll());
    }
    // Only a.cfg and c.cfg come back, not the default, though it is the only other fallback. Their
    // marks are cleared and their show flags set again.
    f.manager->showClocks();
    QCOMPARE(f.manager->windows().size(), 2);
    QVERIFY(f.manager->isOpen(configDir() + "/a.cfg"));
    QVERIFY(f.manager->isOpen(configDir() + "/c.cfg"));
    QVERIFY(f.shown("a.cfg") && f.shown("c.cfg"));
    QVERIFY(!f.shown("default.cfg") && !f.shown("b.cfg"));
    QCOMPARE(marked(), QStringList());
    QVERIFY(!f.manager->hasClocksHiddenByHideAll());
}

// A clock put up by any other way ends "Hide all clocks": from then on the
// clocks up are what comes back, and the next "Hide all clocks" remembers
// only those.
void TestClockManager::puttingAClockUpEndsHideAll_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("opened (Show, New clock)") << "open";
    QTest::newRow("named on the command line") << "config";
}

void TestClockManager::puttingAClockUpEndsHideAll()
{
    QFETCH(QString, how);
    // Only the default is flagged shown. The hold comes before showClocks, so hiding its single
    // window does not quit.
    ManagerFixture f({{"default.cfg", "", true}, {"a.cfg", "A", false}, {"b.cfg", "B", false}});
    const QString a = configDir() + "/a.cfg";
    f.manager->hold();
    f.manager->showClocks();
    f.manager->hideAll(); // the default clock
    QVERIFY(f.manager->hasClocksHiddenByHideAll());
    // Either way of putting a.cfg up must end the hide-all state. It also clears the default's
    // mark, so the default no longer comes back.
    if (how == "open")
        f.manager->openClock(a);
    else
        f.manager->openConfigs({a});
    QVERIFY(!f.manager->hasClocksHiddenByHideAll());
    QVERIFY(f.shown("a.cfg"));
    QVERIFY(!loadClockIndex().find(defaultConfigPath())->hiddenByHideAll);

    // The next start brings back what was up: A only.
    f.manager->quit();
    f.manager = std::make_unique<ClockManager>();
    f.manager->setQuitHandler([&f] { ++f.quits; });
    // Held again, so the next hideAll, which leaves no windows, does not end the program.
    f.manager->hold();
    f.manager->showClocks();
    QCOMPARE(f.manager->windows().size(), 1);
    QVERIFY(f.manager->isOpen(a));

    // Hide all again remembers A alone.
    f.manager->hideAll();
    f.manager->showClocks();
    QCOMPARE(f.manager->windows().size(), 1);
    QVERIFY(f.manager->isOpen(a));
}

void TestClockManager::quitKeepsShownFlags()
{
    ManagerFixture f({{"default.cfg", "", true}, {"a.cfg", "A", true}, {"b.cfg", "B", true}});
    // All three clocks are flagged shown, so all three open.
    f.manager->showClocks();
    QCOMPARE(f.manager->windows().size(), 3);
    f.manager->quit();
    QCOMPARE(f.manager->windows().size(), 0);
    // Checked as at least once, since the handler count is the only requirement.
    QVERIFY(f.quits >= 1);
    QVERIFY(f.manager->isQuitting());
    // Quitting closes every window but leaves each show flag true, so the next start reopens them.
    for (const char *file : {"default.cfg", "a.cfg", "b.cfg"})
        QVERIFY2(f.shown(file), file);
    // Every clock saved on the way out.
    QVERIFY(QFileInfo::exists(configDir() + "/b.cfg"));
}

void TestClockManager::closing_data()
{
    QTest::addColumn<bool>("fromWindowSystem");
    QTest::addColumn<bool>("putAway");
    // Alt+F4 under a window manager, or a taskbar's close, reaches the clock
    // as the window system's close request.
    QTest::newRow("the window system's close request") << true << true;
    QTest::newRow("the program's own close()") << false << false;
}

void TestClockManager::closing()
{
    QFETCH(bool, fromWindowSystem);
    QFETCH(bool, putAway);
    ManagerFixture f({{"default.cfg", "", true}, {"a.cfg", "A", true}});
    f.manager->showClocks();
    ClockWindow *a = f.manager->window(configDir() + "/a.cfg");
    // Waits until the window system has shown the window, so the close request below reaches a
    // mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(a));
    if (fromWindowSystem) {
        QCloseEvent request;
        // Marked spontaneous so the event looks like one delivered by the platform rather than
        // sent by the program.
        QSpontaneKeyEvent::setSpontaneous(&request);
        QCoreApplication::sendEvent(a->windowHandle(), &request);
    } else {
        a->close();
    }
    QVERIFY(!f.manager->isOpen(configDir() + "/a.cfg"));
    // Only the window system's close clears the clock's show flag. A close() from the program
    // keeps it and instead ends the program with every window gone.
    QCOMPARE(f.shown("a.cfg"), !putAway);
    if (putAway) {
        // Only that clock goes; the program and the other clock stay.
        QCOMPARE(f.quits, 0);
        QVERIFY(f.manager->isOpen(defaultConfigPath()));
        QVERIFY(f.shown("default.cfg"));
    } else {
        // A clock closed for good ends the program, keeping the shown flags.
        QVERIFY(f.quits >= 1);
        QCOMPARE(f.manager->windows().size(), 0);
        QVERIFY(f.shown("default.cfg"));
    }
}

void TestClockManager::releaseNeverGoesNegative()
{
    ManagerFixture f;
    // Release with no holds keeps the count at 0. With nothing open and nothing holding, the quit
    // handler runs once.
    f.manager->release();
    QCOMPARE(f.manager->holds(), 0);
    QCOMPARE(f.quits, 1); // nothing open and nothing holding: the end

    // An empty path is opened here and later closed by the same empty path.
    f.manager->openClock(QString());
    f.manager->hold();
    // Trace: holds go 0 to 2, the release leaves 1, and a clock is up, so no quit. Closing the
    // clock leaves 1 hold, still no quit. The last release reaches 0 with nothing open and quits a
    // second time.
    f.manager->hold();
    f.manager->release();
    QCOMPARE(f.quits, 1); // a clock is still up
    f.manager->closeClock(QString());
    QCOMPARE(f.quits, 1); // still held once
    f.manager->release();
    QCOMPARE(f.quits, 2);
}

void TestClockManager::openConfigsMarksTheClocksShown()
{
    ManagerFixture f({{"default.cfg", "", false}});
    const QString inside = configDir() + "/world.cfg";
    // world.cfg is not yet in the index, so opening it adds an entry. Both files are marked shown,
    // including the default that was flagged hidden.
    f.manager->openConfigs({inside, defaultConfigPath()});
    QCOMPARE(f.manager->windows().size(), 2);
    const ClockIndex index = loadClockIndex();
    QVERIFY(index.indexOfFile("world.cfg") >= 0);
    QVERIFY(f.shown("world.cfg"));
    QVERIFY(f.shown("default.cfg"));
    // Putting one away later records that too.
    f.manager->closeClock(inside);
    QVERIFY(!f.shown("world.cfg"));
}

// A start that names its clocks ("horalo -c Paris") puts up only those, so
// only those come back at the next plain start.
void TestClockManager::startNamingClocksRecordsWhatIsUp_data()
{
    QTest::addColumn<bool>("firstStart"); // no index yet
    QTest::newRow("first start") << true;
    QTest::newRow("with clocks remembered") << false;
}

void TestClockManager::startNamingClocksRecordsWhatIsUp()
{
    QFETCH(bool, firstStart);
    // A bare sandbox, with no fixture destructor closing things, so each manager below quits
    // itself.
    ConfigSandbox sandbox;
    if (!firstStart)
        QVERIFY(saveClockIndex(indexWith({{"default.cfg", "", true}, {"Kitchen.cfg", "", true}})));
    {
        // Scoped so this manager is destroyed before the index is read back.
        ClockManager manager;
        manager.setQuitHandler([] {});
        manager.openConfigs({resolveConfigName("Paris")});
        // Sets show only for the clocks now open: Paris becomes shown, while the default and a
        // remembered Kitchen become hidden.
        manager.recordOpenClocksAsShown();
        manager.quit();
    }
    const ClockIndex index = loadClockIndex();
    QVERIFY(index.find(configDir() + "/Paris.cfg")->show);
    QVERIFY(!index.find(defaultConfigPath())->show);
    if (!firstStart)
        QVERIFY(!index.find(configDir() + "/Kitchen.cfg")->show);

    ClockManager again;
    again.setQuitHandler([] {});
    // A plain start then opens only Paris.
    again.showClocks();
    QCOMPARE(again.windows().size(), 1);
    QVERIFY(again.isOpen(configDir() + "/Paris.cfg"));
    again.quit();
}

void TestClockManager::adoptConfigOutsideTheDirectory()
{
    ManagerFixture f;
    const QString outside = f.sandbox.root() + "/elsewhere/Travel.cfg";
    // Adopting the same path twice must add one entry. The count of 2 is the default plus Travel,
    // named from the file's base name and not shown.
    f.manager->adoptConfig(outside);
    f.manager->adoptConfig(outside); // once only
    const ClockIndex index = f.manager->index();
    QCOMPARE(index.clocks.size(), 2);
    QCOMPARE(index.clocks.last().file, outside);
    QCOMPARE(index.clocks.last().name, QString("Travel"));
    QVERIFY(!index.clocks.last().show);
}

void TestClockManager::displayNameAndTitles()
{
    ManagerFixture f({{"default.cfg", "Default", true}, {"a.cfg", "Kitchen", true}});
    f.manager->showClocks();
    // The default clock's window title is "horalo" even though its index name is "Default".
    QCOMPARE(f.manager->window(defaultConfigPath())->windowTitle(), QString("horalo"));
    ClockIndex index = f.manager->index();
    index.clocks[1].name = "Study";
    QSignalSpy changed(f.manager.get(), &ClockManager::changed);
    // setIndex must emit changed once and write the new name to disk.
    f.manager->setIndex(index);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(loadClockIndex().clocks.at(1).name, QString("Study"));
}

void TestClockManager::renamingAnOpenClockMovesItsSaves()
{
    ManagerFixture f({{"default.cfg", "", false}, {"a.cfg", "A", true}});
    const QString oldPath = configDir() + "/a.cfg";
    const QString newPath = configDir() + "/b.cfg";
    f.manager->showClocks();
    ClockWindow *clock = f.manager->window(oldPath);
    QVERIFY(clock);
    ClockSettings s = clock->settings();
    s.hour_color = "#abcdef";
    // The colour is applied in memory only. renameClockFile must save it before moving, which the
    // check on the new file shows.
    clock->applySettings(s);

    QString message;
    QVERIFY2(renameClockFile(oldPath, newPath, &message, f.manager.get()), qPrintable(message));
    QVERIFY(!QFileInfo::exists(oldPath));
    QCOMPARE(loadClockSettings(newPath).hour_color, QString("#abcdef")); // saved before the move
    // The same window is now keyed by the new path, and its own configPath follows.
    QCOMPARE(f.manager->window(newPath), clock);
    QVERIFY(!f.manager->isOpen(oldPath));
    QCOMPARE(clock->configPath(), newPath);

    // The next automatic save lands in the new file, never in the old one.
    s.hour_color = "#123123";
    clock->applySettings(s);
    // scheduleSave saves later, so QTRY_COMPARE polls until the new file holds the colour.
    clock->scheduleSave();
    QTRY_COMPARE(loadClockSettings(newPath).hour_color, QString("#123123"));
    QVERIFY(!QFileInfo::exists(oldPath));

    // Closing it is still seen by the manager under its new key.
    QSignalSpy changed(f.manager.get(), &ClockManager::changed);
    // Closing under the new path must reach the manager and emit changed once.
    f.manager->closeClock(newPath);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f.manager->windows().size(), 0);
}

void TestClockManager::linkedDirectoryClockBeforeItsFile()
{
    // The configuration directory is reached through a symbolic link, and
    // a clock is opened before its file exists.
    ConfigSandbox sandbox;
    const QString real = sandbox.root() + "/real/horalo";
    QVERIFY(QDir().mkpath(real));
    QVERIFY(QFile::link(sandbox.root() + "/real", sandbox.root() + "/link"));
    // Set before the manager is built and before configDir() is called. The file landing under
    // real shows the configuration directory follows this link.
    qputenv("APPDATA", QFile::encodeName(sandbox.root() + "/link"));
    ClockManager manager;
    manager.setQuitHandler([] {});
    const QString path = configDir() + "/fresh.cfg";
    manager.openClock(path);
    ClockWindow *clock = manager.window(path);
    QVERIFY(clock);
    // Writes the file, which did not exist when the window was opened.
    clock->saveNow();
    QVERIFY(QFileInfo(real + "/fresh.cfg").isFile());

    // Once its file is written, every spelling still finds the one window.
    QCOMPARE(manager.window(path), clock);
    // Looking up through the link-free real path must find the same window as the linked spelling.
    QCOMPARE(manager.window(real + "/fresh.cfg"), clock);
    manager.openClock(path);
    QCOMPARE(manager.windows().size(), 1);

    // Renaming it carries the window over, and it saves to the new file.
    const QString renamed = configDir() + "/renamed.cfg";
    QString message;
    QVERIFY2(renameClockFile(path, renamed, &message, &manager), qPrintable(message));
    QCOMPARE(manager.window(renamed), clock);
    QVERIFY(!manager.isOpen(path));
    // Compared with sameFile, since configPath may be spelled through the link or through the real
    // directory.
    QVERIFY(sameFile(clock->configPath(), renamed));
    ClockSettings s = clock->settings();
    s.hour_color = "#abcdef";
    clock->applySettings(s);
    clock->scheduleSave();
    QTRY_COMPARE(loadClockSettings(real + "/renamed.cfg").hour_color, QString("#abcdef"));
    QVERIFY(!QFileInfo::exists(real + "/fresh.cfg"));
    // No fixture here, so the windows are closed explicitly.
    manager.closeAll();
}

void TestClockManager::ownFilesAreNeverClocks()
{
    ManagerFixture f;
    ClockIndex index = f.manager->index();
    // The default is hidden and an entry naming horalos.cfg is added. The index captured
    // afterwards is what must stay unchanged.
    index.clocks.first().show = false;
    index.clocks.append({"horalos.cfg", "Index", true});
    f.manager->setIndex(index);
    const QByteArray before = readFile(indexPath());

    // Own files include the index, the legacy index, two of the legacy settings paths, and the
    // lock file reached through a "sub/.." spelling.
    const QStringList own {indexPath(), legacyIndexPath(), legacySettingsPaths().at(0),
                           legacySettingsPaths().at(2), configDir() + "/sub/../horalo.lock"};
    for (const QString &path : own) {
        const QByteArray warning = "WARNING: " + path.toUtf8()
            + " is one of horalo's own files, not a clock; it was not opened as one";
        // Two warnings are expected per path across the three calls below.
        QTest::ignoreMessage(QtWarningMsg, warning.constData());
        QTest::ignoreMessage(QtWarningMsg, warning.constData());
        f.manager->openConfigs({path});
        f.manager->openClock(path);
        f.manager->adoptConfig(path);
    }
    QVERIFY(f.manager->windows().isEmpty());
    // Identical index bytes show none of the calls adopted an own file.
    QCOMPARE(readFile(indexPath()), before); // none of them adopted

    // An index entry naming one is passed over: with nothing else shown,
    // the default clock comes up.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^WARNING: .*/horalos.cfg is one of horalo's own"));
    // showClocks skips the horalos.cfg entry with a warning. With the default hidden and nothing
    // else shown, it falls back to the default clock.
    f.manager->showClocks();
    QCOMPARE(f.manager->windows().size(), 1);
    QVERIFY(f.manager->isOpen(defaultConfigPath()));
}

// Creates the application object the windows need and runs each private slot as a test.
QTEST_MAIN(TestClockManager)
#include "tst_clockmanager.moc"

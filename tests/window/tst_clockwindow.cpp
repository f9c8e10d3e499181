#include "app/paths.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"
#include "window/clockwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

class TestClockWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void defaultClockSize_data();
    void defaultClockSize();
    void framePeriod_data();
    void framePeriod();
    void title_data();
    void title();
    void windowKind();
    void sizeFromScreen_data();
    void sizeFromScreen();
    void ticking();
    void alwaysOnTopKeepsPlace();
    void closingSavesAtOnce_data();
    void closingSavesAtOnce();
    void delayedSaveCoalesces();
    void cannotBeMinimised();
};

void TestClockWindow::defaultClockSize_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expected");
    QTest::newRow("no screen") << 0 << 100;
    QTest::newRow("1080p") << 1080 << 72;
    QTest::newRow("rounded") << 1200 << 80;
    QTest::newRow("rounded half up") << 1087 << 72; // 72.47
    QTest::newRow("small screen floor") << 600 << 50;
    QTest::newRow("tiny screen") << 40 << 50;
}

void TestClockWindow::defaultClockSize()
{
    QFETCH(int, height);
    QFETCH(int, expected);
    QCOMPARE(::defaultClockSize(height), expected);
}

void TestClockWindow::framePeriod_data()
{
    QTest::addColumn<qreal>("rate");
    QTest::addColumn<int>("expected");
    QTest::newRow("60 Hz") << 60.0 << 17;
    QTest::newRow("144 Hz") << 144.0 << 7;
    QTest::newRow("240 Hz clamped") << 240.0 << 7;
    QTest::newRow("24 Hz clamped") << 24.0 << 33;
    QTest::newRow("1 Hz") << 1.0 << 17;
    QTest::newRow("unknown") << 0.0 << 17;
}

void TestClockWindow::framePeriod()
{
    QFETCH(qreal, rate);
    QFETCH(int, expected);
    QCOMPARE(framePeriodMs(rate), expected);
}

void TestClockWindow::title_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default clock") << "C/default.cfg" << "Default" << "horalo";
    QTest::newRow("default clock renamed") << "C/default.cfg" << "Study" << "Study";
    QTest::newRow("named") << "C/Kitchen.cfg" << "Kitchen" << "Kitchen";
    QTest::newRow("no name") << "C/Kitchen.cfg" << "" << "horalo";
}

void TestClockWindow::title()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    path.replace("C/", sandbox.configDir() + "/");
    QCOMPARE(clockWindowTitle(path, name), expected);
}

void TestClockWindow::windowKind()
{
    ConfigSandbox sandbox;
    ClockWindow clock(sandbox.configDir() + "/Kitchen.cfg");
    const Qt::WindowFlags flags = clock.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(clock.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(clock.testAttribute(Qt::WA_NoSystemBackground));
    QCOMPARE(clock.focusPolicy(), Qt::StrongFocus);
    QVERIFY(!clock.isVisible()); // whoever creates it shows it
    QCOMPARE(clock.windowTitle(), QString("Kitchen"));

    ClockWindow defaultClock;
    QCOMPARE(defaultClock.configPath(), defaultConfigPath());
    QCOMPARE(defaultClock.windowTitle(), QString("horalo"));

    writeFile(sandbox.configDir() + "/low.cfg", R"({"always_on_top": false})");
    ClockWindow low(sandbox.configDir() + "/low.cfg");
    QVERIFY(!low.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestClockWindow::sizeFromScreen_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("expected"); // -1: a fifteenth of the screen, -2: the screen's height
    QTest::newRow("no size") << QByteArray("{}") << -1;
    QTest::newRow("stored size") << QByteArray(R"({"size": 180})") << 180;
    QTest::newRow("taller than the screen") << QByteArray(R"({"size": 100000})") << -2;
}

void TestClockWindow::sizeFromScreen()
{
    QFETCH(QByteArray, file);
    QFETCH(int, expected);
    ConfigSandbox sandbox;
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    if (expected == -1)
        expected = ::defaultClockSize(screenHeight);
    else if (expected == -2)
        expected = screenHeight;

    const QString path = sandbox.configDir() + "/c.cfg";
    QVERIFY(writeFile(path, file));
    ClockWindow clock(path);
    QCOMPARE(clock.settings().size, expected);
    QCOMPARE(clock.size(), QSize(expected, expected));
    QCOMPARE(clock.minimumSize(), clock.maximumSize());
    QCOMPARE(clock.maxClockSize(), screenHeight);
}

void TestClockWindow::ticking()
{
    ConfigSandbox sandbox;
    ClockWindow clock(sandbox.configDir() + "/c.cfg");
    QCOMPARE(clock.tickInterval(), 200);

    const int frame = framePeriodMs(QGuiApplication::primaryScreen()->refreshRate());
    ClockSettings s = clock.settings();
    s.smooth_sweep = true;
    clock.applySettings(s);
    QCOMPARE(clock.tickInterval(), frame);
    s.smooth_sweep = false;
    s.face_spin = -20;
    clock.applySettings(s);
    QCOMPARE(clock.tickInterval(), frame);
    s.face_spin = 0;
    clock.applySettings(s);
    QCOMPARE(clock.tickInterval(), 200);
}

void TestClockWindow::alwaysOnTopKeepsPlace()
{
    ConfigSandbox sandbox;
    ClockWindow clock(sandbox.configDir() + "/c.cfg");
    clock.move(40, 30);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    const QPoint where = clock.pos();

    clock.setAlwaysOnTop(false);
    QVERIFY(clock.isVisible());
    QCOMPARE(clock.pos(), where);
    QVERIFY(!clock.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    clock.setAlwaysOnTop(true);
    QVERIFY(clock.isVisible());
    QCOMPARE(clock.pos(), where);
    QVERIFY(clock.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestClockWindow::closingSavesAtOnce_data()
{
    QTest::addColumn<bool>("hiding");
    QTest::newRow("closed") << false;
    QTest::newRow("put away") << true;
}

void TestClockWindow::closingSavesAtOnce()
{
    QFETCH(bool, hiding);
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/c.cfg";
    auto *clock = new ClockWindow(path);
    clock->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy closed(clock, &ClockWindow::closed);
    clock->show();
    ClockSettings s = clock->settings();
    s.hour_color = "#abcdef";
    clock->applySettings(s);
    QVERIFY(!QFileInfo::exists(path)); // applying never saves

    if (hiding)
        clock->closeToHide();
    else
        clock->close();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.at(0).at(0).toBool(), hiding);
    QCOMPARE(loadClockSettings(path).hour_color, QString("#abcdef"));
}

void TestClockWindow::delayedSaveCoalesces()
{
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/c.cfg";
    ClockWindow clock(path);
    clock.setAlwaysOnTop(false);
    QTest::qWait(300);
    clock.setAlwaysOnTop(true);
    clock.setAlwaysOnTop(false);
    QTest::qWait(300);
    QVERIFY(!QFileInfo::exists(path)); // restarted, not yet due
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 2000);
    QCOMPARE(loadClockSettings(path).always_on_top, false);
}

void TestClockWindow::cannotBeMinimised()
{
    ConfigSandbox sandbox;
    ClockWindow clock(sandbox.configDir() + "/c.cfg");
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    clock.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!(clock.windowState() & Qt::WindowMinimized));
    QVERIFY(clock.isVisible());
    clock.setWindowState(Qt::WindowMaximized);
    QTRY_COMPARE(clock.windowState(), Qt::WindowNoState);
    QCOMPARE(clock.size(), QSize(clock.settings().size, clock.settings().size));
}

QTEST_MAIN(TestClockWindow)
#include "tst_clockwindow.moc"

/*
 * Checks a clock window's construction, timing, saving and drawing, both through free helpers
 * (defaultClockSize, framePeriodMs, clockWindowTitle) and through ClockWindow itself. Each test
 * writes a config file into a ConfigSandbox, constructs a window on it, and compares settings(),
 * geometry, timer interval or cached layers against values worked out from the screen. Changes go
 * through applySettings, which never writes the file. Writing happens on close, on reset, or after
 * a delayed save that restarts with each change, so those checks poll with QTRY_. Several
 * expectations depend on the primary screen's height, refresh rate and available area, all read at
 * run time.
 */
#include "config/paths.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"
#include "window/clockwindow.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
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
    void unreadableFileIsKeptBeforeTheFirstSave();
    void cannotBeMinimised();
    void settingsChangeClasses_data();
    void settingsChangeClasses();
    void sizeChangesRebuildOnceAfterABurst();
    void resetKeepsPlaceAndRegenPeriod();
    void resetRebuildsTheLayersAtTheNewSize();
    void hitAreaLetsTheMarginThrough();
    void spinningUsesTheFrameCache();
    void regenerationRerollsTheKaleidoscope();
    void resizingKeepsTheCentre_data();
    void resizingKeepsTheCentre();
    void newClocksOpenBesideTheOthers();
};

void TestClockWindow::defaultClockSize_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expected");
    // Rows expect a fifteenth of the screen height, rounded, with a floor of 50. For example
    // 1080/15 = 72, 1200/15 = 80, 1087/15 = 72.47 rounds to 72, and 600/15 = 40 rises to 50. A
    // height of 0 falls back to 100.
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
    // Rows expect 1000/rate rounded, kept between 7 and 33 ms: 60 Hz gives 16.7, so 17; 144 Hz
    // gives 6.9, so 7; 240 Hz gives 4.2, raised to 7; 24 Hz gives 41.7, cut to 33. A rate of 1 Hz
    // and an unknown rate of 0 both fall back to the 60 Hz period of 17.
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
    // The default config file named "Default" shows the application's name. A renamed default or
    // any other named clock shows its own name, and an empty name falls back to the application's
    // name.
    QTest::newRow("default clock") << "C/default.cfg"
                                   << "Default"
                                   << "horalo";
    QTest::newRow("default clock renamed") << "C/default.cfg"
                                           << "Study"
                                           << "Study";
    QTest::newRow("named") << "C/Kitchen.cfg"
                           << "Kitchen"
                           << "Kitchen";
    QTest::newRow("no name") << "C/Kitchen.cfg"
                             << ""
                             << "horalo";
}

void TestClockWindow::title()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    // "C/" is a marker for the sandbox's config directory, so paths compare against the real
    // default path.
    path.replace("C/", sandbox.configDir() + "/");
    QCOMPARE(clockWindowTitle(path, name), expected);
}

void TestClockWindow::windowKind()
{
    ConfigSandbox sandbox;
    ClockWindow clock(sandbox.configDir() + "/Kitchen.cfg");
    const Qt::WindowFlags flags = clock.windowFlags();
    // The masked window type must be exactly Qt::Tool. Testing a single flag would also accept
    // types that share its bits.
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
    // The sentinels are replaced below with values computed from the primary screen, which differs
    // between machines.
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
    // Equal minimum and maximum sizes mean the window is fixed at its clock size.
    QCOMPARE(clock.minimumSize(), clock.maximumSize());
    // maxClockSize equals the screen height, so a stored 100000 is cut to that height.
    QCOMPARE(clock.maxClockSize(), screenHeight);
}

void TestClockWindow::ticking()
{
    ConfigSandbox sandbox;
    ClockWindow clock(sandbox.configDir() + "/c.cfg");
    QCOMPARE(clock.tickInterval(), 200);

    const int frame = framePeriodMs(QGuiApplication::primaryScreen()->refreshRate());
    ClockSettings s = clock.settings();
    // Either a smooth sweep or a nonzero face spin, negative ones included, switches the timer
    // from 200 ms to the frame period. Turning both off brings back 200 ms.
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

    // In Qt, changing window flags hides a shown widget. The checks confirm that the clock is
    // shown again at the same place after each toggle.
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
    // The window is heap-allocated because WA_DeleteOnClose deletes it on close. The spy is read
    // afterwards only through its stored arguments.
    auto *clock = new ClockWindow(path);
    clock->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy closed(clock, &ClockWindow::closed);
    clock->show();
    ClockSettings s = clock->settings();
    s.hour_color = "#abcdef";
    clock->applySettings(s);
    QVERIFY(!QFileInfo::exists(path)); // applying never saves

    // Both closing paths must emit closed exactly once, carrying whether the clock was only put
    // away. Both must also write the file before returning, since it is read with no wait.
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
    // The first change arms the save timer. Changes at 300 ms restart it, so at 600 ms nothing has
    // been written yet, and the file that appears later holds the last value, false.
    clock.setAlwaysOnTop(false);
    QTest::qWait(300);
    clock.setAlwaysOnTop(true);
    clock.setAlwaysOnTop(false);
    QTest::qWait(300);
    QVERIFY(!QFileInfo::exists(path)); // restarted, not yet due
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 2000);
    QCOMPARE(loadClockSettings(path).always_on_top, false);
}

void TestClockWindow::unreadableFileIsKeptBeforeTheFirstSave()
{
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/c.cfg";
    // The doubled comma makes this invalid JSON. Every setting, including the colour it names,
    // falls back to the default.
    const QByteArray typo = "{\"size\": 300,, \"hour_color\": \"#abcdef\"}";
    QVERIFY(writeFile(path, typo));
    ClockWindow clock(path);
    QCOMPARE(clock.settings().hour_color, defaultClockSettings().hour_color);

    // The first delayed save, such as the one placing a new clock.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("WARNING: could not read " + path
                                    + "; its contents are kept in " + path + ".bad"));
    // Any change starts the delayed save. Before overwriting, the unreadable text is moved to a
    // ".bad" copy beside the file.
    clock.setAlwaysOnTop(false);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(path) != typo, 3000);
    QCOMPARE(readFile(path + ".bad"), typo);
    QCOMPARE(loadClockSettings(path).always_on_top, false);
}

void TestClockWindow::cannotBeMinimised()
{
    ConfigSandbox sandbox;
    ClockWindow clock(sandbox.configDir() + "/c.cfg");
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    // Minimising and maximising must both be undone. The size stays at the clock's own size in
    // both cases.
    clock.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!(clock.windowState() & Qt::WindowMinimized));
    QVERIFY(clock.isVisible());
    clock.setWindowState(Qt::WindowMaximized);
    QTRY_COMPARE(clock.windowState(), Qt::WindowNoState);
    QCOMPARE(clock.size(), QSize(clock.settings().size, clock.settings().size));
}

void TestClockWindow::settingsChangeClasses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // JSON text
    QTest::addColumn<bool>("reloadsFace");
    QTest::addColumn<bool>("rebuildsLayers");

    const QByteArray plain = "{}";
    const QByteArray kaleidoscope =
        R"({"face_svg": "builtin:kaleidoscope:5", "face_default": false, "face_recolor": false})";
    const QByteArray kaleidoscopeRecolor =
        R"({"face_svg": "builtin:kaleidoscope:5", "face_default": false})";
    const QByteArray silver = R"({"face_svg": "builtin:silver", "face_default": false})";
    // Each row changes one key and states whether the face object is replaced (reloadsFace) and
    // whether the cached layers are redrawn (rebuildsLayers). Plain colour and mark changes only
    // repaint. Face colour and wire opacity redraw the layers. Picking another face reloads it. On
    // the kaleidoscope face with recolouring off, the colour reloads the face; with recolouring
    // left at its default it only redraws.
    QTest::newRow("hour colour repaints") << plain << "hour_color"
                                          << R"("#ff0000")" << false << false;
    QTest::newRow("mark scale repaints") << plain << "mark_scale"
                                         << "150" << false << false;
    QTest::newRow("face colour rebuilds") << silver << "face_color"
                                          << R"("#ff0000")" << false << true;
    QTest::newRow("wire opacity rebuilds") << silver << "wire_opacity"
                                           << "20" << false << true;
    QTest::newRow("recolour switch rebuilds") << plain << "face_recolor"
                                              << "false" << false << true;
    QTest::newRow("other face reloads") << plain << "face_svg"
                                        << R"("builtin:silver")" << true << true;
    QTest::newRow("default switch reloads") << silver << "face_default"
                                            << "true" << true << true;
    QTest::newRow("kaleidoscope colour reloads") << kaleidoscope << "face_color"
                                                 << R"("#ff0000")" << true << true;
    QTest::newRow("kaleidoscope in recolour mode only rebuilds")
        << kaleidoscopeRecolor << "face_color"
        << R"("#ff0000")" << false << true;
    QTest::newRow("kaleidoscope dominant flag reloads") << kaleidoscope << "face_color_rolled"
                                                        << "true" << true << true;
    QTest::newRow("silver colour does not reload") << silver << "face_color"
                                                   << R"("#00ff00")" << false << true;
}

void TestClockWindow::settingsChangeClasses()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, reloadsFace);
    QFETCH(bool, rebuildsLayers);
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/c.cfg";
    QVERIFY(writeFile(path, file));
    ClockWindow clock(path);

    QJsonObject o = clockSettingsToJson(clock.settings());
    // Wrapping the value in brackets lets QJsonDocument parse a bare string, number or boolean,
    // which it will not take at top level on its own.
    o.insert(key, QJsonDocument::fromJson("[" + value.toUtf8() + "]").array().at(0));
    const ClockSettings next = clockSettingsFromJson(o);
    // The row must change something, or both checks would pass trivially.
    QVERIFY(!(next == clock.settings()));

    // A replaced face is detected by a new address, and redrawn layers by a new image cache key.
    const ClockFace *faceBefore = &clock.face();
    const qint64 layerBefore = clock.faceLayer().cacheKey();
    clock.applySettings(next);
    QCOMPARE(&clock.face() != faceBefore, reloadsFace);
    QCOMPARE(clock.faceLayer().cacheKey() != layerBefore, rebuildsLayers);
    QVERIFY(clock.settings() == next);
}

void TestClockWindow::sizeChangesRebuildOnceAfterABurst()
{
    ConfigSandbox sandbox;
    ClockWindow clock(sandbox.configDir() + "/c.cfg");
    ClockSettings s = clock.settings();
    s.size = 120;
    clock.applySettings(s);
    // The baseline is taken after a first change, so a rebuild still pending from 120 is not
    // mistaken for one caused by the burst.
    const qint64 layerBefore = clock.faceLayer().cacheKey();
    for (int size : {130, 140, 150}) {
        s.size = size;
        clock.applySettings(s);
        QCOMPARE(clock.size(), QSize(size, size)); // the window follows at once
        QCOMPARE(clock.faceLayer().cacheKey(), layerBefore); // the layers wait
    }
    // After the burst the layers are rebuilt at the last size, 150 px scaled by the device pixel
    // ratio.
    QTRY_VERIFY(clock.faceLayer().cacheKey() != layerBefore);
    QCOMPARE(clock.faceLayer().width(), qRound(150 * clock.devicePixelRatioF()));
}

void TestClockWindow::resetKeepsPlaceAndRegenPeriod()
{
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/c.cfg";
    QVERIFY(writeFile(path,
                      R"({"size": 333, "x": 40, "y": 50, "face_regen_minutes": 7, )"
                      R"("hour_color": "#123456", "face_svg": "builtin:silver", )"
                      R"("face_default": false, "center": [0.2, 0.3], "mark_opacity": 10, )"
                      R"("always_on_top": false, "last_display": "D", )"
                      R"("layout_screen": {"L": "D"}, "displays": {"Old": {"x": 1, "y": 2}}})"));
    // Reset keeps the placement, the regeneration period and the per-display records. It returns
    // the look, the pivot, the stacking and the size to their defaults, with the size derived from
    // the screen.
    ClockWindow clock(path);
    clock.resetToDefaults();
    const ClockSettings s = clock.settings();
    QCOMPARE(*s.x, 40);
    QCOMPARE(*s.y, 50);
    QCOMPARE(s.face_regen_minutes, 7);
    QVERIFY(s.displays.contains("Old"));
    QCOMPARE(s.layout_screen.value("L"), QString("D"));
    QCOMPARE(s.hour_color, QString("#363d45"));
    QVERIFY(s.face_default);
    QVERIFY(!s.center);
    QCOMPARE(s.mark_opacity, 100);
    QVERIFY(s.always_on_top);
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    QCOMPARE(s.size, ::defaultClockSize(screenHeight));
    // Saved at once.
    QCOMPARE(loadClockSettings(path).hour_color, QString("#363d45"));
}

void TestClockWindow::resetRebuildsTheLayersAtTheNewSize()
{
    // Reset saves at once, within the 60 ms that a size change waits for
    // its layers: the rebuild must still happen.
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/c.cfg";
    QVERIFY(writeFile(path, R"({"size": 300})"));
    ClockWindow clock(path);
    clock.resetToDefaults();
    // A clock on a file that does not exist starts at the default size and serves as the
    // pixel-exact reference for the rebuilt layers and mask.
    ClockWindow reference(sandbox.configDir() + "/fresh.cfg"); // started at the default size
    QCOMPARE(clock.settings().size, reference.settings().size);
    QVERIFY(clock.settings().size != 300);
    QTRY_COMPARE(clock.faceLayer(), reference.faceLayer());
    QCOMPARE(clock.hitLayer(), reference.hitLayer());
    QCOMPARE(clock.mask(), reference.mask());
}

void TestClockWindow::hitAreaLetsTheMarginThrough()
{
    // A ring face: opaque band, transparent hole, transparent margin.
    ConfigSandbox sandbox;
    const QString face = sandbox.root() + "/ring.svg";
    // The 100 px SVG is drawn at 200 px. The ring then lies about 72 to 88 px from the centre, the
    // hole is inside 72 px and the margin is beyond 88 px.
    QVERIFY(writeFile(face,
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                      R"(<circle cx="50" cy="50" r="40" fill="none" stroke="black" )"
                      R"(stroke-width="8"/></svg>)"));
    const QString path = sandbox.configDir() + "/c.cfg";
    QVERIFY(writeFile(path,
                      R"({"size": 200, "mark_scale": 0, "face_default": false, "face_svg": ")"
                          + face.toUtf8() + "\"}"));
    ClockWindow clock(path);
    const QRegion mask = clock.mask();
    QVERIFY(!mask.isEmpty());
    QVERIFY(mask.contains(QPoint(100, 100))); // the pivot
    // Point (100, 40) is 60 px from the centre, inside the hole, yet it must be part of the mask.
    // Points (3, 3) and (100, 2) lie in the margin and must not be.
    QVERIFY(mask.contains(QPoint(100, 40))); // the hole inside the ring
    QVERIFY(mask.contains(QPoint(100, 20))); // the ring
    QVERIFY(!mask.contains(QPoint(3, 3))); // the corner margin
    QVERIFY(!mask.contains(QPoint(100, 2)));
    QCOMPARE(clock.hitLayer().pixel(100, 40), 0x01000000u);
    QCOMPARE(clock.hitLayer().pixel(3, 3), 0u);
}

void TestClockWindow::spinningUsesTheFrameCache()
{
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/c.cfg";
    QVERIFY(writeFile(path, R"({"size": 200, "face_spin": 100})"));
    ClockWindow clock(path);
    const int period = framePeriodMs(QGuiApplication::primaryScreen()->refreshRate());
    QCOMPARE(clock.tickInterval(), period);
    // The frame count must equal what the free helpers give for this spin rate, period and size.
    QCOMPARE(clock.spinFrameCount(),
             spinFrameCount(spinDegreesPerFrame(100, period), QSize(200, 200)));
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    // When the cache is in use, more than one frame must be drawn once the window shows. On a
    // setup where the count is 0 the check is skipped.
    if (clock.spinFrameCount() > 0)
        QTRY_VERIFY(clock.spinFrames().drawnFrames() > 1);

    // Stopping the spin drops the frames and turns the face upright.
    ClockSettings s = clock.settings();
    s.face_spin = 0;
    clock.applySettings(s);
    QTRY_COMPARE(clock.spinFrames().size(), 0);
    QCOMPARE(clock.tickInterval(), 200);

    // Too large a clock turns its face without a cache.
    s.face_spin = 100;
    s.size = 300;
    clock.applySettings(s);
    QCOMPARE(clock.spinFrameCount(), 0);
}

void TestClockWindow::regenerationRerollsTheKaleidoscope()
{
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/c.cfg";
    // With regeneration on, a new seed and colour are rolled as soon as the window is created. The
    // seed in the file and the white colour must therefore both have changed.
    QVERIFY(
        writeFile(path,
                  R"({"face_svg": "builtin:kaleidoscope:5", "face_default": false, )"
                  R"("face_regen": true, "face_color_rolled": true, "face_color": "#ffffff"})"));
    ClockWindow clock(path);
    // Created with regeneration on: a new seed and a new face colour at once.
    const ClockSettings first = clock.settings();
    QVERIFY(first.face_svg.startsWith("builtin:kaleidoscope:"));
    QVERIFY(first.face_svg != "builtin:kaleidoscope:5");
    QVERIFY(first.face_color != "#ffffff");
    // Each regeneration rolls a new seed again.
    clock.regenerateFace();
    QVERIFY(clock.settings().face_svg != first.face_svg);
}

// A clock shown at (x, y) gets a new size or face; "x y w h" is where it
// ends. The offscreen screen's free area is the whole screen.
void TestClockWindow::resizingKeepsTheCentre_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("wideFace"); // a face twice as wide as high
    QTest::addColumn<QRect>("expected"); // "E" corners: from the screen's right and bottom

    // Each row keeps the centre (400, 300) of a 200 px clock at (300, 200): growing to 260 gives
    // 400-130 = 270 and 300-130 = 170. A 200×100 face gives (300, 250). Where the centred box
    // would leave the area, as 300 px at (0, 0) would at (-50, -50), it is pushed back inside.
    QTest::newRow("grows") << QPoint(300, 200) << 260 << false << QRect(270, 170, 260, 260);
    QTest::newRow("shrinks") << QPoint(300, 200) << 150 << false << QRect(325, 225, 150, 150);
    QTest::newRow("a face of other proportions")
        << QPoint(300, 200) << 200 << true << QRect(300, 250, 200, 100);
    QTest::newRow("in the top left corner")
        << QPoint(0, 0) << 300 << false << QRect(0, 0, 300, 300);
    QTest::newRow("at the bottom right")
        << QPoint(-200, -200) << 300 << false << QRect(-300, -300, 300, 300);
}

void TestClockWindow::resizingKeepsTheCentre()
{
    QFETCH(QPoint, at);
    QFETCH(int, size);
    QFETCH(bool, wideFace);
    QFETCH(QRect, expected);
    ConfigSandbox sandbox;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The rows need room for a 300 px clock plus the offsets used above.
    QVERIFY(area.width() >= 600 && area.height() >= 500);
    // Negative places count from the area's bottom right corner.
    const auto fromArea = [&area](QPoint p) {
        return QPoint(p.x() < 0 ? area.right() + 1 + p.x() : area.x() + p.x(),
                      p.y() < 0 ? area.bottom() + 1 + p.y() : area.y() + p.y());
    };
    at = fromArea(at);
    expected.moveTopLeft(fromArea(expected.topLeft()));

    const QString path = sandbox.configDir() + "/c.cfg";
    QVERIFY(writeFile(
        path, QString(R"({"size": 200, "x": %1, "y": %2})").arg(at.x()).arg(at.y()).toUtf8()));
    ClockWindow clock(path);
    clock.restorePlacement();
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    QCOMPARE(clock.geometry(), QRect(at, QSize(200, 200)));

    ClockSettings next = clock.settings();
    next.size = size;
    if (wideFace) {
        const QString face = sandbox.root() + "/wide.svg";
        QVERIFY(writeFile(face,
                          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">)"
                          R"(<rect width="200" height="100" fill="#fff"/></svg>)"));
        next.face_default = false;
        next.face_svg = face;
    }
    clock.applySettings(next);
    QCOMPARE(clock.geometry(), expected);
    QVERIFY(area.contains(clock.geometry()));
    QCOMPARE(*clock.settings().x, expected.x());
    QCOMPARE(*clock.settings().y, expected.y());

    // Back to the old size about the same centre: where it was, unless the
    // edge of the screen held it.
    next = clock.settings();
    next.size = 200;
    next.face_default = true;
    clock.applySettings(next);
    // Only the 300 px rows were pushed by an edge, so only they may end up elsewhere when shrunk
    // back.
    if (expected.size() != QSize(300, 300))
        QCOMPARE(clock.geometry(), QRect(at, QSize(200, 200)));
}

// A clock with no place of its own keeps clear of the clocks already up.
void TestClockWindow::newClocksOpenBesideTheOthers()
{
    ConfigSandbox sandbox;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The unique_ptr list keeps every window open until the test ends, so later clocks see the
    // earlier ones.
    std::vector<std::unique_ptr<ClockWindow>> clocks;
    const auto open = [&](const QString &name, const QByteArray &file) {
        const QString path = sandbox.configDir() + "/" + name + ".cfg";
        if (!file.isEmpty())
            writeFile(path, file);
        clocks.push_back(std::make_unique<ClockWindow>(path));
        ClockWindow *clock = clocks.back().get();
        clock->restorePlacement();
        clock->show();
        return clock->pos();
    };
    // Candidate spots step across the area by the new clock's size plus 12 px. For the 80 px
    // clock, 92 still overlaps the 100 px first clock and 184 is clear.
    QCOMPARE(open("first", R"({"size": 100})"), area.topLeft());
    // Steps of its own size and 12 pixels: 92 still overlaps the first.
    QCOMPARE(open("second", R"({"size": 80})"), area.topLeft() + QPoint(184, 0));
    // One with a place of its own goes there, even onto another clock.
    const QPoint placed = area.topLeft() + QPoint(10, 10);
    QCOMPARE(
        open("placed",
             QString(R"({"size": 60, "x": %1, "y": %2})").arg(placed.x()).arg(placed.y()).toUtf8()),
        placed);
    // Hidden clocks leave their spot free.
    clocks.at(1)->hide();
    QCOMPARE(open("third", R"({"size": 80})"), area.topLeft() + QPoint(184, 0));
    QCOMPARE(open("fourth", R"({"size": 80})"), area.topLeft() + QPoint(276, 0));
}

QTEST_MAIN(TestClockWindow)
#include "tst_clockwindow.moc"

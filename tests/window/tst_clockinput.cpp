/*
 * Drives a clock window with synthetic mouse, wheel and key events and checks its size, position,
 * saved settings, menu and pop-ups. Most tests build a ClockFixture, which writes a config file
 * into a sandbox, opens a window on it and shows it. The test then sends events and reads the
 * result back, either from settings() or by reloading the file with loadClockSettings. Events sent
 * with sendEvent or QTest are handled before the call returns, so most checks follow at once,
 * while saves that wait on a timer are polled with QTRY_. ClockManager is reached through a
 * singleton shared by all tests.
 */
#include "config/paths.h"
#include "dialogs/clockhost.h"
#include "registry/clockmanager.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"
#include "window/clockwindow.h"
#include "window/timetip.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Builds a vertical wheel event at the widget's centre with angle delta (0, delta) and no pixel
// delta. sendEvent delivers it synchronously, so its effect on size or grab state can be checked
// on the next line. A delta of 120 is one full notch; 40 is a third of one.
void sendWheel(QWidget *widget, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Collects the visible top-level message boxes whose window title matches exactly, so a test can
// count how many non-modal boxes a key opened.
QList<QMessageBox *> openBoxes(const QString &title)
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->windowTitle() == title)
            boxes.append(box);
    }
    return boxes;
}

// Answers the next modal question box with the given button.
void answerNextQuestion(QMessageBox::StandardButton button)
{
    // The zero-delay timer only fires once an event loop runs, which is the modal loop of the box
    // that the next key press opens. It must therefore be armed before that key press, because the
    // press does not return until the box is answered. It clicks the button on every visible
    // message box, not just the newest one.
    QTimer::singleShot(0, qApp, [button] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                box->button(button)->click();
        }
    });
}

// Opens one clock on a freshly written config file, 200 px at (100, 100) by default, and owns its
// sandbox and host. sandbox is declared first, so the config directory exists before path is built
// and is destroyed last.
struct ClockFixture
{
    explicit ClockFixture(const QByteArray &file = R"({"size": 200, "x": 100, "y": 100})")
    {
        path = sandbox.configDir() + "/c.cfg";
        writeFile(path, file);
        // WA_DeleteOnClose deletes the window on close, and the QPointer then reads null. Tests
        // use this to see that a key put the clock away.
        clock = new ClockWindow(path, &host);
        clock->setAttribute(Qt::WA_DeleteOnClose);
        // restorePlacement runs before show, so the window first appears at the stored x and y.
        clock->restorePlacement();
        clock->show();
        exposed = QTest::qWaitForWindowExposed(clock);
    }
    ~ClockFixture()
    {
        if (clock)
            clock->close();
    }
    ConfigSandbox sandbox;
    ClockHost host;
    QString path;
    QPointer<ClockWindow> clock;
    bool exposed = false;
};

} // namespace

class TestClockInput : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }
    void cleanup();

    void dragByHand();
    void wheelResize_data();
    void wheelResize();
    void wheelNeedsCtrl();
    void slowWheelResizesEveryThirdNotch();
    void wheelNeverLeavesTheRange();
    void keysThatPutTheClockAway_data();
    void keysThatPutTheClockAway();
    void keysThatOpenBoxes_data();
    void keysThatOpenBoxes();
    void resetAsksFirst();
    void ctrlQQuitsEveryClock();
    void carryEscReturnsToStart();
    void carryClickDropsAndSaves();
    void menuMoveCarriesAfterTheMenuCloses();
    void pivotPicking();
    void pivotArrowsClampAtTheEdge();
    void pivotCancelRestores();
    void menuEntries();
    void menuAlwaysOnTopStaysInStep();
    void dateBubble();
};

// Closes any message box a test left open, so openBoxes in a later test counts only the boxes that
// test opened.
void TestClockInput::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(widget))
            widget->close();
    }
}

void TestClockInput::dragByHand()
{
    // Where the window system offers no move of its own (as offscreen), the
    // clock moves itself and stays under the pointer from the first step.
    ClockFixture f;
    QVERIFY(f.exposed);
    const QPoint start = f.clock->pos();
    // Local point (100, 100) of a window at start is this global point. Every move below is
    // measured from it, so the window's offset from the pointer stays fixed while it follows.
    const QPoint press = start + QPoint(100, 100);
    const auto pointerTo = [&f](const QPoint &global) {
        QTest::mouseMove(f.clock, f.clock->mapFromGlobal(global));
    };
    QTest::mousePress(f.clock, Qt::LeftButton, {}, QPoint(100, 100));
    pointerTo(press + QPoint(3, 2)); // within the start-drag distance
    QCOMPARE(f.clock->pos(), start);
    QTest::mouseRelease(f.clock, Qt::LeftButton, {}, f.clock->mapFromGlobal(press + QPoint(3, 2)));
    QCOMPARE(f.clock->pos(), start); // a press that starts no drag leaves it

    QTest::mousePress(f.clock, Qt::LeftButton, {}, QPoint(100, 100));
    for (int step = 1; step <= 15; ++step) {
        // Fifteen steps of 10 px right and step*100/15 px down (integer division) end at (150,
        // 100). Comparing after each step checks that the window never lags the pointer.
        const QPoint way(step * 10, step * 100 / 15);
        pointerTo(press + way);
        QCOMPARE(f.clock->pos(), start + way);
    }
    QTest::mouseRelease(f.clock, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(f.clock->pos(), start + QPoint(150, 100));
    // Moves after the release leave it where it is.
    pointerTo(press + QPoint(300, 300));
    QCOMPARE(f.clock->pos(), start + QPoint(150, 100));
    // The position is saved after a delay, hence the polling compare.
    QTRY_COMPARE(loadClockSettings(f.path).x.value_or(0), start.x() + 150);
    QCOMPARE(loadClockSettings(f.path).y.value_or(0), start.y() + 100);
}

void TestClockInput::wheelResize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("fine");
    QTest::addColumn<int>("expected");
    // Rows expect steps of a tenth of the current size, added linearly: 200 down two steps is
    // 200-20-20 = 160, not 162. A fine step is a fiftieth, so 200 gives 204 and 50 gives 51. The
    // coarse step 12.5 on 125 rounds to 138. Results are clamped to 50 at the bottom and to the
    // limit passed as the last argument (600) at the top.
    QTest::newRow("up a tenth") << 200 << 1 << false << 220;
    QTest::newRow("down two tenths") << 200 << -2 << false << 160;
    QTest::newRow("fine") << 200 << 1 << true << 204;
    QTest::newRow("fine at 50 is a pixel") << 50 << 1 << true << 51;
    QTest::newRow("coarse at 50 is five") << 50 << 1 << false << 55;
    QTest::newRow("rounded step") << 125 << 1 << false << 138;
    QTest::newRow("not below 50") << 55 << -3 << false << 50;
    QTest::newRow("not above the limit") << 590 << 2 << false << 600;
}

void TestClockInput::wheelResize()
{
    QFETCH(int, size);
    QFETCH(int, steps);
    QFETCH(bool, fine);
    QFETCH(int, expected);
    QCOMPARE(::wheelResize(size, steps, fine, 600), expected);
}

void TestClockInput::wheelNeedsCtrl()
{
    ClockFixture f;
    sendWheel(f.clock, 120, Qt::NoModifier);
    sendWheel(f.clock, 120, Qt::ShiftModifier);
    QCOMPARE(f.clock->settings().size, 200);
    QVERIFY(!f.clock->isWheelGrabbing());
    sendWheel(f.clock, 120, Qt::ControlModifier);
    QCOMPARE(f.clock->settings().size, 220);
    // Growing from 200 to 220 about the centre (200, 200) puts the top left at 200 - 110 = 90.
    QCOMPARE(f.clock->geometry(), QRect(90, 90, 220, 220)); // about its centre
    // The grab that Ctrl+wheel began does not make a plain turn count.
    QVERIFY(f.clock->isWheelGrabbing());
    sendWheel(f.clock, 120, Qt::NoModifier);
    sendWheel(f.clock, -120, Qt::ShiftModifier);
    QCOMPARE(f.clock->settings().size, 220);
}

void TestClockInput::slowWheelResizesEveryThirdNotch()
{
    ClockFixture f;
    // Three 40-unit notches make one 120-unit step. The size therefore changes on notches 3 and 6:
    // 200 to 220, then 220 + 22 = 242.
    const QList<int> expected {200, 200, 220, 220, 220, 242};
    for (int notch = 0; notch < 6; ++notch) {
        sendWheel(f.clock, 40, Qt::ControlModifier);
        QCOMPARE(f.clock->settings().size, expected.at(notch));
    }
    // Two more notches, then the grab ends and the remainder goes with it.
    sendWheel(f.clock, 40, Qt::ControlModifier);
    sendWheel(f.clock, 40, Qt::ControlModifier);
    QCOMPARE(f.clock->wheelRemainder(), 80);
    QVERIFY(f.clock->isWheelGrabbing());
    // The grab ends on its own within about three seconds. The leftover 80 units must then be
    // dropped, so the next 40-unit notch alone leaves the size at 242.
    QTRY_VERIFY_WITH_TIMEOUT(!f.clock->isWheelGrabbing(), 3000);
    QCOMPARE(f.clock->wheelRemainder(), 0);
    sendWheel(f.clock, 40, Qt::ControlModifier);
    QCOMPARE(f.clock->settings().size, 242);
    // The resize was saved after the usual delay.
    QTRY_COMPARE(loadClockSettings(f.path).size, 242);
}

void TestClockInput::wheelNeverLeavesTheRange()
{
    // Five coarse steps down from 60 would fall below 50 (60, 54, about 49), so the floor of 50
    // holds.
    ClockFixture f(R"({"size": 60, "x": 0, "y": 0})");
    for (int i = 0; i < 5; ++i)
        sendWheel(f.clock, -120, Qt::ControlModifier);
    QCOMPARE(f.clock->settings().size, 50);
    sendWheel(f.clock, 120, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.clock->settings().size, 51);
    // Forty coarse steps are more than enough to reach any screen-height limit, so the size must
    // stop at maxClockSize.
    for (int i = 0; i < 40; ++i)
        sendWheel(f.clock, 120, Qt::ControlModifier);
    QCOMPARE(f.clock->settings().size, f.clock->maxClockSize());
}

void TestClockInput::keysThatPutTheClockAway_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
    QTest::newRow("Alt+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestClockInput::keysThatPutTheClockAway()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    ClockFixture f;
    QSignalSpy closed(f.clock.data(), &ClockWindow::closed);
    QTest::keyClick(f.clock, Qt::Key(key), modifiers);
    QCOMPARE(closed.size(), 1);
    // The closed signal's argument is true here. closingSavesAtOnce shows that true means the
    // clock was put away rather than closed.
    QCOMPARE(closed.first().first().toBool(), true);
    // The window deletes itself later, on its deferred deletion, so the null QPointer is polled.
    QTRY_VERIFY(!f.clock);
}

void TestClockInput::keysThatOpenBoxes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("title");
    QTest::newRow("F1") << int(Qt::Key_F1) << Qt::KeyboardModifiers() << "horalo help";
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "About horalo";
}

void TestClockInput::keysThatOpenBoxes()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, title);
    ClockFixture f;
    // The same key is pressed twice. Two open boxes show that the first box did not block the
    // second press.
    QTest::keyClick(f.clock, Qt::Key(key), modifiers);
    QTest::keyClick(f.clock, Qt::Key(key), modifiers);
    QTRY_COMPARE(openBoxes(title).size(), 2); // not modal: two can be open
    QVERIFY(f.clock->isVisible());
}

void TestClockInput::resetAsksFirst()
{
    // A non-default hour colour makes the reset visible.
    ClockFixture f(R"({"size": 200, "x": 100, "y": 100, "hour_color": "#123456"})");
    answerNextQuestion(QMessageBox::Cancel);
    QTest::keyClick(f.clock, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(f.clock->settings().hour_color, QString("#123456"));
    answerNextQuestion(QMessageBox::Ok);
    QTest::keyClick(f.clock, Qt::Key_R, Qt::ControlModifier);
    // Ok resets to the defaults, and the file is reloaded without polling, so the reset must save
    // at once.
    QCOMPARE(f.clock->settings().hour_color, QString("#363d45"));
    QCOMPARE(loadClockSettings(f.path).hour_color, QString("#363d45"));
}

void TestClockInput::ctrlQQuitsEveryClock()
{
    ConfigSandbox sandbox;
    ClockHost host;
    // The manager is a process-wide singleton. The scope guard clears the host pointer on every
    // exit path, because host is a local that dies with this test.
    ClockManager *manager = ClockManager::instance();
    manager->setWindowHost(&host);
    const auto forgetHost = qScopeGuard([manager] { manager->setWindowHost(nullptr); });
    int quits = 0;
    // Counting calls replaces the real quit, so the test process keeps running.
    manager->setQuitHandler([&quits] { ++quits; });
    manager->openClock(sandbox.configDir() + "/a.cfg");
    manager->openClock(sandbox.configDir() + "/b.cfg");
    QCOMPARE(manager->windows().size(), 2);
    QTest::keyClick(manager->window(sandbox.configDir() + "/a.cfg"), Qt::Key_Q,
                    Qt::ControlModifier);
    QCOMPARE(manager->windows().size(), 0);
    QVERIFY(quits >= 1);
}

void TestClockInput::carryEscReturnsToStart()
{
    ClockFixture f;
    const QPoint start = f.clock->pos();
    QCursor::setPos(500, 400);
    QTest::keyClick(f.clock, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(f.clock->isCarrying());
    // Centred on the cursor.
    QCOMPARE(f.clock->pos(), QPoint(500 - 100, 400 - 100));
    QTest::keyClick(f.clock, Qt::Key_Escape);
    QVERIFY(!f.clock->isCarrying());
    QVERIFY(f.clock->isVisible()); // Esc ended the carry, it did not hide the clock
    QCOMPARE(f.clock->pos(), start);
}

void TestClockInput::carryClickDropsAndSaves()
{
    ClockFixture f;
    QCursor::setPos(300, 250);
    f.clock->startCarry();
    // Cursor (300, 250) minus half the 200 px size gives (200, 150).
    QCOMPARE(f.clock->pos(), QPoint(200, 150));
    // Near the screen's corner it stays inside the area.
    QCursor::setPos(5, 5);
    QTest::mouseMove(f.clock, f.clock->mapFromGlobal(QPoint(5, 5)));
    const QRect area = f.clock->screen()->availableGeometry();
    QCOMPARE(f.clock->pos(), area.topLeft());
    QTest::mouseClick(f.clock, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!f.clock->isCarrying());
    QVERIFY(f.clock->isVisible());
    const ClockSettings saved = loadClockSettings(f.path); // at once, not 500 ms later
    QCOMPARE(*saved.x, area.left());
    QCOMPARE(*saved.y, area.top());
}

void TestClockInput::menuMoveCarriesAfterTheMenuCloses()
{
    ClockFixture f;
    QAction *move = nullptr;
    // The entry is found by its text before the tab, so a change in menu order does not break the
    // lookup.
    for (QAction *action : f.clock->menu()->actions()) {
        if (action->text().startsWith("Move\t"))
            move = action;
    }
    QVERIFY(move);
    move->trigger();
    // Carrying starts on a later event-loop turn, once the menu has gone, so it is false at first
    // and then polled.
    QVERIFY(!f.clock->isCarrying()); // not yet
    QTRY_VERIFY(f.clock->isCarrying());
    QTest::keyClick(f.clock, Qt::Key_Escape);
}

void TestClockInput::pivotPicking()
{
    ClockFixture f(R"({"size": 200, "x": 100, "y": 100, "face_spin": 40})");
    // With face_spin 40 the tick follows the frame period. Picking is expected to drop it to 200
    // ms and to restore this value afterwards.
    const int spinningTick = f.clock->tickInterval();
    f.clock->startPivotPick();
    QVERIFY(f.clock->isPickingPivot());
    QCOMPARE(f.clock->tickInterval(), 200); // the face stands still while picking

    QTest::mousePress(f.clock, Qt::LeftButton, {}, QPoint(50, 150));
    // A press at (50, 150) on a 200 px clock is stored as a fraction of the size: (50/200,
    // 150/200) = (0.25, 0.75).
    QCOMPARE(*f.clock->settings().center, QPointF(0.25, 0.75));
    // Arrows do nothing while the pivot is dragged with the mouse.
    QTest::keyClick(f.clock, Qt::Key_Right);
    QCOMPARE(*f.clock->settings().center, QPointF(0.25, 0.75));
    QTest::mouseMove(f.clock, QPoint(60, 140));
    QTest::mouseRelease(f.clock, Qt::LeftButton, {}, QPoint(60, 140));
    // The release point (60, 140) becomes (0.3, 0.7), ends the pick and is saved after the usual
    // delay.
    QCOMPARE(*f.clock->settings().center, QPointF(0.3, 0.7));
    QVERIFY(!f.clock->isPickingPivot());
    QCOMPARE(f.clock->tickInterval(), spinningTick);
    QTRY_COMPARE(loadClockSettings(f.path).center.value_or(QPointF()), QPointF(0.3, 0.7));

    // Keys: one pixel, ten with Shift, Enter accepts.
    f.clock->startPivotPick();
    QTest::keyClick(f.clock, Qt::Key_Left);
    QTest::keyClick(f.clock, Qt::Key_Down, Qt::ShiftModifier);
    // From pixel (60, 140), Left moves 1 px to x 59 and Shift+Down moves 10 px to y 150.
    QCOMPARE(*f.clock->settings().center, QPointF(59.0 / 200, 150.0 / 200));
    QTest::keyClick(f.clock, Qt::Key_Return);
    QVERIFY(!f.clock->isPickingPivot());
    QVERIFY(f.clock->isVisible());
}

void TestClockInput::pivotArrowsClampAtTheEdge()
{
    // The starting pivot (0.98, 0.01) is pixel (196, 2) on 200 px. Three Shift steps of 10 px in
    // each direction would pass both edges, so the pivot clamps to 1.0 and 0.0.
    ClockFixture f(R"({"size": 200, "x": 100, "y": 100, "center": [0.98, 0.01]})");
    f.clock->startPivotPick();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(f.clock, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(f.clock, Qt::Key_Up, Qt::ShiftModifier);
    }
    QCOMPARE(*f.clock->settings().center, QPointF(1.0, 0.0));
    QTest::keyClick(f.clock, Qt::Key_Enter);
}

void TestClockInput::pivotCancelRestores()
{
    ClockFixture f;
    QVERIFY(!f.clock->settings().center);
    f.clock->startPivotPick();
    QTest::keyClick(f.clock, Qt::Key_Left);
    QVERIFY(f.clock->settings().center.has_value());
    QTest::keyClick(f.clock, Qt::Key_Escape);
    QVERIFY(!f.clock->isPickingPivot());
    QVERIFY(!f.clock->settings().center); // back to the middle
    QVERIFY(f.clock->isVisible());
    // Seven hundred milliseconds is longer than the 500 ms save delay. A save of the cancelled
    // pick would have landed by now.
    QTest::qWait(700);
    QVERIFY(!loadClockSettings(f.path).center); // a cancelled pick is not saved
}

void TestClockInput::menuEntries()
{
    ClockFixture f;
    QStringList texts;
    for (QAction *action : f.clock->menu()->actions())
        texts.append(action->isSeparator() ? QString("-") : action->text());
    // The order and separators must match exactly. The tab separates an entry's text from the
    // shortcut shown beside it.
    const QStringList expected {"Always on top",
                                "Manage clocks\tCtrl+K",
                                "New clock\tCtrl+N",
                                "Settings\tCtrl+S",
                                "Move\tCtrl+M",
                                "Reset defaults\tCtrl+R",
                                "-",
                                "Find faces at openclipart.org",
                                "Help\tF1",
                                "About\tCtrl+A",
                                "-",
                                "Hide\tCtrl+H",
                                "Hide all clocks\tCtrl+Shift+H",
                                "Quit\tCtrl+Q"};
    QCOMPARE(texts, expected);
    // No entry may carry an '&', which a QMenu would take as a mnemonic marker.
    for (const QString &text : texts)
        QVERIFY2(!text.contains('&'), qPrintable(text));
    for (QAction *action : f.clock->menu()->actions())
        QVERIFY(action->shortcut().isEmpty()); // the window's key handler owns the keys
}

void TestClockInput::menuAlwaysOnTopStaysInStep()
{
    ClockFixture f;
    // The first menu action is the always-on-top toggle, which is on by default.
    QAction *top = f.clock->menu()->actions().first();
    QVERIFY(top->isChecked());
    top->trigger(); // unchecked from the menu
    QVERIFY(!f.clock->settings().always_on_top);
    QVERIFY(!f.clock->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    f.clock->setAlwaysOnTop(true); // then set from elsewhere
    QVERIFY(top->isChecked());
    QVERIFY(f.clock->settings().always_on_top);
    QVERIFY(f.clock->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTRY_VERIFY(loadClockSettings(f.path).always_on_top);
}

void TestClockInput::dateBubble()
{
    ClockFixture f;
    ClockManager *manager = ClockManager::instance();
    // The hover delay lives in the shared manager index. Setting it to 50 ms keeps the wait short.
    ClockIndex index = manager->index();
    index.hoverDelayMs = 50;
    manager->setIndex(index);

    QCursor::setPos(f.clock->mapToGlobal(QPoint(100, 100)));
    // An enter event is sent directly, because a cursor set programmatically may not produce one
    // on its own.
    QEnterEvent enter(QPointF(100, 100), QPointF(100, 100),
                      f.clock->mapToGlobal(QPointF(100, 100)));
    QApplication::sendEvent(f.clock, &enter);
    QTRY_VERIFY(f.clock->timeTip() && f.clock->timeTip()->isVisible());
    QVERIFY(f.clock->timeTip()->html().contains("<sup>"));
    // A press on the clock puts the bubble away.
    QTest::mousePress(f.clock, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(!f.clock->timeTip()->isVisible());
    QTest::mouseRelease(f.clock, Qt::LeftButton, {}, QPoint(100, 100));

    // No delay, no bubble.
    index.hoverDelayMs = 0;
    manager->setIndex(index);
    QApplication::sendEvent(f.clock, &enter);
    QTest::qWait(200);
    QVERIFY(!f.clock->timeTip()->isVisible());
}

QTEST_MAIN(TestClockInput)
#include "tst_clockinput.moc"

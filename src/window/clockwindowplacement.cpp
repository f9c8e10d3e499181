// Where a clock window stands: remembered per display, resolution and
// arrangement of displays, restored when shown and after displays change.
#include "window/clockwindow.h"

#include "window/displaylayout.h"
#include "window/systemmove.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Returns -1 for null or for a screen not in the list; the cast is needed only because indexOf
// takes a non-const pointer.
int indexOfScreen(const QScreen *screen)
{
    return screen ? int(QGuiApplication::screens().indexOf(const_cast<QScreen *>(screen))) : -1;
}

QScreen *screenAtIndex(int index)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Any out-of-range index, including -1, yields null.
    return index >= 0 && index < screens.size() ? screens.at(index) : nullptr;
}

} // namespace

// Tries the screen under the frame's centre, then the window's own screen, then the one under the
// cursor, and last the primary screen.
QScreen *ClockWindow::windowScreen() const
{
    if (QScreen *screen = QGuiApplication::screenAt(frameGeometry().center()))
        return screen;
    if (windowHandle() && windowHandle()->screen())
        return windowHandle()->screen();
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

QScreen *ClockWindow::initialScreen() const
{
    const int cursor = indexOfScreen(QGuiApplication::screenAt(QCursor::pos()));
    const int primary = indexOfScreen(QGuiApplication::primaryScreen());
    return screenAtIndex(initialScreenIndex(m_settings, attachedScreens(), cursor, primary));
}

void ClockWindow::rememberPlacement(QScreen *screen)
{
    // Skipped while a display change is pending, so positions forced by the change are not stored.
    // A save is scheduled only when ::rememberPlacement reports a change.
    if (m_suppressRemember)
        return;
    if (!screen)
        screen = windowScreen();
    if (!screen)
        return;
    if (::rememberPlacement(m_settings, screenInfo(screen), attachedScreens(), pos()))
        scheduleSave();
}

QList<QRect> ClockWindow::otherClockFrames() const
{
    QList<QRect> frames;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        const auto *clock = qobject_cast<const ClockWindow *>(window);
        if (clock && clock != this && clock->isVisible())
            frames.append(clock->frameGeometry());
    }
    return frames;
}

void ClockWindow::placeOnScreen(QScreen *screen)
{
    if (!screen)
        return;
    const Placement placement = ::placeOnScreen(m_settings, screenInfo(screen), attachedScreens(),
                                                m_face->aspect, otherClockFrames());
    // A size change is stored and applied to the layers before moving, so the window is moved at
    // its new size.
    if (placement.size != m_settings.size) {
        m_settings.size = placement.size;
        fixDialSize();
        rebuildLayers();
    }
    move(placement.position);
    update();
    rememberPlacement(screen);
}

void ClockWindow::restorePlacement()
{
    // A pending display settle is cancelled, because this placement replaces it.
    m_displayTimer->stop();
    m_suppressRemember = false;
    if (QScreen *screen = initialScreen()) {
        const bool remembered =
            m_settings.displays.contains(displayKey(screenInfo(screen), attachedScreens()));
        // A placement remembered for this display wins. Otherwise a stored x and y are used only
        // when the window's centre would land on a screen; for example, x 100 and width 201 give a
        // centre x of 200.
        if (remembered || !m_settings.x || !m_settings.y) {
            placeOnScreen(screen);
        } else {
            const QPoint at(*m_settings.x, *m_settings.y);
            const QPoint centre((2 * at.x() + width() - 1) / 2, (2 * at.y() + height() - 1) / 2);
            if (QGuiApplication::screenAt(centre))
                move(at);
            else
                placeOnScreen(screen);
        }
    }
    // Recording the layout lets onDisplayChanged ignore signals that leave the layout unchanged.
    m_lastLayoutKey = layoutKey(attachedScreens());
}

void ClockWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_suppressRemember)
        return;
    const QPoint at = pos();
    // Settings are saved only when the position actually differs; the screen may have changed, so
    // the refresh rate is followed again.
    if (!m_settings.x || !m_settings.y || *m_settings.x != at.x() || *m_settings.y != at.y()) {
        m_settings.x = at.x();
        m_settings.y = at.y();
        scheduleSave();
    }
    rememberPlacement();
    followRefreshRate();
}

void ClockWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followRefreshRate();
}

void ClockWindow::followRefreshRate()
{
    QScreen *screen = this->screen();
    // The refresh signal is rewired only when the window changes screen, and the tick interval is
    // updated at once for the new one.
    if (screen == m_watchedScreen)
        return;
    disconnect(m_refreshConnection);
    m_watchedScreen = screen;
    if (screen)
        m_refreshConnection =
            connect(screen, &QScreen::refreshRateChanged, this, &ClockWindow::updateTickInterval);
    updateTickInterval();
}

void ClockWindow::watchScreens()
{
    // Old connections are dropped first, so calling this again does not connect a screen twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_screenConnections))
        disconnect(connection);
    m_screenConnections.clear();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        m_screenConnections.append(
            connect(screen, &QScreen::geometryChanged, this, &ClockWindow::onDisplayChanged));
        m_screenConnections.append(connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                           &ClockWindow::onDisplayChanged));
    }
    if (m_lastLayoutKey.isEmpty())
        m_lastLayoutKey = layoutKey(attachedScreens());
}

void ClockWindow::onDisplayChanged()
{
    if (layoutKey(attachedScreens()) == m_lastLayoutKey)
        return;
    // Remembering stays off until settleDisplays runs when the timer fires, so moves caused by the
    // change are not stored.
    m_suppressRemember = true;
    m_displayTimer->start();
}

bool ClockWindow::userIsHandling() const
{
    return m_dragPending || m_movingByHand || m_systemMoving || m_carrying || m_wheelGrab
        || m_pickingPivot;
}

void ClockWindow::settleDisplays()
{
    // The window system's move ends with the button; its release goes to
    // the window system, not to the clock.
    if (m_systemMoving && !leftButtonDown())
        m_systemMoving = false;
    // While the user is moving or handling the clock, the timer is restarted and settling waits.
    if (userIsHandling()) {
        m_displayTimer->start();
        return;
    }
    m_suppressRemember = false;
    if (!isVisible())
        return;
    const QList<ScreenInfo> all = attachedScreens();
    const QString layout = layoutKey(all);
    // Prefers the screen stored for this layout, then the one under the frame's centre, then the
    // primary screen.
    QScreen *screen = screenAtIndex(screenIndexForKey(all, m_settings.layout_screen.value(layout)));
    if (!screen)
        screen = QGuiApplication::screenAt(frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    placeOnScreen(screen);
    followRefreshRate();
    m_lastLayoutKey = layout;
}

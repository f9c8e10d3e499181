// What the user does to a clock window directly: dragging, the wheel, the
// keys, carrying the clock on the pointer, picking the hands' pivot, and
// the date bubble that resting the pointer brings up.
#include "window/clockwindow.h"

#include "window/clockwindowhost.h"
#include "window/displaylayout.h"
#include "window/helpabout.h"
#include "window/systemmove.h"
#include "window/timetip.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

// The platform's start-drag distance. A press must move this far before a drag begins, and twice
// this far to end a wheel grab.
int dragDistance()
{
    return QApplication::startDragDistance();
}

// lround rounds halves away from zero, so (10.5, -2.5) gives (11, -3).
QPoint rounded(const QPointF &point)
{
    return QPoint(int(std::lround(point.x())), int(std::lround(point.y())));
}

// A pivot is stored as fractions of the dial's width and height, so both must be finite and within
// 0..1; NaN fails the isfinite test.
bool validCentre(const QPointF &centre)
{
    return std::isfinite(centre.x()) && std::isfinite(centre.y()) && centre.x() >= 0
        && centre.x() <= 1 && centre.y() >= 0 && centre.y() <= 1;
}

} // namespace

int wheelResize(int size, int steps, bool fine, int limit)
{
    // Example: size 200 gives a step of 20 (4 when fine), so 3 steps give 260. The step is at
    // least 1, and the floor of 50 applies before the limit, so size 60 with -2 steps gives 48,
    // raised to 50.
    const int step = std::max(int(std::lround(size * (fine ? 0.02 : 0.1))), 1);
    return std::min(std::max(size + steps * step, 50), limit);
}

void ClockWindow::showHelp()
{
    showHelpBox(this);
}

void ClockWindow::showAboutDialog(QWidget *parent)
{
    showAboutBox(parent);
}

// The date bubble

void ClockWindow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // No bubble is armed during a gesture, and a host delay of zero or less turns the bubble off.
    if (m_pickingPivot || m_carrying || m_movingByHand)
        return;
    const int delay = m_host->hoverDelayMs();
    if (delay > 0)
        m_tipTimer->start(delay);
}

void ClockWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hideTip();
}

void ClockWindow::hideEvent(QHideEvent *event)
{
    // A hidden clock drops its bubble and its wheel grab.
    hideTip();
    endWheelGrab();
    QWidget::hideEvent(event);
}

void ClockWindow::onTipTimeout()
{
    // The state is checked again because it may have changed during the delay, and the pointer
    // must still be over the clock.
    if (m_pickingPivot || m_carrying || m_movingByHand || !isVisible())
        return;
    const QPoint cursor = QCursor::pos();
    if (!frameGeometry().contains(cursor))
        return;
    // The bubble is made on first use and reads the clock's own ClockTime, so it shows the time in
    // the clock's zone.
    if (!m_timeTip)
        m_timeTip = new TimeTip(this, &m_clockTime);
    m_timeTip->showAt(cursor);
}

void ClockWindow::hideTip()
{
    m_tipTimer->stop();
    if (m_timeTip)
        m_timeTip->hide();
}

// Pointer

void ClockWindow::mousePressEvent(QMouseEvent *event)
{
    // Press order: an active wheel grab is ended first, and a press outside the clock only ends
    // it. A press while carrying drops the clock where it is. The right button opens the menu. The
    // left button starts a pivot drag during a pick, and otherwise arms a window drag.
    hideTip();
    const QPoint global = rounded(event->globalPosition());
    if (m_wheelGrab) {
        const bool outside = !rect().contains(rounded(event->position()));
        endWheelGrab();
        if (outside) {
            event->accept();
            return;
        }
    }
    if (m_carrying) {
        endCarry(false);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_menu->popup(global);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_pickingPivot) {
        m_draggingPivot = true;
        setPivotFromPoint(event->position());
    } else {
        // The offset from the frame's top-left keeps the same point of the clock under the pointer
        // while it is moved by hand.
        m_dragOffset = global - frameGeometry().topLeft();
        m_dragPending = true;
        m_movingByHand = false;
        m_systemMoving = false;
        m_pressPoint = global;
    }
    event->accept();
}

void ClockWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = rounded(event->globalPosition());
    // Moving the pointer more than twice the drag distance from where the grab began ends the
    // grab.
    if (m_wheelGrab && (global - m_wheelGrabStart).manhattanLength() > 2 * dragDistance())
        endWheelGrab();
    if (m_carrying) {
        centreOnCursor();
        event->accept();
        return;
    }
    if (m_pickingPivot) {
        if (m_draggingPivot)
            setPivotFromPoint(event->position());
        event->accept();
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (m_dragPending) {
        // Below the start-drag distance the press still counts as a click, not a drag.
        if ((global - m_pressPoint).manhattanLength() < dragDistance()) {
            event->accept();
            return;
        }
        m_dragPending = false;
        // The window system carries the window from where it stands when the
        // move starts: put it under the pointer first, so that the way to
        // the start-drag distance is not lost.
        move(global - m_dragOffset);
        // startSystemMove reports whether the window system took over the move; if it did not,
        // each later move event places the window by hand.
        m_systemMoving = startSystemMove(this, global);
        m_movingByHand = !m_systemMoving;
    } else if (m_movingByHand) {
        move(global - m_dragOffset);
    }
    event->accept();
}

void ClockWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // While carrying, releases are swallowed, because the carry ends on a press instead.
    if (m_carrying) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // During a pick, releasing after a drag sets the final point and commits the pivot.
    if (m_pickingPivot && m_draggingPivot) {
        setPivotFromPoint(event->position());
        acceptPivotPick();
    } else {
        // A release that reaches the clock came before the window system
        // took the move over.
        if (m_systemMoving)
            cancelSystemMove(this);
        m_systemMoving = false;
        m_movingByHand = false;
        m_dragPending = false;
    }
    event->accept();
}

void ClockWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_carrying || m_pickingPivot) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The first press of the double click armed a drag, which is dropped before the dialog opens.
    m_movingByHand = false;
    m_dragPending = false;
    openSettings();
    event->accept();
}

// Wheel

void ClockWindow::wheelEvent(QWheelEvent *event)
{
    // The wheel resizes only with Ctrl or while the settings are open; a wheel
    // grab alone does not, so a plain turn just after resizing is left alone.
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (!(ctrl || m_settingsDialog) || m_carrying || m_pickingPivot) {
        QWidget::wheelEvent(event);
        return;
    }
    // angleDelta is in eighths of a degree, 120 to a notch, and smaller high-resolution deltas add
    // up in m_wheelRemainder. Example: three deltas of 40 give one step; -150 gives -1 step (the
    // division truncates toward zero) and leaves -30.
    const int total = event->angleDelta().y() + m_wheelRemainder;
    const int steps = total / 120;
    if (steps == 0) {
        m_wheelRemainder = total;
    } else {
        m_wheelRemainder = total - 120 * steps;
        beginWheelGrab();
        // Shift selects the fine 2 % step.
        resizeBySteps(steps, event->modifiers().testFlag(Qt::ShiftModifier));
    }
    event->accept();
}

void ClockWindow::resizeBySteps(int steps, bool fine)
{
    if (m_settingsDialog) {
        emit sizeWheeled(steps, fine); // the dialog's size control leads
        return;
    }
    // Without a dialog, the size is capped at maxClockSize, and an unchanged result does nothing.
    const int size = wheelResize(m_settings.size, steps, fine, maxClockSize());
    if (size == m_settings.size)
        return;
    ClockSettings next = m_settings;
    next.size = size;
    applySettings(next);
    scheduleSave();
}

void ClockWindow::beginWheelGrab()
{
    // The timer is made on first use; each step restarts it, so the grab ends kWheelGrabMs (600
    // ms) after the last step.
    if (!m_wheelGrabTimer) {
        m_wheelGrabTimer = new QTimer(this);
        m_wheelGrabTimer->setSingleShot(true);
        m_wheelGrabTimer->setInterval(kWheelGrabMs);
        connect(m_wheelGrabTimer, &QTimer::timeout, this, &ClockWindow::endWheelGrab);
    }
    // While the grab lasts every mouse event comes to the clock, so a press elsewhere reaches
    // mousePressEvent and ends the grab.
    if (!m_wheelGrab) {
        hideTip();
        m_wheelGrab = true;
        m_wheelGrabStart = QCursor::pos();
        setMouseTracking(true);
        grabMouse();
    }
    m_wheelGrabTimer->start();
}

void ClockWindow::endWheelGrab()
{
    if (!m_wheelGrab)
        return;
    m_wheelGrab = false;
    m_wheelGrabTimer->stop();
    releaseMouse();
    // Carrying needs mouse tracking for centreOnCursor, so tracking stays on during a carry; any
    // partial wheel delta is dropped with the grab.
    if (!m_carrying)
        setMouseTracking(false);
    m_wheelRemainder = 0;
}

// Keyboard

void ClockWindow::keyPressEvent(QKeyEvent *event)
{
    // Any key ends a wheel grab. During a pick that is not being dragged, Enter commits the pivot
    // and the arrow keys move it by 1 pixel, or by 10 with Shift.
    endWheelGrab();
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);

    if (m_pickingPivot && !m_draggingPivot) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            acceptPivotPick();
            event->accept();
            return;
        }
        const int step = mods.testFlag(Qt::ShiftModifier) ? 10 : 1;
        QPoint offset;
        if (key == Qt::Key_Left)
            offset = QPoint(-step, 0);
        else if (key == Qt::Key_Right)
            offset = QPoint(step, 0);
        else if (key == Qt::Key_Up)
            offset = QPoint(0, -step);
        else if (key == Qt::Key_Down)
            offset = QPoint(0, step);
        if (!offset.isNull()) {
            const DialGeometry g = dialGeometry();
            const QPointF centre = m_settings.center.value_or(QPointF(0.5, 0.5));
            // The pivot moves from its current pixel position, which is the dial's centre when
            // none is stored. Example: on a 200 by 200 dial, Shift+Right from (0.5, 0.5) goes from
            // (100, 100) to (110, 100), stored as (0.55, 0.5).
            setPivotFromPoint(QPointF(g.width * centre.x(), g.height * centre.y()) + offset);
            event->accept();
            return;
        }
    }

    if (key == Qt::Key_F1) {
        showHelp();
    } else if (key == Qt::Key_Escape) {
        // Escape undoes the innermost action first: a carry returns the clock to where it started,
        // a pick restores the old pivot, and otherwise the clock is put away.
        if (m_carrying)
            endCarry(true);
        else if (m_pickingPivot)
            cancelPivotPick();
        else
            closeToHide();
    } else if (key == Qt::Key_F4 && mods.testFlag(Qt::AltModifier)) {
        closeToHide();
    } else if (ctrl && key == Qt::Key_A) {
        showAboutDialog(this);
    } else if (ctrl && (key == Qt::Key_C || key == Qt::Key_Q)) {
        // Ctrl+C and Ctrl+Q both quit the program.
        m_host->quitProgram();
    } else if (ctrl && key == Qt::Key_H) {
        // Ctrl+Shift+H hides every clock; Ctrl+H hides only this one.
        if (mods.testFlag(Qt::ShiftModifier))
            m_host->hideAllClocks();
        else
            closeToHide();
    } else if (ctrl && key == Qt::Key_K) {
        m_host->openManageClocks(this, false);
    } else if (ctrl && key == Qt::Key_N) {
        m_host->openManageClocks(this, true);
    } else if (ctrl && key == Qt::Key_M) {
        startCarry();
    } else if (ctrl && key == Qt::Key_R) {
        if (confirmReset())
            resetToDefaults();
    } else if (ctrl && key == Qt::Key_S) {
        openSettings();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Carrying the clock on the pointer

void ClockWindow::startCarry()
{
    // Starting a carry ends the bubble and the wheel grab, and cancels a pivot pick, restoring the
    // pivot from before it. Mouse and keyboard are grabbed so that the next click and Escape reach
    // the clock wherever the pointer is; the start position is kept for Escape.
    hideTip();
    endWheelGrab();
    if (m_carrying)
        return;
    if (m_pickingPivot || m_pivotTouched)
        cancelPivotPick();
    m_movingByHand = false;
    m_carrying = true;
    m_carryOrigin = pos();
    setCursor(Qt::SizeAllCursor);
    setMouseTracking(true);
    grabMouse();
    grabKeyboard();
    centreOnCursor();
}

void ClockWindow::centreOnCursor()
{
    // The clock is centred on the pointer and kept inside the available area of the screen under
    // the pointer, or of the clock's own screen when the pointer is off every screen.
    const QPoint cursor = QCursor::pos();
    QPoint target = cursor - QPoint(width() / 2, height() / 2);
    QScreen *screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = windowScreen();
    if (screen)
        target = clampIntoArea(target, size(), screen->availableGeometry());
    move(target);
}

void ClockWindow::endCarry(bool cancel)
{
    // A cancelled carry goes back to where it began. Either way, the placement is remembered and
    // saved at once.
    m_carrying = false;
    releaseKeyboard();
    releaseMouse();
    setMouseTracking(false);
    unsetCursor();
    if (cancel)
        move(m_carryOrigin);
    rememberPlacement();
    saveNow();
}

// Picking the hands' pivot on the clock

void ClockWindow::startPivotPick()
{
    hideTip();
    endWheelGrab();
    // The pivot from before the pick is kept for Escape. Updating the tick interval stops a
    // spinning face's frame ticks, because isSpinning is false while picking. The clock is raised
    // and focused so the arrow keys reach it.
    m_pivotBeforePick = m_settings.center;
    m_pickingPivot = true;
    m_draggingPivot = false;
    m_pivotTouched = true;
    setCursor(Qt::CrossCursor);
    updateTickInterval();
    updateHitMask();
    raise();
    activateWindow();
    setFocus();
    update();
}

void ClockWindow::endPivotPick()
{
    // When the settings dialog is open, it is raised and given the focus back at the end of a
    // pick.
    if (!m_pickingPivot && !m_draggingPivot)
        return;
    m_pickingPivot = false;
    m_draggingPivot = false;
    unsetCursor();
    updateTickInterval();
    updateHitMask();
    if (m_settingsDialog) {
        m_settingsDialog->raise();
        m_settingsDialog->activateWindow();
    }
    update();
}

bool ClockWindow::storePivot(const std::optional<QPointF> &centre)
{
    // A missing or invalid centre clears the stored pivot, and the return value tells whether a
    // pivot is stored. Every call emits pivotChanged, even when the value is the same.
    if (centre && validCentre(*centre))
        m_settings.center = centre;
    else
        m_settings.center.reset();
    updateHitMask();
    update();
    emit pivotChanged();
    return m_settings.center.has_value();
}

void ClockWindow::setPivotFromPoint(const QPointF &point)
{
    const DialGeometry g = dialGeometry();
    // Converts pixels to fractions, clamped to the dial: on a 200 by 100 dial, (150, 50) gives
    // (0.75, 0.5), and a point left of the dial gives x 0.
    const QPointF centre(std::clamp(point.x() / g.width, 0.0, 1.0),
                         std::clamp(point.y() / g.height, 0.0, 1.0));
    storePivot(centre);
}

void ClockWindow::setPivotPreview(const std::optional<QPointF> &centre, bool save)
{
    storePivot(centre);
    // Only a save request writes the pivot; a preview alone changes the clock but not its file.
    if (save)
        scheduleSave();
}

void ClockWindow::acceptPivotPick()
{
    // Forgetting the earlier pivot makes the picked one final.
    m_pivotBeforePick.reset();
    m_pivotTouched = false;
    scheduleSave();
    endPivotPick();
}

void ClockWindow::cancelPivotPick()
{
    // The earlier pivot is put back only if this pick touched it.
    if (m_pivotTouched || m_pickingPivot)
        storePivot(m_pivotBeforePick);
    m_pivotBeforePick.reset();
    m_pivotTouched = false;
    endPivotPick();
}

void ClockWindow::paintPivotMarker(QPainter &painter, const DialGeometry &g)
{
    // Draws a cross with arms a quarter of the radius, and a circle of 0.45 arm around the pivot,
    // with a pen of 0.8 % of the radius but at least 1 pixel. Example: radius 100 gives arms of
    // 25, a circle of radius 11.25 and a 1-pixel pen.
    const double arm = g.radius / 4;
    painter.save();
    painter.setPen(QPen(QColor(26, 153, 255, 230), std::max(0.008 * g.radius, 1.0)));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = g.drawCentre;
    painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    painter.drawEllipse(c, 0.45 * arm, 0.45 * arm);
    painter.restore();
}

// Reordering the list by dragging a row's grip: the pending drag, the line
// that shows where the clock would land, and moving the clock in the index.
#include "dialogs/clocklistorder.h"
#include "dialogs/manageclocksdialog.h"

#include "registry/clockmanager.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// This is the height of the two-pixel line that dropIndicatorTop() places.
constexpr int kIndicatorHeight = 2;

// Whole pixels, halves rounded away from zero.
QPoint roundedPoint(const QPointF &point)
{
    return QPoint(int(std::lround(point.x())), int(std::lround(point.y())));
}

QList<RowSpan> rowSpans(const QTableWidget *table)
{
    QList<RowSpan> rows;
    rows.reserve(table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append({table->rowViewportPosition(row), table->rowHeight(row)});
    return rows;
}

} // namespace

bool ManageClocksDialog::onGripEvent(QToolButton *grip, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A double click counts as a press, so a quick second press still arms a drag. Both are
    // consumed, so the grip button never sees a left press, even one ignored while a name is
    // edited or presses are suppressed.
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (!isEditingName() && !m_pressSuppressed)
            onGripPress(grip, mouse);
        return true;
    }
    case QEvent::MouseMove:
        // Moves and releases are taken only while a press has armed a drag; otherwise the button
        // gets them.
        if (m_dragRow < 0)
            return false;
        onGripMove(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragRow < 0)
            return false;
        endDrag(true);
        return true;
    // Losing focus or the window cancels the drag without moving anything, and the event still
    // reaches the grip.
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        if (m_dragRow >= 0)
            endDrag(false);
        return false;
    default:
        return false;
    }
}

void ManageClocksDialog::onGripPress(QToolButton *grip, QMouseEvent *event)
{
    const int row = rowOf(grip);
    // The default clock's rows cannot be dragged. The press only arms the drag here; m_dragging
    // turns true once the pointer has moved far enough.
    if (row < 0 || isDefaultRow(row))
        return;
    m_dragRow = row;
    m_dragging = false;
    m_pressPos = roundedPoint(event->globalPosition());
    // The drop index starts on the row itself, a drop that isRealMove() rejects.
    m_dropIndex = row;
    m_dragGrip = grip;
}

void ManageClocksDialog::onGripMove(QMouseEvent *event)
{
    const QPoint global = roundedPoint(event->globalPosition());
    if (!m_dragging) {
        // Below the platform's drag distance, counted as |dx| + |dy| in global pixels, the press
        // stays a click. With a distance of 10, a move of 4 right and 5 down does nothing.
        if ((global - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        if (m_dragGrip)
            m_dragGrip->setCursor(Qt::ClosedHandCursor);
    }
    const int y = m_table->viewport()->mapFromGlobal(global).y();
    // With one default row, a y above the first row's middle still gives drop index 1.
    m_dropIndex = dropIndexAt(rowSpans(m_table), y, firstMovableRow(rowFiles()));
    if (isRealMove(m_dragRow, m_dropIndex))
        showDropIndicator(m_dropIndex);
    else
        hideDropIndicator();
}

void ManageClocksDialog::showDropIndicator(int dropIndex)
{
    if (!m_dropIndicator) {
        // The line is created once, on the viewport, in the same coordinates as the row spans, and
        // made transparent so it never takes the pointer's events.
        m_dropIndicator = new QFrame(m_table->viewport());
        m_dropIndicator->setObjectName(QStringLiteral("dropIndicator"));
        m_dropIndicator->setFrameShape(QFrame::NoFrame);
        m_dropIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dropIndicator->setStyleSheet(QStringLiteral("background-color: %1;")
                                           .arg(tintColor(Tint::Blue, isDarkPalette()).name()));
    }
    const int top = dropIndicatorTop(rowSpans(m_table), dropIndex);
    m_dropIndicator->setGeometry(0, top, m_table->viewport()->width(), kIndicatorHeight);
    // It is raised each time so that it lies above the widgets in the cells.
    m_dropIndicator->raise();
    m_dropIndicator->show();
}

void ManageClocksDialog::hideDropIndicator()
{
    if (m_dropIndicator)
        m_dropIndicator->hide();
}

void ManageClocksDialog::endDrag(bool commit)
{
    if (m_dragGrip)
        m_dragGrip->setCursor(Qt::OpenHandCursor);
    hideDropIndicator();
    // The state is cleared before moveClock(), so anything that moveClock() sets off sees no drag
    // in progress.
    const int from = m_dragRow;
    const int to = m_dropIndex;
    const bool wasDragging = m_dragging;
    m_dragRow = -1;
    m_dragging = false;
    m_dropIndex = -1;
    m_dragGrip = nullptr;
    // Only a drag that passed the start distance moves a clock; a plain click on the grip changes
    // nothing.
    if (wasDragging && commit)
        moveClock(from, to);
    if (m_rebuildAfterDrag) {
        m_rebuildAfterDrag = false;
        // The rebuild held back during the drag runs on the next turn of the event loop, after any
        // move has reached the index.
        QTimer::singleShot(0, this, &ManageClocksDialog::runDeferredRebuild);
    }
}

void ManageClocksDialog::moveCurrentClock(int step)
{
    // The keyboard's way of dragging the grip, one row at a time, by the
    // grip's rules: the default clock stays first.
    const int row = m_table->currentRow();
    // Nothing moves by keyboard while a grip press is armed, without a current row, or on a
    // default row.
    if (m_dragRow >= 0 || row < 0 || row >= m_table->rowCount() || isDefaultRow(row))
        return;
    // Drop indices count positions before the row is taken out. From row 3, Up drops before row 2,
    // and Down drops before row 5, so the row lands after row 4, because a drop before row 4 moves
    // nothing.
    const int dropIndex = step < 0 ? row - 1 : row + 2;
    // A move above the default rows or past the end is refused.
    if (dropIndex < firstMovableRow(rowFiles()) || dropIndex > m_table->rowCount()
        || !isRealMove(row, dropIndex))
        return;
    moveClock(row, dropIndex);
}

void ManageClocksDialog::moveClock(int from, int to)
{
    if (!m_manager || from < 0 || from >= m_table->rowCount())
        return;
    // Rows and entries are matched by their file text, so a list that has
    // not caught up with the index yet still moves the right clock.
    const QString file = fileOfRow(from);
    ClockIndex index = m_manager->index();
    const int fromEntry = index.indexOfFile(file);
    // A drop past the last row means the end of the index, toEntry = clocks.size().
    const int toEntry = to >= 0 && to < m_table->rowCount() ? index.indexOfFile(fileOfRow(to))
                                                            : int(index.clocks.size());
    // A file the index no longer lists gives -1 and leaves everything as it was.
    if (file.isEmpty() || fromEntry < 0 || toEntry < 0)
        return;
    if (!moveEntry(index.clocks, fromEntry, toEntry))
        return;
    // The whole index is replaced at once. The list follows through the manager's change, so the
    // current row is set on the next turn and found by file, since its row number may have
    // changed.
    m_manager->setIndex(index);
    QTimer::singleShot(0, this, [this, file] {
        for (int row = 0; row < m_table->rowCount(); ++row) {
            if (fileOfRow(row) == file) {
                m_table->setCurrentCell(row, NameColumn);
                return;
            }
        }
    });
}

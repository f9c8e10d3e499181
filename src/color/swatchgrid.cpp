/*
 * Paints the swatch grid from colormath's colours and geometry, ringing the swatch equal to the
 * current colour, the hovered one and, while focused, the keyboard focus cell. A click on a
 * swatch, Space or Enter on the focus cell, or any navigation key emits colorPicked. The grid
 * never changes its own colour; that comes back only through setColor. Hover relies on mouse
 * tracking and is cleared on leave.
 */
#include "color/swatchgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kHoverColor(0x42, 0x99, 0xe1);

// A circle inset by `inset` into the square of `cell`.
QRectF insetCircle(SwatchCell cell, qreal inset)
{
    return QRectF(swatchRect(cell)).adjusted(inset, inset, -inset, -inset);
}

} // namespace

SwatchGrid::SwatchGrid(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Color swatches"));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SwatchGrid::setColor(const QColor &color)
{
    // Skips the repaint when the dialog's update leaves the colour unchanged.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize SwatchGrid::sizeHint() const
{
    return QSize(kSwatchGridSide, kSwatchGridSide);
}

QSize SwatchGrid::minimumSizeHint() const
{
    return sizeHint();
}

void SwatchGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < kSwatchRows; ++row) {
        for (int column = 0; column < kSwatchColumns; ++column)
            paintSwatch(painter, {row, column});
    }
}

void SwatchGrid::paintSwatch(QPainter &painter, SwatchCell cell)
{
    const QColor swatch = swatchColor(cell);
    // Selection is by RGB, so any colour equal to a swatch shows as selected, however it was
    // chosen.
    const bool selected = m_color.isValid() && swatch.rgb() == m_color.rgb();

    painter.setPen(QPen(QColor(0, 0, 0, 70), 1));
    painter.setBrush(swatch);
    // A selected swatch shrinks to make room for the white ring at inset 2.5 and the thin outline
    // at the edge.
    painter.drawEllipse(insetCircle(cell, selected ? 4.5 : 0.5));
    painter.setBrush(Qt::NoBrush);

    if (selected) {
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(insetCircle(cell, 2.5));
        painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
        painter.drawEllipse(insetCircle(cell, 0.5));
    } else if (cell == m_hoverCell) {
        painter.setPen(QPen(kHoverColor, 2));
        painter.drawEllipse(insetCircle(cell, 1));
    }

    // The keyboard focus: a rounded square around the swatch, in the
    // selection colour, while the grid has focus.
    if (cell == m_focusCell && hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.drawRoundedRect(QRectF(swatchRect(cell)).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
}

void SwatchGrid::mousePressEvent(QMouseEvent *event)
{
    const SwatchCell cell = swatchCellAt(event->position().toPoint());
    // Presses in the gaps or with other buttons go to the base class.
    if (event->button() != Qt::LeftButton || !cell.isValid()) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_focusCell = cell;
    setFocus(Qt::MouseFocusReason);
    emit colorPicked(swatchColor(cell));
    update();
}

void SwatchGrid::mouseMoveEvent(QMouseEvent *event)
{
    setHoverCell(swatchCellAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void SwatchGrid::leaveEvent(QEvent *event)
{
    setHoverCell({});
    QWidget::leaveEvent(event);
}

void SwatchGrid::setHoverCell(SwatchCell cell)
{
    if (cell == m_hoverCell)
        return;
    m_hoverCell = cell;
    update();
}

void SwatchGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a focus cell these keys fall through; swatchCellAfterKey knows none of them, so
        // they reach the base class.
        if (!m_focusCell.isValid())
            break;
        event->accept();
        emit colorPicked(swatchColor(m_focusCell));
        return;
    default:
        break;
    }

    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right
        || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    SwatchCell start = m_focusCell;
    if (!start.isValid()) {
        // The first key puts the focus on the selected swatch (or the first one);
        // an arrow stops there, Home, End and the page keys go on from it.
        start = swatchCellOf(m_color);
        if (!start.isValid())
            start = {0, 0};
    }
    const auto next = swatchCellAfterKey(start, event->key(), event->modifiers());
    if (!next) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A first arrow only lands on the start: with the selected swatch at (2, 3) and no focus cell
    // yet, Right focuses (2, 3), not (2, 4).
    m_focusCell = (arrow && !m_focusCell.isValid()) ? start : *next;
    update();
    // Every move also picks, so stepping through the grid changes the dialog's colour.
    emit colorPicked(swatchColor(m_focusCell));
}

void SwatchGrid::focusInEvent(QFocusEvent *event)
{
    // Repaints so the focus square appears and disappears with the focus.
    update();
    QWidget::focusInEvent(event);
}

void SwatchGrid::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

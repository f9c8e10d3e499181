/*
 * Paints the start colour on the left half and the current colour on the right inside a faint
 * outline, and turns a left click on the left half into revertRequested; setNewColor repaints the
 * right half.
 */
#include "color/colorpreview.h"

#include <QMouseEvent>
#include <QPainter>

ColorPreview::ColorPreview(const QColor &startColor, QWidget *parent)
    : QWidget(parent)
    , m_startColor(startColor)
    , m_newColor(startColor)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setToolTip(QStringLiteral("Left half: the colour you started with — click it to go back"));
    setAccessibleName(QStringLiteral("Color preview"));
}

void ColorPreview::setNewColor(const QColor &color)
{
    m_newColor = color;
    update();
}

QSize ColorPreview::sizeHint() const
{
    return QSize(120, 34);
}

void ColorPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal half = width() / 2.0;
    painter.fillRect(QRectF(0, 0, half, height()), m_startColor);
    painter.fillRect(QRectF(half, 0, width() - half, height()), m_newColor);
    painter.setPen(QPen(QColor(0, 0, 0, 110), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel offset centres the 1-pixel pen on whole pixels, keeping the outline sharp.
    painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

void ColorPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->position().toPoint().x() < width() / 2.0) {
        event->accept();
        emit revertRequested();
        return;
    }
    QWidget::mousePressEvent(event);
}

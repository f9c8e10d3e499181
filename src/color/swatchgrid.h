#pragma once

#include "color/colormath.h"

#include <QColor>
#include <QWidget>

// A 9 x 9 grid of ready colours. A click or Space/Enter picks a swatch; the
// arrow keys, Home/End and Page Up/Down walk the grid, picking as they go.
class SwatchGrid : public QWidget
{
    Q_OBJECT

public:
    explicit SwatchGrid(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Marks the swatch equal in RGB to `color` as selected; emits nothing.
    void setColor(const QColor &color);
    SwatchCell focusCell() const { return m_focusCell; }
    SwatchCell hoverCell() const { return m_hoverCell; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void colorPicked(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setHoverCell(SwatchCell cell);
    void paintSwatch(QPainter &painter, SwatchCell cell);

    QColor m_color;
    SwatchCell m_focusCell;
    SwatchCell m_hoverCell;
};

#pragma once

#include <QColor>
#include <QWidget>

// The old/new preview of the colour chooser: the colour it started with on the
// left, which a click brings back, and the current colour on the right.
class ColorPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ColorPreview(const QColor &startColor, QWidget *parent = nullptr);

    QColor startColor() const { return m_startColor; }
    QColor newColor() const { return m_newColor; }
    void setNewColor(const QColor &color);

    QSize sizeHint() const override;

signals:
    // The left half was clicked.
    void revertRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_startColor;
    QColor m_newColor;
};

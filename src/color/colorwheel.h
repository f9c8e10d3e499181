#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

// The hue/saturation disc of the colour chooser: hue by angle, saturation by
// distance from the centre. A press or a drag with the left button picks.
class ColorWheel : public QWidget
{
    Q_OBJECT

public:
    explicit ColorWheel(QWidget *parent = nullptr);

    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }
    // Shows (hue, saturation, value), each clamped to its range; emits nothing.
    void setHsv(int hue, int saturation, int value);

    // The disc image drawn last; it is kept while the widget's size, its device
    // pixel ratio and the brightness it is drawn at stay the same.
    QImage cachedImage() const { return m_image; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user picked a point on the wheel.
    void hsvChanged(int hue, int saturation, int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int side() const;
    const QImage &wheel();
    void pickAt(const QPointF &position);

    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 255;
    QImage m_image;
    int m_imageSide = 0;
    int m_imageBrightness = -1;
};

// The marker of the wheel and the sliders: a white ring with a dark halo.
void drawColorMarker(QPainter &painter, const QPointF &center, qreal radius);

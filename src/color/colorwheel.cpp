/*
 * Draws the hue/saturation disc from an image cached per size, brightness and pixel ratio, adds a
 * dark rim ring and a marker at the current hue and saturation, and turns left-button presses and
 * drags into hsvChanged. The value only sets the disc's brightness and is passed through unchanged
 * in picks. setHsv updates without emitting; pickAt changes hue and saturation and emits.
 */
#include "color/colorwheel.h"

#include "color/colormath.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kPreferredSide = 200;
constexpr int kMinimumSide = 120;
constexpr qreal kMarkerRadius = 6;

} // namespace

void drawColorMarker(QPainter &painter, const QPointF &center, qreal radius)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The wide dark pen first, then the narrow white one on top, leaves a dark halo on both sides
    // of the white ring so it shows on any hue.
    painter.setPen(QPen(QColor(0, 0, 0, 160), 3));
    painter.drawEllipse(center, radius, radius);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(center, radius, radius);
    painter.restore();
}

ColorWheel::ColorWheel(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("Hue and saturation wheel"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ColorWheel::setHsv(int hue, int saturation, int value)
{
    m_hue = clampHue(hue);
    m_saturation = clampChannel(saturation);
    m_value = clampChannel(value);
    update();
}

QSize ColorWheel::sizeHint() const
{
    return QSize(kPreferredSide, kPreferredSide);
}

QSize ColorWheel::minimumSizeHint() const
{
    return QSize(kMinimumSide, kMinimumSide);
}

int ColorWheel::side() const
{
    return std::min(width(), height());
}

const QImage &ColorWheel::wheel()
{
    const int brightness = wheelBrightness(m_value);
    const qreal ratio = devicePixelRatioF();
    // Values below kWheelMinBrightness all map to the same brightness, so changing among them
    // reuses the image.
    if (m_image.isNull() || m_imageSide != side() || m_imageBrightness != brightness
        || m_image.devicePixelRatio() != ratio) {
        m_image = wheelImage(side(), ratio, brightness);
        m_imageSide = side();
        m_imageBrightness = m_image.isNull() ? -1 : brightness;
    }
    return m_image;
}

void ColorWheel::paintEvent(QPaintEvent *)
{
    const QImage &image = wheel();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = this->side();
    const QPointF center(width() / 2.0, height() / 2.0);
    // The image carries the device pixel ratio, so it paints side logical pixels wide, centred on
    // the widget.
    painter.drawImage(QPointF(center.x() - side / 2, center.y() - side / 2), image);

    const qreal rim = side / 2 - 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 150), 3));
    painter.drawEllipse(center, rim, rim);

    drawColorMarker(painter, wheelMarkerCenter(m_hue, m_saturation, size()), kMarkerRadius);
}

void ColorWheel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pickAt(event->position());
    event->accept();
}

void ColorWheel::mouseMoveEvent(QMouseEvent *event)
{
    // Moves pick only while the left button is held.
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    pickAt(event->position());
    event->accept();
}

void ColorWheel::pickAt(const QPointF &position)
{
    const auto pick = wheelPickAt(position.toPoint(), size());
    // A widget too small for a wheel gives no pick, and nothing is emitted.
    if (!pick)
        return;
    m_hue = pick->hue;
    m_saturation = pick->saturation;
    update();
    emit hsvChanged(m_hue, m_saturation, m_value);
}

/*
 * Paints the gradient track and knob for one HSV channel and turns left-button presses and drags
 * into a new value for that channel. It keeps the full hue, saturation and value so that the
 * gradient reflects the other two channels. setHsv stores all three silently, while pickAt changes
 * only its own channel and emits all three. The knob position, knob radius and the value at a
 * mouse x come from shared colour helpers, so painting and picking use one mapping.
 */
#include "color/channelslider.h"

#include "color/colormath.h"
#include "color/colorwheel.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPreferredWidth = 200;
constexpr int kMinimumWidth = 80;
constexpr int kHeight = 26;

} // namespace

ChannelSlider::ChannelSlider(Channel channel, QWidget *parent)
    : QWidget(parent)
    , m_channel(channel)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(channel == Channel::Saturation
                   ? QStringLiteral("Saturation — the wheel's centre-to-rim axis")
                   : QStringLiteral("Brightness"));
    setAccessibleName(channel == Channel::Saturation ? QStringLiteral("Saturation")
                                                     : QStringLiteral("Brightness"));
}

int ChannelSlider::channelValue() const
{
    return m_channel == Channel::Saturation ? m_saturation : m_value;
}

void ChannelSlider::setHsv(int hue, int saturation, int value)
{
    m_hue = clampHue(hue);
    m_saturation = clampChannel(saturation);
    m_value = clampChannel(value);
    update();
}

QSize ChannelSlider::sizeHint() const
{
    return QSize(kPreferredWidth, kHeight);
}

QSize ChannelSlider::minimumSizeHint() const
{
    return QSize(kMinimumWidth, kHeight);
}

void ChannelSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset puts the 1 px outline on whole pixels.
    const QRectF track(0.5, 0.5, width() - 1, height() - 1);
    QLinearGradient gradient(0.5, 0, width() - 0.5, 0);
    // Brightness runs from black to the current hue and saturation at full value; saturation runs
    // from grey at the current value to the fully saturated colour.
    if (m_channel == Channel::Brightness) {
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, QColor::fromHsv(m_hue, m_saturation, 255));
    } else {
        gradient.setColorAt(0, QColor::fromHsv(m_hue, 0, m_value));
        gradient.setColorAt(1, QColor::fromHsv(m_hue, 255, m_value));
    }
    // A radius of half the height makes both ends fully round.
    const qreal corner = height() / 2.0;
    painter.setBrush(gradient);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.drawRoundedRect(track, corner, corner);

    const qreal radius = sliderKnobRadius(size());
    const QPointF knob(sliderKnobX(channelValue(), size()), height() / 2.0);
    drawColorMarker(painter, knob, radius - 1);
}

void ChannelSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pickAt(event->position().x());
    event->accept();
}

void ChannelSlider::mouseMoveEvent(QMouseEvent *event)
{
    // During a move, button() is NoButton, so the held buttons are read from buttons().
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    pickAt(event->position().x());
    event->accept();
}

void ChannelSlider::pickAt(qreal x)
{
    const auto picked = sliderValueAt(x, size());
    // An x that yields no value is ignored, and nothing is emitted.
    if (!picked)
        return;
    // Only this slider's channel changes; the hue and the other channel are sent back as they
    // were.
    if (m_channel == Channel::Saturation)
        m_saturation = *picked;
    else
        m_value = *picked;
    update();
    emit hsvChanged(m_hue, m_saturation, m_value);
}

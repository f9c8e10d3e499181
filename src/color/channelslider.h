#pragma once

#include <QWidget>

// A pill-shaped slider over one HSV channel of the colour chooser, its track
// painted with the colours the channel runs through.
class ChannelSlider : public QWidget
{
    Q_OBJECT

public:
    enum class Channel { Saturation = 0, Brightness = 1 };

    explicit ChannelSlider(Channel channel, QWidget *parent = nullptr);

    Channel channel() const { return m_channel; }
    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }
    // The value of this slider's channel.
    int channelValue() const;
    // Shows (hue, saturation, value), each clamped to its range; emits nothing.
    void setHsv(int hue, int saturation, int value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user moved the knob.
    void hsvChanged(int hue, int saturation, int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void pickAt(qreal x);

    const Channel m_channel;
    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 255;
};

#include "color/colorbutton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

ColorButton::ColorButton(const QColor &color, bool alphaChecker, const QString &title,
                         QWidget *parent)
    : QPushButton(parent)
    , m_color(color.isValid() ? color : QColor(Qt::black))
    , m_alphaChecker(alphaChecker)
    , m_title(title.isEmpty() ? QStringLiteral("Choose a color") : title)
{
    setToolTip(m_title);
    connect(this, &QPushButton::clicked, this, &ColorButton::onClicked);
}

void ColorButton::setColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_color = color;
    update();
}

void ColorButton::setAlphaChecker(bool on)
{
    m_alphaChecker = on;
    update();
}

QSize ColorButton::sizeHint() const
{
    return QSize(60, 34);
}

void ColorButton::onClicked()
{
    // The colour chooser opens here.
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButton, option);
    if (width() < 12 || height() < 12)
        return;
    const QRect swatch = rect().adjusted(6, 6, -6, -6);
    if (!isEnabled())
        painter.setOpacity(0.5);
    QColor fill = m_color;
    if (!m_alphaChecker)
        fill.setAlpha(255);
    painter.fillRect(swatch, fill);
    painter.setPen(QColor(0, 0, 0, 115));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(swatch).adjusted(0.5, 0.5, -0.5, -0.5));
}

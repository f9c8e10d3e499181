#pragma once

#include "color/channelslider.h"
#include "color/colormath.h"
#include "color/colorpickerdialog.h"
#include "color/colorpreview.h"
#include "color/colorwheel.h"
#include "color/swatchgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>

#include <cmath>

// A colour as text, for comparisons that show what differs; equal colours of
// different specs (RGB, HSV) compare equal.
inline QString colorText(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// How QCOMPARE shows a swatch cell.
inline char *toString(const SwatchCell &cell)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(cell.row).arg(cell.column));
}

// The controls of a colour chooser, found by their object names.
struct PickerControls
{
    explicit PickerControls(ColorPickerDialog *dialog)
        : wheel(dialog->findChild<ColorWheel *>(QStringLiteral("colorWheel")))
        , saturation(dialog->findChild<ChannelSlider *>(QStringLiteral("saturationSlider")))
        , brightness(dialog->findChild<ChannelSlider *>(QStringLiteral("brightnessSlider")))
        , swatches(dialog->findChild<SwatchGrid *>(QStringLiteral("swatchGrid")))
        , html(dialog->findChild<QLineEdit *>(QStringLiteral("htmlEdit")))
        , red(dialog->findChild<QSpinBox *>(QStringLiteral("redSpin")))
        , green(dialog->findChild<QSpinBox *>(QStringLiteral("greenSpin")))
        , blue(dialog->findChild<QSpinBox *>(QStringLiteral("blueSpin")))
        , preview(dialog->findChild<ColorPreview *>(QStringLiteral("colorPreview")))
    {
    }

    bool complete() const
    {
        return wheel && saturation && brightness && swatches && html && red && green && blue
            && preview;
    }

    // What the RGB controls show.
    QColor shownRgb() const { return QColor(red->value(), green->value(), blue->value()); }

    ColorWheel *wheel;
    ChannelSlider *saturation;
    ChannelSlider *brightness;
    SwatchGrid *swatches;
    QLineEdit *html;
    QSpinBox *red;
    QSpinBox *green;
    QSpinBox *blue;
    ColorPreview *preview;
};

// The point of `wheel` at `hue` degrees and `fraction` of the rim's radius.
inline QPoint wheelPoint(const QWidget *wheel, int hue, qreal fraction)
{
    const QPointF center(wheel->width() / 2.0, wheel->height() / 2.0);
    const qreal radius = std::min(center.x(), center.y()) - 2;
    const qreal angle = hue * M_PI / 180;
    return QPointF(center.x() + std::cos(angle) * radius * fraction,
                   center.y() - std::sin(angle) * radius * fraction)
        .toPoint();
}

// The point of a channel slider whose knob shows `value`.
inline QPoint sliderPoint(const QWidget *slider, int value)
{
    return QPoint(qRound(sliderKnobX(value, slider->size())), slider->height() / 2);
}

// The centre of a swatch.
inline QPoint swatchCenter(int row, int column)
{
    return swatchRect({row, column}).center();
}

// A mouse move with `buttons` held; QTest's own moves do not carry buttons.
inline void sendMouseMove(QWidget *widget, QPoint point, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void sendLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

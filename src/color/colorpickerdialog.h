#pragma once

#include <QColor>
#include <QDialog>

class ChannelSlider;
class ColorPreview;
class ColorWheel;
class QDialogButtonBox;
class QLayout;
class QLineEdit;
class QSpinBox;
class SwatchGrid;

// The program's own colour chooser: a hue/saturation wheel, saturation and
// brightness sliders, a grid of ready swatches, an HTML hex field, RGB spin boxes
// and an old/new preview, all editing one colour. Every change is announced at
// once through currentColorChanged().
class ColorPickerDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows `initial` (opaque: the chooser edits red, green and blue only), or
    // black when it is invalid.
    explicit ColorPickerDialog(const QColor &initial = QColor(), QWidget *parent = nullptr);

    QColor currentColor() const { return m_current; }
    QColor startColor() const { return m_startColor; }
    // The HSV the controls show; greys and black keep the hue and saturation set
    // before, which the RGB colour alone cannot tell.
    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }

signals:
    void currentColorChanged(const QColor &color);

private:
    // The control a change comes from; it is left as the user set it.
    enum class Source {
        None,
        Wheel,
        SaturationSlider,
        BrightnessSlider,
        Swatches,
        HtmlEdit,
        SpinBoxes
    };

    QLayout *createPickersRow();
    QLayout *createEntryGrid();
    QSpinBox *createChannelSpinBox(const QString &objectName, const QString &toolTip);
    QDialogButtonBox *createButtonBox();

    void applyHsv(int hue, int saturation, int value, Source source, QColor color);
    void applyColor(const QColor &color, Source source);

    void onSwatchPicked(const QColor &color);
    void onSpinBoxChanged();
    void onHtmlEdited(const QString &text);
    void onHtmlFinished();
    void onRevertRequested();

    const QColor m_initial;
    const QColor m_startColor;
    QColor m_current;
    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 255;
    bool m_updating = false;

    ColorWheel *m_wheel = nullptr;
    ChannelSlider *m_saturationSlider = nullptr;
    ChannelSlider *m_brightnessSlider = nullptr;
    SwatchGrid *m_swatches = nullptr;
    QLineEdit *m_htmlEdit = nullptr;
    QSpinBox *m_redSpin = nullptr;
    QSpinBox *m_greenSpin = nullptr;
    QSpinBox *m_blueSpin = nullptr;
    ColorPreview *m_preview = nullptr;
};

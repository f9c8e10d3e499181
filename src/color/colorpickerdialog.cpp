/*
 * Builds the chooser dialog and keeps all its controls showing one colour. Every user change
 * enters through applyColor (RGB input) or applyHsv (HSV input), which clamps, stores the colour
 * as m_hue/m_saturation/m_value plus m_current, pushes it into each control except the one it came
 * from, then emits currentColorChanged. The m_updating flag makes the programmatic updates that
 * applyHsv triggers fall through without re-entering. Hue and saturation live beside the RGB
 * colour so greys and black can keep them.
 */
#include "color/colorpickerdialog.h"

#include "color/channelslider.h"
#include "color/colormath.h"
#include "color/colorpreview.h"
#include "color/colorwheel.h"
#include "color/swatchgrid.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kSliderSpacing = 4;
constexpr int kHtmlMaxLength = 7;
constexpr int kHtmlWidth = 90;
constexpr int kSpinWidth = 58;
constexpr int kSpinSpacing = 4;

} // namespace

ColorPickerDialog::ColorPickerDialog(const QColor &initial, QWidget *parent)
    : QDialog(parent)
    , m_initial(initial)
    , m_startColor(initial.isValid() ? QColor(initial.red(), initial.green(), initial.blue())
                                     : QColor(Qt::black))
    , m_current(m_startColor)
{
    setObjectName(QStringLiteral("colorPickerDialog"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(createPickersRow());
    layout->addLayout(createEntryGrid());
    layout->addWidget(createButtonBox());
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // Pushes the start colour into every control; m_hue and m_saturation are still 0 here, so a
    // grey or black start gets hue 0 and saturation 0.
    applyColor(m_startColor, Source::None);
}

QLayout *ColorPickerDialog::createPickersRow()
{
    m_wheel = new ColorWheel(this);
    m_wheel->setObjectName(QStringLiteral("colorWheel"));
    // Each control reports with its own Source so applyHsv leaves it as dragged; no colour is
    // passed, so the RGB is derived from the HSV.
    connect(m_wheel, &ColorWheel::hsvChanged, this, [this](int hue, int saturation, int value) {
        applyHsv(hue, saturation, value, Source::Wheel, QColor());
    });

    m_saturationSlider = new ChannelSlider(ChannelSlider::Channel::Saturation, this);
    m_saturationSlider->setObjectName(QStringLiteral("saturationSlider"));
    m_brightnessSlider = new ChannelSlider(ChannelSlider::Channel::Brightness, this);
    m_brightnessSlider->setObjectName(QStringLiteral("brightnessSlider"));
    connect(m_saturationSlider, &ChannelSlider::hsvChanged, this,
            [this](int hue, int saturation, int value) {
                applyHsv(hue, saturation, value, Source::SaturationSlider, QColor());
            });
    connect(m_brightnessSlider, &ChannelSlider::hsvChanged, this,
            [this](int hue, int saturation, int value) {
                applyHsv(hue, saturation, value, Source::BrightnessSlider, QColor());
            });

    auto *sliders = new QGridLayout;
    sliders->setSpacing(kSliderSpacing);
    sliders->addWidget(new QLabel(QStringLiteral("S"), this), 0, 0);
    sliders->addWidget(m_saturationSlider, 0, 1);
    sliders->addWidget(new QLabel(QStringLiteral("B"), this), 1, 0);
    sliders->addWidget(m_brightnessSlider, 1, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(m_wheel, 1);
    left->addLayout(sliders);

    m_swatches = new SwatchGrid(this);
    m_swatches->setObjectName(QStringLiteral("swatchGrid"));
    // Swatches report RGB, so they go through applyColor and hsvKeepingHue rather than straight to
    // applyHsv.
    connect(m_swatches, &SwatchGrid::colorPicked, this, &ColorPickerDialog::onSwatchPicked);

    auto *right = new QVBoxLayout;
    right->addWidget(m_swatches, 0, Qt::AlignTop | Qt::AlignLeft);
    right->addStretch(1);

    auto *row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addLayout(right);
    return row;
}

QSpinBox *ColorPickerDialog::createChannelSpinBox(const QString &objectName, const QString &toolTip)
{
    auto *spin = new QSpinBox(this);
    spin->setObjectName(objectName);
    spin->setRange(0, kMaxChannel);
    spin->setFixedWidth(kSpinWidth);
    spin->setToolTip(toolTip);
    spin->setAccessibleName(toolTip);
    // One slot serves all three boxes and reads each box itself, since the signal carries only the
    // changed value.
    connect(spin, &QSpinBox::valueChanged, this, &ColorPickerDialog::onSpinBoxChanged);
    return spin;
}

QLayout *ColorPickerDialog::createEntryGrid()
{
    m_htmlEdit = new QLineEdit(this);
    m_htmlEdit->setObjectName(QStringLiteral("htmlEdit"));
    // Seven characters: an optional '#' plus six digits.
    m_htmlEdit->setMaxLength(kHtmlMaxLength);
    m_htmlEdit->setFixedWidth(kHtmlWidth);
    // The validator only limits what can be typed; whether the text is a complete colour is
    // decided by parseHexField.
    m_htmlEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^#?[0-9A-Fa-f]{0,6}$")), m_htmlEdit));
    // textEdited fires for typing only, not for setText, so applyHsv rewriting the field does not
    // come back here.
    connect(m_htmlEdit, &QLineEdit::textEdited, this, &ColorPickerDialog::onHtmlEdited);
    connect(m_htmlEdit, &QLineEdit::editingFinished, this, &ColorPickerDialog::onHtmlFinished);

    m_redSpin = createChannelSpinBox(QStringLiteral("redSpin"), QStringLiteral("Red"));
    m_greenSpin = createChannelSpinBox(QStringLiteral("greenSpin"), QStringLiteral("Green"));
    m_blueSpin = createChannelSpinBox(QStringLiteral("blueSpin"), QStringLiteral("Blue"));
    auto *spins = new QHBoxLayout;
    spins->setSpacing(kSpinSpacing);
    spins->addWidget(m_redSpin);
    spins->addWidget(m_greenSpin);
    spins->addWidget(m_blueSpin);
    spins->addStretch(1);

    m_preview = new ColorPreview(m_startColor, this);
    m_preview->setObjectName(QStringLiteral("colorPreview"));
    connect(m_preview, &ColorPreview::revertRequested, this, &ColorPickerDialog::onRevertRequested);

    auto *grid = new QGridLayout;
    auto *htmlLabel = new QLabel(QStringLiteral("HTML"), this);
    htmlLabel->setBuddy(m_htmlEdit);
    grid->addWidget(htmlLabel, 0, 0);
    grid->addWidget(m_htmlEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("RGB"), this), 1, 0);
    grid->addLayout(spins, 1, 1);
    grid->addWidget(m_preview, 0, 2, 2, 1);
    grid->setColumnStretch(2, 1);
    return grid;
}

QDialogButtonBox *ColorPickerDialog::createButtonBox()
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

void ColorPickerDialog::applyHsv(int hue, int saturation, int value, Source source, QColor color)
{
    // Drops changes raised while the controls are being synced, such as valueChanged from the
    // setValue calls below, which would otherwise re-enter with half-updated spin boxes.
    if (m_updating)
        return;
    m_updating = true;

    m_hue = clampHue(hue);
    m_saturation = clampChannel(saturation);
    m_value = clampChannel(value);
    // A colour given by applyColor is kept exactly; rebuilding it from the rounded integer HSV
    // could shift a channel.
    if (!color.isValid())
        color = QColor::fromHsv(m_hue, m_saturation, m_value);
    m_current = color.toRgb();

    // The source control is skipped so it keeps what the user set, such as an upper-case hex entry
    // mid-edit or a slider under the mouse.
    if (source != Source::Wheel)
        m_wheel->setHsv(m_hue, m_saturation, m_value);
    if (source != Source::SaturationSlider)
        m_saturationSlider->setHsv(m_hue, m_saturation, m_value);
    if (source != Source::BrightnessSlider)
        m_brightnessSlider->setHsv(m_hue, m_saturation, m_value);
    if (source != Source::HtmlEdit)
        m_htmlEdit->setText(m_current.name());
    if (source != Source::SpinBoxes) {
        m_redSpin->setValue(m_current.red());
        m_greenSpin->setValue(m_current.green());
        m_blueSpin->setValue(m_current.blue());
    }
    m_preview->setNewColor(m_current);
    m_swatches->setColor(m_current);

    m_updating = false;
    // Emitted once per accepted change, after every control already shows the new colour.
    emit currentColorChanged(m_current);
}

void ColorPickerDialog::applyColor(const QColor &color, Source source)
{
    // Alpha is dropped, and greys and black keep the current hue and saturation, so taking the
    // brightness to 0 and back does not lose the hue.
    const QColor rgb(color.red(), color.green(), color.blue());
    const Hsv hsv = hsvKeepingHue(rgb, m_hue, m_saturation);
    applyHsv(hsv.hue, hsv.saturation, hsv.value, source, rgb);
}

void ColorPickerDialog::onSwatchPicked(const QColor &color)
{
    if (color.isValid() && !m_updating)
        applyColor(color, Source::Swatches);
}

void ColorPickerDialog::onSpinBoxChanged()
{
    if (m_updating)
        return;
    const int red = m_redSpin->value();
    const int green = m_greenSpin->value();
    const int blue = m_blueSpin->value();
    const auto inRange = [](int channel) { return channel >= 0 && channel <= kMaxChannel; };
    if (inRange(red) && inRange(green) && inRange(blue))
        applyColor(QColor(red, green, blue), Source::SpinBoxes);
}

void ColorPickerDialog::onHtmlEdited(const QString &text)
{
    const auto color = parseHexField(text);
    // Partial input such as "#12" parses to nothing, so the colour only changes once six digits
    // are present.
    if (color && !m_updating)
        applyColor(*color, Source::HtmlEdit);
}

void ColorPickerDialog::onHtmlFinished()
{
    // Ending the edit replaces any partial or upper-case entry with the current colour's #rrggbb
    // name.
    m_htmlEdit->setText(m_current.name());
}

void ColorPickerDialog::onRevertRequested()
{
    // Goes back to the colour the dialog was given; when that was invalid, and black was shown
    // instead, the click does nothing. Source None refreshes every control.
    if (!m_updating && m_initial.isValid())
        applyColor(m_initial, Source::None);
}

/*
 * Shows one colour as a swatch on a push button and edits it in a modal ColorPickerDialog, which
 * it opens on click and tracks through a guarded pointer. Changes from the chooser are applied at
 * once and reported with colorSet. Only red, green and blue come from the chooser, and the button
 * keeps its own alpha. When the chooser closes without Accept, the colour from before it opened
 * comes back, and colorSet is emitted again if that differs.
 */
#include "color/colorbutton.h"

#include "color/colormath.h"
#include "color/colorpickerdialog.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The swatch is inset this far into the button, and only drawn on a button
// at least this large.
constexpr int kSwatchInset = 6;
constexpr int kMinimumSideForSwatch = 12;
constexpr int kCheckerSquare = 6;
constexpr qreal kDisabledOpacity = 0.5;

bool sameRgb(const QColor &a, const QColor &b)
{
    // rgb() always reports full alpha, so colours that differ only in alpha count as equal.
    return a.rgb() == b.rgb();
}

// Fills `rect` with squares alternating between two tones, light at its top left.
void paintChecker(QPainter &painter, const QRect &rect, const QColor &light, const QColor &dark)
{
    for (int row = 0; row * kCheckerSquare < rect.height(); ++row) {
        for (int column = 0; column * kCheckerSquare < rect.width(); ++column) {
            const QRect square(rect.left() + column * kCheckerSquare,
                               rect.top() + row * kCheckerSquare, kCheckerSquare, kCheckerSquare);
            // square & rect clips the last row and column to the swatch; a 20 px wide swatch, for
            // example, gets three full columns and one 2 px wide.
            painter.fillRect(square & rect, (row + column) % 2 == 0 ? light : dark);
        }
    }
}

} // namespace

ColorButton::ColorButton(const QColor &color, bool alphaChecker, const QString &title,
                         QWidget *parent)
    : QPushButton(parent)
    , m_color(color.isValid() ? color : QColor(Qt::black))
    , m_alphaChecker(alphaChecker)
    , m_title(title.isEmpty() ? QStringLiteral("Choose a color") : title)
{
    setToolTip(m_title);
    // The swatch is all it shows; a screen reader says its title.
    setAccessibleName(m_title);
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

ColorPickerDialog *ColorButton::chooser() const
{
    return m_chooser;
}

QSize ColorButton::sizeHint() const
{
    return QSize(60, 34);
}

void ColorButton::onClicked()
{
    // A second click while the chooser is open brings it forward instead of opening another one.
    if (m_chooser) {
        m_chooser->raise();
        m_chooser->activateWindow();
        return;
    }
    m_colorBeforeChooser = m_color;
    auto *chooser = new ColorPickerDialog(m_color, window());
    chooser->setWindowTitle(m_title);
    // The dialog deletes itself on close; the QPointer then turns null, and onChooserFinished
    // clears it as well.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setModal(true);
    connect(chooser, &ColorPickerDialog::currentColorChanged, this,
            &ColorButton::onChooserColorChanged);
    connect(chooser, &QDialog::finished, this, &ColorButton::onChooserFinished);
    m_chooser = chooser;
    // open() shows the dialog window-modal and returns at once, so changes arrive through the
    // connected signals.
    chooser->open();
}

void ColorButton::onChooserColorChanged(const QColor &color)
{
    // A repeat of the current RGB or a change only in alpha is dropped, so colorSet fires only for
    // visible RGB changes.
    if (!color.isValid() || sameRgb(color, m_color))
        return;
    // The chooser's alpha is ignored; the swatch keeps the alpha it had.
    m_color = QColor(color.red(), color.green(), color.blue(), m_color.alpha());
    update();
    emit colorSet();
}

void ColorButton::onChooserFinished(int result)
{
    m_chooser = nullptr;
    // Accept keeps the colour already applied. Otherwise the old colour is restored, with colorSet
    // emitted only if it really differs.
    if (result == QDialog::Accepted || sameRgb(m_color, m_colorBeforeChooser))
        return;
    m_color = m_colorBeforeChooser;
    update();
    emit colorSet();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButton, option);
    // A button too small for a swatch shows only the plain push button.
    if (width() < kMinimumSideForSwatch || height() < kMinimumSideForSwatch)
        return;

    const QRect swatch = rect().adjusted(kSwatchInset, kSwatchInset, -kSwatchInset, -kSwatchInset);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    // The checker shows only beneath a colour that is not fully opaque, that is alpha 254 or
    // below.
    if (m_alphaChecker && m_color.alpha() <= 254) {
        const auto [light, dark] = checkerTones(palette().color(QPalette::Button));
        paintChecker(painter, swatch, light, dark);
    }
    QColor fill = m_color;
    // Without the checker, the swatch is drawn opaque whatever alpha is stored.
    if (!m_alphaChecker)
        fill.setAlpha(255);
    painter.fillRect(swatch, fill);
    painter.setPen(QPen(QColor(0, 0, 0, 115), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1 px outline inside the swatch on whole pixels.
    painter.drawRect(QRectF(swatch).adjusted(0.5, 0.5, -0.5, -0.5));
}

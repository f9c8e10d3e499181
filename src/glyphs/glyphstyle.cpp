/*
 * A QProxyStyle that draws check-box and item-view check indicators as glyph icons, two pixels
 * larger than the platform's. All other primitives go to the base style. installGlyphStyle makes
 * it the application style. installHighlight sets highlightColor as the highlight, and the accent
 * where Qt provides it, in every colour group.
 */
#include "glyphs/glyphstyle.h"

#include "glyphs/glyphs.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

namespace {

// How much larger than the platform's check-box indicators ours are.
constexpr int kIndicatorGrowth = 2;

} // namespace

GlyphStyle::GlyphStyle() = default;

int GlyphStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                            const QWidget *widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    // A platform indicator of 13 becomes 15.
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
        return base + kIndicatorGrowth;
    return base;
}

void GlyphStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    const bool checkIndicator =
        element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck;
    if (!checkIndicator) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Returns quietly when either option or painter is missing.
    if (!option || !painter)
        return;
    // A partly checked box looks like a checked one.
    const bool checked = option->state & (State_On | State_NoChange);
    const QIcon icon = glyphIcon(checked ? Glyph::Check : Glyph::Box, Tint::Neutral);
    const QIcon::Mode mode = option->state & State_Enabled ? QIcon::Normal : QIcon::Disabled;
    // The glyph is already chosen from the check state, so the icon state is always Off.
    icon.paint(painter, option->rect, Qt::AlignCenter, mode, QIcon::Off);
}

void installGlyphStyle()
{
    // QApplication takes ownership of the style object.
    QApplication::setStyle(new GlyphStyle);
}

void installHighlight()
{
    QPalette palette = QApplication::palette();
    const QBrush brush {QColor(highlightColor)};
    // All three groups get the colour, so inactive windows and disabled views highlight alike.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Highlight, brush);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        // The Accent role exists from Qt 6.6 on.
        palette.setBrush(group, QPalette::Accent, brush);
#endif
    }
    QApplication::setPalette(palette);
}

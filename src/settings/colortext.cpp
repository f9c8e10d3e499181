/*
 * Converts between colour texts and QColor through QColor's own parser and hex naming.
 */
#include "settings/colortext.h"

QColor colorFromText(const QString &text, const QColor &fallback)
{
    const QColor color = QColor::fromString(text);
    return color.isValid() ? color : fallback;
}

QString colorText(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

#pragma once

#include <QColor>
#include <QString>

// A colour text is "#" and six lower-case hexadecimal digits. Texts are
// parsed where they are used; one that does not parse gives the fallback
// (black, or white for a face colour).
QColor colorFromText(const QString &text, const QColor &fallback = QColor(Qt::black));

// "#rrggbb" in lower case.
QString colorText(const QColor &color);

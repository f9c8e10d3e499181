#pragma once

#include <QByteArray>
#include <QString>

// The SVG text of a built-in face ("icon", "silver", "spiral", "honeycomb",
// "kaleidoscope:<seed>"), or an empty array for any other name. The colours
// and the flag matter only for the kaleidoscope.
QByteArray builtinFaceSvg(const QString &name, const QString &faceColor, const QString &wireColor,
                          bool dominantToFace);

// The plain face used whenever no other can be had.
QByteArray defaultFaceSvg();

// Whether builtinFaceSvg gives a face for this name, without generating it.
bool isBuiltinFaceName(const QString &name);

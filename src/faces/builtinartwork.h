#pragma once

#include <QByteArray>

// The generated artwork of two built-in faces (src/faces/builtinartwork.cpp,
// written by tools/generate-builtin-faces.py).
QByteArray honeycombFaceSvg();
QByteArray spiralFaceSvg();

#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// The glyphs of the dialogs' icons. The numbers key the icon cache and must stay.
enum class Glyph : int {
    Close = 0,
    Save = 1,
    Edit = 2,
    Add = 3,
    Trash = 4,
    Gear = 5,
    Check = 6,
    Box = 7,
    List = 8,
    Reset = 9,
    Copy = 10,
    Grip = 11,
    Info = 12,
    Mug = 13,
};

inline constexpr int glyphCount = 14;

// Glyph colours; each has one shade for a light palette and one for a dark palette.
enum class Tint : int {
    Neutral = 0,
    Green = 1,
    Red = 2,
    Amber = 3,
    Blue = 4,
};

// The colour of `tint` on a dark or a light palette; black for an unknown tint.
QColor tintColor(Tint tint, bool dark);

// Whether the application palette's window colour is dark (HSL lightness below 128).
// False while there is no application object.
bool isDarkPalette();

// An icon of `glyph` in `tint`, the same in both states. Icons are cached per glyph and tint.
QIcon glyphIcon(Glyph glyph, Tint tint);
// An icon showing Box when off and Check when on.
QIcon toggleIcon(Tint tint);

// A size x size pixmap of `glyph` in `color` at device pixel ratio `ratio` (not
// positive counts as 1); empty for an unknown glyph or a size below 1.
QPixmap glyphPixmap(Glyph glyph, const QColor &color, int size, qreal ratio);

// The SVG text of `glyph` filled with `color`; empty for an unknown glyph.
QByteArray glyphSvg(int glyph, const QColor &color);

// Draws `glyph` in `color` centred in `rect`, fitted into a square of 0.84 times the
// rectangle's smaller side. Draws nothing and returns false for an unknown glyph or
// SVG text that does not parse.
bool paintGlyph(QPainter *painter, const QRectF &rect, int glyph, const QColor &color);

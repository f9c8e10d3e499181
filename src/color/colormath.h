#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

// The geometry and colour maths of the colour chooser, shared by its widgets
// and their tests. Hue runs 0..359, saturation and value 0..255.

inline constexpr int kMaxHue = 359;
inline constexpr int kMaxChannel = 255;

int clampHue(int hue);
int clampChannel(int channel);

// An HSV colour with integer components.
struct Hsv
{
    int hue = 0;
    int saturation = 0;
    int value = 0;

    friend bool operator==(const Hsv &, const Hsv &) = default;
};

// The HSV the chooser shows for `color` when it showed (hue, saturation) before:
// a grey keeps the hue, and black keeps both the hue and the saturation.
Hsv hsvKeepingHue(const QColor &color, int hue, int saturation);

// The colour typed into the hex field: one leading "#" is dropped and exactly six
// hexadecimal digits must remain; anything else gives nothing.
std::optional<QColor> parseHexField(const QString &text);

// --- The hue/saturation wheel

// The wheel never goes darker than this brightness, so its hues stay readable.
inline constexpr int kWheelMinBrightness = 140;

// The brightness the wheel image is drawn at for a colour of `value`.
int wheelBrightness(int value);

// A transparent, non-premultiplied image of the hue/saturation disc, side x ratio
// pixels square (at least 2), with device pixel ratio `ratio`: hue by angle (0 at
// the right, counter-clockwise), saturation by distance from the centre, with a
// one-pixel soft rim. A null image when side is below 3.
QImage wheelImage(int side, qreal ratio, int brightness);

// The hue and saturation at `point` of a wheel widget of `size`; nothing when the
// widget is too small to hold a wheel. Points beyond the rim give full saturation.
struct WheelPick
{
    int hue = 0;
    int saturation = 0;

    friend bool operator==(const WheelPick &, const WheelPick &) = default;
};
std::optional<WheelPick> wheelPickAt(QPoint point, QSize size);

// Where the marker of (hue, saturation) sits on a wheel widget of `size`.
QPointF wheelMarkerCenter(int hue, int saturation, QSize size);

// --- The channel sliders

// The radius of a slider's knob for a slider of `size`.
qreal sliderKnobRadius(QSize size);
// The x of the knob's centre for a channel value.
qreal sliderKnobX(int value, QSize size);
// The channel value at x; nothing when the slider has no room for a track.
std::optional<int> sliderValueAt(qreal x, QSize size);

// --- The swatch grid

inline constexpr int kSwatchRows = 9;
inline constexpr int kSwatchColumns = 9;
inline constexpr int kSwatchPitch = 30;
inline constexpr int kSwatchSide = 26;
inline constexpr int kSwatchGridSide = (kSwatchColumns - 1) * kSwatchPitch + kSwatchSide;

// A cell of the swatch grid; (-1, -1) is none.
struct SwatchCell
{
    int row = -1;
    int column = -1;

    bool isValid() const { return row >= 0 && column >= 0; }
    friend bool operator==(const SwatchCell &, const SwatchCell &) = default;
};

// The swatch colour of `cell`: eight hue columns from a pastel tint through the pure
// colour to a dark shade, and a last column of greys from white to black. Invalid
// for a cell outside the grid.
QColor swatchColor(SwatchCell cell);
// The square a swatch occupies.
QRect swatchRect(SwatchCell cell);
// The swatch under `point`; none in the gaps between swatches and outside the grid.
SwatchCell swatchCellAt(QPoint point);
// The first swatch, row by row, equal in RGB to `color`; none when no swatch is.
SwatchCell swatchCellOf(const QColor &color);
// Where the keyboard focus goes from `cell` on `key` (arrows one step, Home and End
// to the ends of the row, or of the grid with Ctrl, Page Up and Page Down to the
// ends of the column), clamped to the grid; nothing for any other key.
std::optional<SwatchCell> swatchCellAfterKey(SwatchCell cell, int key,
                                             Qt::KeyboardModifiers modifiers);

// --- The colour button

// The light and dark tones of the checkerboard shown under a translucent colour,
// made from the button colour of the palette.
std::pair<QColor, QColor> checkerTones(const QColor &buttonColor);

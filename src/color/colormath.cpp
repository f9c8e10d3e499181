/*
 * Stateless helpers behind the colour chooser: clamping, HSV that keeps hue and saturation through
 * greys and black, hex parsing, the wheel image, the mapping between wheel points and (hue,
 * saturation), slider knob geometry, and the swatch grid's colours, cells and keyboard moves. The
 * wheel functions share one radius, 2 pixels inside half the short side, so a picked point and the
 * drawn marker coincide. The slider functions share one inset, so knob position and value invert
 * each other.
 */
#include "color/colormath.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// The hues of the swatch columns, left to right; the last column is grey.
constexpr std::array<int, kSwatchColumns - 1> kSwatchHues = {0, 28, 50, 120, 172, 212, 275, 322};
// Saturation and value of each swatch row, top to bottom: tints, the pure colour, shades.
constexpr std::array<std::pair<int, int>, kSwatchRows> kSwatchShades = {{
    {55, 255},
    {115, 255},
    {255, 255},
    {255, 217},
    {255, 179},
    {255, 143},
    {255, 110},
    {255, 79},
    {255, 51},
}};

// How far the checkerboard's tones lie from the button colour's lightness.
constexpr int kCheckerSpread = 35;

qreal degrees(qreal radians)
{
    return radians * 180 / std::numbers::pi;
}

} // namespace

int clampHue(int hue)
{
    return std::clamp(hue, 0, kMaxHue);
}

int clampChannel(int channel)
{
    return std::clamp(channel, 0, kMaxChannel);
}

Hsv hsvKeepingHue(const QColor &color, int hue, int saturation)
{
    const QColor rgb(color.red(), color.green(), color.blue());
    Hsv hsv;
    // hsvHue() is -1 for an achromatic colour, so a grey keeps the hue passed in rather than
    // jumping to 0.
    hsv.hue = rgb.hsvHue() >= 0 ? rgb.hsvHue() : hue;
    // At value 0 every colour is black and the saturation read back means nothing, so the one
    // passed in is kept.
    hsv.saturation = rgb.value() > 0 ? rgb.hsvSaturation() : saturation;
    hsv.value = rgb.value();
    return hsv;
}

std::optional<QColor> parseHexField(const QString &text)
{
    // Only one '#' is dropped: "##abcdef" leaves seven characters and "#abc" leaves three, and
    // both are refused.
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if (digits.size() != 6)
        return std::nullopt;
    const QColor color(QLatin1Char('#') + digits);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

int wheelBrightness(int value)
{
    return std::max(value, kWheelMinBrightness);
}

QImage wheelImage(int side, qreal ratio, int brightness)
{
    if (side < 3)
        return {};
    if (ratio <= 0)
        ratio = 1;
    // Device pixels: side 200 at ratio 1.5 gives a 300 x 300 image, which setDevicePixelRatio
    // below makes paint 200 logical pixels wide.
    const int pixels = std::max(2, int(side * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const qreal center = pixels / 2.0;
    const qreal radius = center - 2 * ratio;
    const qreal brightnessF = std::clamp(brightness, 0, kMaxChannel) / 255.0;
    for (int y = 0; y < pixels; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // y grows downwards, so dy is flipped to make the angle run counter-clockwise from the
        // right, as wheelPickAt and wheelMarkerCenter expect.
        const qreal dy = center - (y + 0.5);
        for (int x = 0; x < pixels; ++x) {
            const qreal dx = x + 0.5 - center;
            const qreal distance = std::hypot(dx, dy);
            if (distance > radius + ratio)
                continue;
            qreal angle = degrees(std::atan2(dy, dx));
            if (angle < 0)
                angle += 360;
            // Keeps the hue below 1 even if a tiny negative angle rounds up to exactly 360 after
            // the shift.
            const qreal hue = std::min(angle / 360, 0.99999);
            const qreal saturation = std::min(1.0, distance / radius);
            int alpha = 255;
            // Alpha fades across the one-logical-pixel rim: with ratio 1 and radius 98, distance
            // 98.5 gives lround(127.5) = 128, and anything past 99 was skipped and stays
            // transparent.
            if (distance > radius)
                alpha = std::max(0, int(std::lround(255 * (1 - (distance - radius) / ratio))));
            const QRgb rgb = QColor::fromHsvF(hue, saturation, brightnessF).rgb();
            line[x] = qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha);
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

std::optional<WheelPick> wheelPickAt(QPoint point, QSize size)
{
    const QPointF center(size.width() / 2.0, size.height() / 2.0);
    // For a 200 x 150 widget the centre is (100, 75) and the radius 73; a short side of 4 or less
    // leaves no wheel.
    const qreal radius = std::min(center.x(), center.y()) - 2;
    if (radius <= 0)
        return std::nullopt;
    qreal angle = degrees(std::atan2(center.y() - point.y(), point.x() - center.x()));
    if (angle < 0)
        angle += 360;
    const qreal distance = std::hypot(point.x() - center.x(), point.y() - center.y());
    WheelPick pick;
    pick.hue = int(angle) % 360;
    // The ratio is clamped to 1, so a drag past the rim, even outside the widget, gives saturation
    // 255.
    pick.saturation = int(std::lround(std::clamp(distance / radius, 0.0, 1.0) * 255));
    return pick;
}

QPointF wheelMarkerCenter(int hue, int saturation, QSize size)
{
    const qreal side = std::min(size.width(), size.height());
    const qreal distance = saturation / 255.0 * (side / 2 - 2);
    const qreal angle = hue * std::numbers::pi / 180;
    return {size.width() / 2.0 + std::cos(angle) * distance,
            size.height() / 2.0 - std::sin(angle) * distance};
}

qreal sliderKnobRadius(QSize size)
{
    return size.height() / 2.0 - 2;
}

qreal sliderKnobX(int value, QSize size)
{
    const qreal inset = sliderKnobRadius(size) + 2;
    // Height 20 gives knob radius 8 and inset 10; at width 200, value 0 sits at x 10 and 255 at x
    // 190.
    return value / 255.0 * (size.width() - 2 * inset) + inset;
}

std::optional<int> sliderValueAt(qreal x, QSize size)
{
    const qreal inset = sliderKnobRadius(size) + 2;
    const qreal track = size.width() - 2 * inset;
    if (track <= 0)
        return std::nullopt;
    // Inverse of sliderKnobX: on the same slider x 100 gives 0.5, then lround(127.5) = 128; any x
    // left of 10 gives 0.
    const qreal t = std::clamp((x - inset) / track, 0.0, 1.0);
    return int(std::lround(t * 255));
}

QColor swatchColor(SwatchCell cell)
{
    if (cell.row < 0 || cell.row >= kSwatchRows || cell.column < 0 || cell.column >= kSwatchColumns)
        return {};
    if (cell.column == kSwatchColumns - 1) {
        // Equal grey steps down the column: row 0 gives int(255.5) = 255, row 4 gives 128, row 8
        // gives int(0.5) = 0.
        const int grey = int((kSwatchRows - 1 - cell.row) * 255 * 0.125 + 0.5);
        return QColor(grey, grey, grey);
    }
    const auto [saturation, value] = kSwatchShades[cell.row];
    return QColor::fromHsv(kSwatchHues[cell.column], saturation, value);
}

QRect swatchRect(SwatchCell cell)
{
    return QRect(cell.column * kSwatchPitch, cell.row * kSwatchPitch, kSwatchSide, kSwatchSide);
}

SwatchCell swatchCellAt(QPoint point)
{
    // Checked first because integer division rounds toward zero and would put x = -5 in column 0.
    if (point.x() < 0 || point.y() < 0)
        return {};
    const SwatchCell cell {point.y() / kSwatchPitch, point.x() / kSwatchPitch};
    if (cell.row >= kSwatchRows || cell.column >= kSwatchColumns)
        return {};
    // Rejects the gaps: (28, 5) divides into cell (0, 0) but lies right of its 26-pixel square.
    if (!swatchRect(cell).contains(point))
        return {};
    return cell;
}

SwatchCell swatchCellOf(const QColor &color)
{
    if (!color.isValid())
        return {};
    for (int row = 0; row < kSwatchRows; ++row) {
        for (int column = 0; column < kSwatchColumns; ++column) {
            const QColor swatch = swatchColor({row, column});
            if (swatch.rgb() == color.rgb())
                return {row, column};
        }
    }
    return {};
}

std::optional<SwatchCell> swatchCellAfterKey(SwatchCell cell, int key,
                                             Qt::KeyboardModifiers modifiers)
{
    const int lastRow = kSwatchRows - 1;
    const int lastColumn = kSwatchColumns - 1;
    const bool control = modifiers & Qt::ControlModifier;
    SwatchCell next = cell;
    switch (key) {
    case Qt::Key_Left:
        --next.column;
        break;
    case Qt::Key_Right:
        ++next.column;
        break;
    case Qt::Key_Up:
        --next.row;
        break;
    case Qt::Key_Down:
        ++next.row;
        break;
    case Qt::Key_Home:
        next = control ? SwatchCell {0, 0} : SwatchCell {cell.row, 0};
        break;
    case Qt::Key_End:
        next = control ? SwatchCell {lastRow, lastColumn} : SwatchCell {cell.row, lastColumn};
        break;
    case Qt::Key_PageUp:
        next.row = 0;
        break;
    case Qt::Key_PageDown:
        next.row = lastRow;
        break;
    default:
        return std::nullopt;
    }
    // Clamped rather than wrapped, so Left in column 0 stays in column 0.
    next.row = std::clamp(next.row, 0, lastRow);
    next.column = std::clamp(next.column, 0, lastColumn);
    return next;
}

std::pair<QColor, QColor> checkerTones(const QColor &buttonColor)
{
    const QColor base = buttonColor.isValid() ? buttonColor : QColor(0xcc, 0xcc, 0xcc);
    const int lightness = base.lightness();
    int light = lightness + kCheckerSpread;
    int dark = lightness - kCheckerSpread;
    // A tone that would leave 0..255 shifts the pair, keeping them 70 apart: lightness 240 gives
    // 255 and 185, lightness 20 gives 70 and 0.
    if (light > 255) {
        light = 255;
        dark = 255 - 2 * kCheckerSpread;
    } else if (dark < 0) {
        dark = 0;
        light = 2 * kCheckerSpread;
    }
    // hslHue() is -1 for a grey, so it is raised to 0; with saturation 0 the hue has no effect.
    const int hue = std::max(0, base.hslHue());
    const int saturation = base.hslSaturation();
    return {QColor::fromHsl(hue, saturation, light), QColor::fromHsl(hue, saturation, dark)};
}

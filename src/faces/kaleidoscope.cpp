/*
 * Builds a kaleidoscope SVG deterministically from a 64-bit seed and can recolour its dominant
 * fill. kaleidoscopeSvg takes every random choice from one KaleidoscopeRandom in a fixed order:
 * palette, base outline width, rings, sector count, shapes, then one width per outline.
 * Reordering, adding or removing a draw therefore changes every later choice and every stored
 * face. Filled shapes and their outlines go into two buffers, and the outlines are appended after
 * all fills so they sit on top. applyDominantColor renders the SVG, counts opaque pixels per
 * distinct fill colour, and rewrites the most common one to the face colour.
 */
#include "faces/kaleidoscope.h"

#include "settings/colortext.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// xorshift64* multiplier, MMIX increment and the 64-bit golden ratio.
constexpr quint64 kMultiplier = 0x2545F4914F6CDD1DULL;
constexpr quint64 kIncrement = 0x14057B7EF767814FULL;
constexpr quint64 kGoldenRatio = 0x9E3779B97F4A7C15ULL;

constexpr double kPi = std::numbers::pi;
// The SVG box is 100 by 100 centred on (50, 50), so a radius of 40 leaves a margin of 10 on each
// side.
constexpr double kDialRadius = 40.0;
// Palette indices come from pick(5), so they range from 0 to 4.
constexpr int kPaletteSize = 5;

// The dominant-colour step looks at the dial at this size.
constexpr int kDominantSampleSize = 160;
// Antialiased edge pixels below this alpha are not counted toward any colour.
constexpr int kOpaqueAlpha = 250;

// r is in SVG units from the centre. angle is in radians from the sector's start line, before
// mirroring and rotation.
struct PolarPoint
{
    double r;
    double angle;
};

// color is an index into the five-entry palette.
struct Shape
{
    QList<PolarPoint> points;
    int color;
};

// Every number in the text goes through the same formatter so that the
// bytes never depend on the locale.
void appendNumber(QByteArray &out, double value, int decimals)
{
    // QString::number with 'f' ignores the locale, so the text is plain ASCII digits, '-' and '.'.
    // Each character fits in one byte.
    const QString text = QString::number(value, 'f', decimals);
    for (const QChar c : text)
        out += char(c.unicode());
}

// Width grows with the shape's outer radius. rmax 40 gives 1.0 before scaling; times w0 0.25 and a
// factor of 1 that is 0.25. rmax 0 gives 0.1 times w0. The result is clamped to [0.06, 1]. Each
// call consumes one random draw.
double outlineWidth(double rmax, double w0, KaleidoscopeRandom &random)
{
    double width = std::pow(rmax / kDialRadius, 1.7) * 0.9 + 0.1;
    width *= w0;
    width *= random.uniform(0.75, 1.3);
    return std::max(0.06, std::min(1.0, width));
}

void appendStroke(QByteArray &out, const QByteArray &wire, double width)
{
    out += " stroke=\"";
    out += wire;
    out += "\" stroke-width=\"";
    appendNumber(out, width, 3);
    out += '"';
}

// Wraps a hue into [0, 1): 1.2 becomes 0.2 and -0.1 becomes 0.9.
double frac(double x)
{
    return x - std::floor(x);
}

// frac of a tiny negative number can round to exactly 1.0. The clamp keeps the hue inside
// fromHsvF's range.
double clampUnitHue(double hue)
{
    return std::max(0.0, std::min(0.999999, hue));
}

QByteArray hsvName(double hue, double saturation, double value)
{
    // QColor::name gives lower-case "#rrggbb".
    const QColor color = QColor::fromHsvF(float(hue), float(saturation), float(value), 1.0f);
    return color.name(QColor::HexRgb).toLatin1();
}

std::array<QByteArray, kPaletteSize> makePalette(KaleidoscopeRandom &random,
                                                 const QString &faceColor, bool dominantToFace)
{
    // Face text that does not parse falls back to white, which has saturation 0 and an achromatic
    // hue of -1; the next lines read that hue as 0.
    const QColor base = colorFromText(faceColor, QColor(Qt::white));
    float hueF = 0, saturationF = 0, valueF = 0;
    base.getHsvF(&hueF, &saturationF, &valueF);
    const double h = hueF < 0 ? 0.0 : double(hueF);
    const double s = saturationF;
    const double v = valueF;

    std::array<double, kPaletteSize> hues {};
    // pick(4) chooses the hue scheme. The default case spreads hues around h: with h 0.6 and
    // spread 0.1 they are 0.4, 0.5, 0.6, 0.7 and 0.8.
    switch (random.pick(4)) {
    case 1:
        hues = {h, h + 1.0 / 3.0, h + 2.0 / 3.0, h + 1.0 / 6.0, h + 0.5};
        break;
    case 2:
        hues = {h, h + 0.5, h + 0.06, h + 0.56, h + 0.5};
        break;
    case 3:
        for (int i = 0; i < kPaletteSize; ++i)
            hues[i] = h + i / 5.0;
        break;
    default: {
        const double spread = random.uniform(0.06, 0.14);
        for (int i = 0; i < kPaletteSize; ++i)
            hues[i] = h + (i - 2) * spread;
        break;
    }
    }

    std::array<double, kPaletteSize> values = {0.34, 0.5, 0.64, 0.78, 0.92};
    // A Fisher–Yates shuffle of the five brightness levels, with j drawn from [0, i].
    for (int i = kPaletteSize - 1; i >= 1; --i) {
        const int j = int(random.pick(quint64(i) + 1));
        std::swap(values[i], values[j]);
    }

    std::array<double, kPaletteSize> factors {};
    // Drawn whether or not dominantToFace is set, so both modes consume the same random sequence
    // from here on.
    for (double &factor : factors)
        factor = random.uniform(0.55, 1.0);

    std::array<QByteArray, kPaletteSize> palette;
    for (int i = 0; i < kPaletteSize; ++i) {
        // Each entry keeps its own hue and shuffled brightness. Saturation is the base saturation
        // scaled by the entry's factor, kept within [0.35, 1]: with s 1 and factor 0.55 it is
        // 0.55.
        if (dominantToFace) {
            const double hue = clampUnitHue(frac(hues[i]));
            const double saturation = std::min(1.0, std::max(0.35, (0.45 + 0.55 * s) * factors[i]));
            const double value = std::max(0.0, std::min(1.0, values[i]));
            palette[i] = hsvName(hue, saturation, value);
        } else {
            // All entries share the base hue. t maps brightness 0.34..0.92 to -1..1, so brighter
            // entries lose saturation and gain value. With v 0.5 and t 1, value becomes 0.8 and
            // saturation 0.65 times s.
            const double t = (values[i] - 0.63) / 0.29;
            const double hue = clampUnitHue(frac(h));
            double saturation = std::max(0.12, std::min(1.0, (1.0 - 0.35 * t) * s));
            double value = std::max(0.06, std::min(1.0, v + 0.3 * t));
            saturation = std::max(0.0, std::min(1.0, saturation));
            value = std::max(0.0, std::min(1.0, value));
            palette[i] = hsvName(hue, saturation, value);
        }
    }
    return palette;
}

// Converts polar points to SVG coordinates around (50, 50). f of -1 mirrors a shape across its
// sector line, and subtracting pi/2 puts angle 0 at the top. For example, r 40, angle 0, f 1 and
// rotation 0 give (50.00, 10.00).
void appendPoints(QByteArray &out, const QList<PolarPoint> &points, double f, double rotation)
{
    bool first = true;
    for (const PolarPoint &point : points) {
        const double phi = point.angle * f + rotation - kPi / 2;
        if (!first)
            out += ' ';
        first = false;
        appendNumber(out, 50 + point.r * std::cos(phi), 2);
        out += ',';
        appendNumber(out, 50 + point.r * std::sin(phi), 2);
    }
}

// Accepts lower case only; applyDominantColor lower-cases names before checking them.
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace

// The seed is mixed so that seed 0 does not start at state 0. Any seed whose mixed value is 0 gets
// the golden-ratio constant instead, because a zero state would stay zero under xorshift.
KaleidoscopeRandom::KaleidoscopeRandom(quint64 seed)
    : m_state(seed * kMultiplier + kIncrement)
{
    if (m_state == 0)
        m_state = kGoldenRatio;
}

quint64 KaleidoscopeRandom::next64()
{
    // The xorshift 13, 7, 17 steps update the state. Only the returned value is multiplied; the
    // state itself is not.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return m_state * kMultiplier;
}

double KaleidoscopeRandom::uniform(double lo, double hi)
{
    // The top 53 bits times 2^-53 give u in [0, 1), so the result lies in [lo, hi).
    const double u = double(next64() >> 11) * 0x1.0p-53;
    return lo + (hi - lo) * u;
}

quint64 KaleidoscopeRandom::pick(quint64 n)
{
    // n must be non-zero. The callers here pass 3, 4, 5 or i + 1.
    return next64() % n;
}

QByteArray kaleidoscopeSvg(quint64 seed, const QString &faceColor, const QString &wireColor,
                           bool dominantToFace)
{
    KaleidoscopeRandom random(seed);

    const QColor wire = colorFromText(wireColor, QColor());
    // Wire text that does not parse draws every outline in black.
    const QByteArray wireName = wire.isValid() ? colorText(wire).toLatin1() : QByteArray("#000000");

    const std::array<QByteArray, kPaletteSize> palette =
        makePalette(random, faceColor, dominantToFace);

    // The base width shared by every outline; outlineWidth scales it per shape.
    const double w0 = random.uniform(0.16, 0.34);

    // Between 3 and 5 rings. The inner radii are jittered even steps: with 4 rings, 10, 20 and 30,
    // each scaled by 0.8 to 1.2. At most that reaches 38.4, so the fixed 40 stays the outermost.
    const int ringCount = int(random.pick(3)) + 3;
    QList<double> radii;
    for (int i = 1; i < ringCount; ++i)
        radii.append(random.uniform(0.8, 1.2) * (double(i) / ringCount) * kDialRadius);
    radii.append(kDialRadius);
    std::sort(radii.begin(), radii.end());

    QByteArray filled;
    filled.reserve(64 * 1024);
    QByteArray outlines;
    outlines.reserve(64 * 1024);

    int prev = -1;
    // Largest first, so each smaller disc paints over the larger ones and leaves coloured rings.
    for (auto it = radii.crbegin(); it != radii.crend(); ++it) {
        int k = int(random.pick(5));
        // Re-rolling as prev + 1 to prev + 4 modulo 5 is never prev, so adjacent rings always
        // differ in colour.
        if (k == prev)
            k = int((prev + 1 + random.pick(4)) % 5);
        prev = k;
        filled += "<circle cx=\"50\" cy=\"50\" r=\"";
        appendNumber(filled, *it, 2);
        filled += "\" fill=\"";
        filled += palette[k];
        filled += "\"/>\n";
    }

    // Gives 6, 8, 10 or 12 sectors. Shapes stay within half a sector because each one is also
    // drawn mirrored.
    const int sectors = int(random.pick(4)) * 2 + 6;
    const double sectorAngle = 2 * kPi / sectors;
    const double half = sectorAngle / 2;

    const int shapeCount = int(random.pick(4)) + 6;
    QList<Shape> shapes;
    shapes.reserve(shapeCount);
    for (int i = 0; i < shapeCount; ++i) {
        // a is the inner radius, from 2 to 38. b is the outer radius, at most 40. c and d are
        // angles within the half sector.
        const double a = random.uniform(0.05, 0.95) * kDialRadius;
        const double b = std::min(kDialRadius, a + random.uniform(0.12, 0.45) * kDialRadius);
        const double c = random.uniform(0, half);
        const double d = random.uniform(0, half);
        Shape shape;
        // Chooses a triangle fanning out from the sector line, a band between two radii and two
        // angles, or a triangle with its apex at mid radius.
        switch (random.pick(3)) {
        case 0:
            shape.points = {{a, 0}, {b, c}, {b, d}};
            break;
        case 1:
            shape.points = {{a, c}, {b, c}, {b, d}, {a, d}};
            break;
        default:
            shape.points = {{a, 0}, {(a + b) / 2, std::max(c, d)}, {b, 0}};
            break;
        }
        shape.color = int(random.pick(5));
        shapes.append(shape);
    }

    QByteArray points;
    for (int k = 0; k < sectors; ++k) {
        // Each shape is drawn plain and mirrored in every sector. Six sectors with six shapes make
        // 72 polygons.
        for (const double f : {1.0, -1.0}) {
            for (const Shape &shape : std::as_const(shapes)) {
                points.clear();
                appendPoints(points, shape.points, f, k * sectorAngle);
                filled += "<polygon points=\"";
                filled += points;
                filled += "\" fill=\"";
                filled += palette[shape.color];
                filled += "\"/>\n";

                // The outermost point sets the outline width.
                double rmax = 0;
                for (const PolarPoint &point : shape.points)
                    rmax = std::max(rmax, point.r);
                outlines += "<polygon points=\"";
                outlines += points;
                outlines += "\" fill=\"none\"";
                // One random draw per outline, taken in drawing order.
                appendStroke(outlines, wireName, outlineWidth(rmax, w0, random));
                outlines += "/>\n";
            }
        }
    }

    // Ring outlines go after the polygon outlines, in ascending radius order.
    for (const double radius : std::as_const(radii)) {
        outlines += "<circle cx=\"50\" cy=\"50\" r=\"";
        appendNumber(outlines, radius, 2);
        outlines += "\" fill=\"none\"";
        appendStroke(outlines, wireName, outlineWidth(radius, w0, random));
        outlines += "/>\n";
    }

    QByteArray svg;
    svg.reserve(filled.size() + outlines.size() + 128);
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n";
    svg += filled;
    svg += outlines; // every element ends with a newline, the last one included
    svg += "</svg>\n";
    return svg;
}

QByteArray applyDominantColor(const QByteArray &svg, const QString &faceColor)
{
    const QColor face = colorFromText(faceColor, QColor());
    if (!face.isValid())
        return svg;

    // The distinct fill colours in order of first use: every fill="#rrggbb"
    // (either case), lower-cased; "none", names and strokes do not count.
    QList<QByteArray> colors;
    // Scans every fill attribute. A match is kept only when '#' is followed by six hex digits and
    // a closing quote: fill="#ABCDEF" gives "#abcdef".
    static constexpr QByteArrayView kFill("fill=\"");
    for (qsizetype at = svg.indexOf(kFill); at >= 0; at = svg.indexOf(kFill, at + 1)) {
        const qsizetype start = at + kFill.size();
        if (start + 8 > svg.size() || svg[start] != '#' || svg[start + 7] != '"')
            continue;
        const QByteArray name = svg.mid(start, 7).toLower();
        if (!std::all_of(name.cbegin() + 1, name.cend(), isHexDigit))
            continue;
        if (!colors.contains(name))
            colors.append(name);
    }
    // With fewer than two distinct colours there is nothing to choose between.
    if (colors.size() < 2)
        return svg;

    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return svg;
    // The renderer draws into the whole 160 by 160 image.
    QImage image(kDominantSampleSize, kDominantSampleSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }

    QList<QRgb> rgbs;
    for (const QByteArray &name : std::as_const(colors))
        rgbs.append(name.mid(1).toUInt(nullptr, 16));
    QList<qint64> counts(colors.size(), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) < kOpaqueAlpha)
                continue;
            // Only fully opaque pixels keep their exact colour in premultiplied form.
            // Lighter-alpha pixels past the threshold may match no fill at all.
            const QRgb rgb = pixel & 0xffffff;
            for (qsizetype i = 0; i < rgbs.size(); ++i) {
                if (rgbs[i] == rgb) {
                    ++counts[i];
                    break;
                }
            }
        }
    }

    qsizetype best = 0;
    // Strict comparison means ties go to the colour used first in the text.
    for (qsizetype i = 1; i < counts.size(); ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    // No counted pixel matched any fill colour.
    if (counts[best] == 0)
        return svg;

    QByteArray result = svg;
    // Rewrites every fill attribute that matches the winning name to the face colour's text.
    result.replace("fill=\"" + colors[best] + '"', "fill=\"" + colorText(face).toLatin1() + '"');
    return result;
}

#include "faces/facelayers.h"

#include "faces/clockface.h"
#include "settings/colortext.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every function here walks raw scan lines; a pixel is one 32-bit word with
// alpha in the top byte, then red, green and blue.

namespace {

// Any pixel above this word has an alpha of at least 33.
constexpr quint32 kInvisibleTop = (quint32(kVisibleAlpha) << 24) | 0x00ffffffu;

bool isVisible(quint32 pixel)
{
    return pixel > kInvisibleTop;
}

// An image whose alpha byte can be read straight from its words: ARGB32 in
// either form (premultiplying does not change alpha); other formats are
// converted.
QImage withAlphaWords(const QImage &image)
{
    if (image.format() == QImage::Format_ARGB32
        || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

const quint32 *row(const QImage &image, int y)
{
    return reinterpret_cast<const quint32 *>(image.constBits()
                                             + qsizetype(y) * image.bytesPerLine());
}

// Rounds a non-negative value to the nearest integer, halves up.
int roundHalfUp(double value)
{
    int whole = int(value);
    return whole + (value - whole >= 0.5 ? 1 : 0);
}

// Whether any of eight pixels is visible. The block helpers are written
// without branches: faces are mostly long runs of transparent or equal
// pixels, which they skip eight at a time.
constexpr int kBlock = 8;
bool anyVisible(const quint32 *pixels)
{
    quint32 any = 0;
    for (int k = 0; k < kBlock; ++k)
        any |= quint32(isVisible(pixels[k]));
    return any != 0;
}

// The first visible column of a row in [from, to), or `to`.
int firstVisible(const quint32 *line, int from, int to)
{
    while (to - from >= kBlock && !anyVisible(line + from))
        from += kBlock;
    while (from < to && !isVisible(line[from]))
        ++from;
    return from;
}

// The last visible column of a row in [from, to], or from - 1.
int lastVisible(const quint32 *line, int from, int to)
{
    while (to - from + 1 >= kBlock && !anyVisible(line + to - kBlock + 1))
        to -= kBlock;
    while (to >= from && !isVisible(line[to]))
        --to;
    return to;
}

// Whether eight pixels all equal `value`.
bool sameBlock(const quint32 *pixels, quint32 value)
{
    quint32 differ = 0;
    for (int k = 0; k < kBlock; ++k)
        differ |= pixels[k] ^ value;
    return differ == 0;
}

// Whether eight pixels are all opaque or all zero, which unpremultiplying
// leaves as they are.
bool plainBlock(const quint32 *pixels)
{
    quint32 plain = 1;
    for (int k = 0; k < kBlock; ++k)
        plain &= quint32(pixels[k] == 0) | quint32(pixels[k] >= 0xff000000u);
    return plain != 0;
}

// Qt's premultiplication of one 8-bit channel (the rounding QImage uses).
inline quint32 premultiplied(quint32 channel, quint32 alpha)
{
    const quint32 t = channel * alpha;
    return (t + (t >> 8) + 0x80) >> 8;
}

// A thousand times the luma of a premultiplied pixel, so that comparing two
// of them needs no rounding.
inline qint32 lumaMilli(quint32 pixel)
{
    return qint32(299 * ((pixel >> 16) & 0xff) + 587 * ((pixel >> 8) & 0xff)
                  + 114 * (pixel & 0xff));
}

inline qint32 lumaMilliOfStraight(quint32 pixel)
{
    const quint32 alpha = pixel >> 24;
    return qint32(299 * premultiplied((pixel >> 16) & 0xff, alpha)
                  + 587 * premultiplied((pixel >> 8) & 0xff, alpha)
                  + 114 * premultiplied(pixel & 0xff, alpha));
}

constexpr qint32 kEdgeStepMilli = 64 * 1000;

bool isEdge(qint32 luma, qint32 other)
{
    return std::abs(luma - other) > kEdgeStepMilli;
}

// A row as runs of equal pixels: each run starts at `start` and lasts until
// the next run starts.
struct Run
{
    int start;
    qint32 luma;
};

// Splits a row into runs, closed by one that starts at `width`, and counts
// the edges between horizontal neighbours, which can only lie where one run
// meets the next.
qint64 splitIntoRuns(const quint32 *line, int width, bool straight, std::vector<Run> &runs)
{
    runs.clear();
    qint64 edges = 0;
    quint32 last = line[0];
    qint32 luma = straight ? lumaMilliOfStraight(last) : lumaMilli(last);
    runs.push_back({0, luma});
    for (int x = 1; x < width; ++x) {
        while (width - x >= kBlock && sameBlock(line + x, last))
            x += kBlock;
        if (x == width)
            break;
        const quint32 pixel = line[x];
        if (pixel == last)
            continue;
        last = pixel;
        const qint32 next = straight ? lumaMilliOfStraight(pixel) : lumaMilli(pixel);
        edges += isEdge(next, luma);
        luma = next;
        runs.push_back({x, luma});
    }
    runs.push_back({width, 0});
    return edges;
}

// Counts the edges between the pixels of two rows in columns [0, end):
// between two run boundaries the difference does not change. Both lists
// close with a run that starts at or after `end`. Written without branches
// but for the loop, as runs of the two rows end in no predictable order.
qint64 verticalEdges(const Run *above, const Run *below, int end)
{
    qint64 edges = 0;
    int x = 0;
    while (x < end) {
        const int aboveEnds = above[1].start;
        const int belowEnds = below[1].start;
        const int segmentEnds = std::min({aboveEnds, belowEnds, end});
        edges += isEdge(above->luma, below->luma) ? segmentEnds - x : 0;
        above += aboveEnds == segmentEnds;
        below += belowEnds == segmentEnds;
        x = segmentEnds;
    }
    return edges;
}

// The tone split of one straight pixel through 256-entry tables: per tone
// the blended colour, the alpha factor, and the alpha an opaque source pixel
// ends with.
class ToneSplit
{
public:
    ToneSplit(const QString &wireColor, const QString &faceColor, int faceOpacity, int wireOpacity)
    {
        const QColor wire = colorFromText(wireColor, QColor(0, 0, 0));
        const QColor face = colorFromText(faceColor, QColor(255, 255, 255));
        const double faceShare = std::clamp(faceOpacity, 0, 100) / 100.0;
        const double wireShare = std::clamp(wireOpacity, 0, 100) / 100.0;
        for (int i = 0; i < 256; ++i) {
            const double o = i / 255.0;
            const double t = 1.0 - o;
            // Rounding half up is rounding half away from zero here, as
            // the blend is never negative, and needs no library call.
            const auto blend = [&](int w, int f) { return quint32(roundHalfUp(t * w + o * f)); };
            m_colour[i] = (blend(wire.red(), face.red()) << 16)
                | (blend(wire.green(), face.green()) << 8) | blend(wire.blue(), face.blue());
            m_alphaFactor[i] = wireShare * t + faceShare * o;
            m_opaqueAlpha[i] = quint32(std::clamp(roundHalfUp(255 * m_alphaFactor[i]), 0, 255))
                << 24;
        }
    }

    quint32 operator()(quint32 pixel) const
    {
        const quint32 alpha = pixel >> 24;
        const quint32 tone = std::max({(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff});
        quint32 newAlpha;
        if (alpha == 255)
            newAlpha = m_opaqueAlpha[tone];
        else if (alpha == 0)
            newAlpha = 0;
        else
            newAlpha = quint32(std::clamp(roundHalfUp(alpha * m_alphaFactor[tone]), 0, 255)) << 24;
        return newAlpha | m_colour[tone];
    }

private:
    std::array<quint32, 256> m_colour;
    std::array<double, 256> m_alphaFactor;
    std::array<quint32, 256> m_opaqueAlpha;
};

// The face painted over a transparent width x height image (each at least
// 1), premultiplied; a null image when there is no memory for it.
QImage paintFace(const ClockFace &face, int width, int height)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    std::memset(image.bits(), 0, std::size_t(image.sizeInBytes()));
    if (face.renderer) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        face.renderer->render(&painter, QRectF(0, 0, image.width(), image.height()));
    }
    return image;
}

// Four pixels of one value, compared with and written over four pixels of
// a row at once: the steps of the single pass.
#if defined(__SSE2__)
using Quad = __m128i;

inline Quad quadOf(quint32 value)
{
    return _mm_set1_epi32(int(value));
}

// Bit k set when pixel k equals the quad's value.
inline int sameBits(const quint32 *pixels, Quad quad)
{
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(here, quad)));
}

inline void writeQuad(quint32 *pixels, Quad quad)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels), quad);
}
#else
struct Quad
{
    quint32 value;
};

inline Quad quadOf(quint32 value)
{
    return {value};
}

inline int sameBits(const quint32 *pixels, Quad quad)
{
    int bits = 0;
    for (int k = 0; k < 4; ++k)
        bits |= int(pixels[k] == quad.value) << k;
    return bits;
}

inline void writeQuad(quint32 *pixels, Quad quad)
{
    std::fill_n(pixels, 4, quad.value);
}
#endif

// Where the run of `pixel` that starts at x ends in a row of `width`
// pixels, writing `shown` over the same columns of `out`. Quads are
// written whole, also past the end of the run, where the next runs write
// theirs; the step is 4 while the run goes on, never waiting for the
// comparison, so that the loads run ahead.
inline int runEnd(const quint32 *line, quint32 *out, int x, int width, quint32 pixel, quint32 shown)
{
    const Quad pixels = quadOf(pixel);
    const Quad shownPixels = quadOf(shown);
    while (width - x >= 4) {
        const int same = sameBits(line + x, pixels);
        writeQuad(out + x, shownPixels);
        if (same != 0xf)
            return x + std::countr_one(unsigned(same));
        x += 4;
    }
    for (; x < width && line[x] == pixel; ++x)
        out[x] = shown;
    return x;
}

// A row of the single pass as the luma of its runs, each run starting
// where the luma changes, with a bit for every column where one starts.
struct RowRuns
{
    std::vector<qint32> lumas;
    std::vector<quint64> starts; // bit x % 64 of word x / 64; bit 0 always
};

// Counts the edges between the pixels of two rows in columns [0, end).
// Between two starts of either row the difference does not change, so
// with e(k) the edge state of the segment from start b(k), the count
// e(0) b(1) + e(1) (b(2) - b(1)) + ... + e(n) (end - b(n)) is summed as
// b(k) (e(k - 1) - e(k)) at every start and e(n) end after the last.
// Unlike a merge of the two lists this has no chain of loads to wait for.
qint64 verticalEdges(const RowRuns &above, const RowRuns &below, int end)
{
    const qint32 *a = above.lumas.data();
    const qint32 *b = below.lumas.data();
    qint64 edge = isEdge(*a, *b);
    qint64 edges = 0;
    const int words = (end + 63) / 64;
    for (int word = 0; word < words; ++word) {
        const quint64 aboveStarts = above.starts[word];
        const quint64 belowStarts = below.starts[word];
        quint64 starts = aboveStarts | belowStarts;
        if (word == 0)
            starts &= ~quint64(1);
        if (word == words - 1 && end % 64 != 0)
            starts &= (quint64(1) << (end % 64)) - 1;
        while (starts != 0) {
            const int bit = std::countr_zero(starts);
            starts &= starts - 1;
            a += (aboveStarts >> bit) & 1;
            b += (belowStarts >> bit) & 1;
            const qint64 next = isEdge(*a, *b);
            edges += (edge - next) * (word * 64 + bit);
            edge = next;
        }
    }
    return edges + edge * end;
}

// The rendering unpremultiplied in place, measured, and recoloured through
// `tone` when given, in one pass a run of equal pixels at a time. Every
// result depends only on each pixel's value and its neighbours', so it is
// that of the separate functions, which take the same steps per pixel.
FaceLayers scanFace(QImage image, const QPointF &pivot, const ToneSplit *tone)
{
    const int width = image.width();
    const int height = image.height();
    QImage shown;
    if (tone)
        shown = QImage(width, height, QImage::Format_ARGB32);
    // The shown image is missing only when there was no memory for the
    // recoloured copy; like recolorByTone the result is then null.
    const bool showsCopy = !shown.isNull();
    const bool countsEdges = width >= 2 && height >= 2 && (!tone || showsCopy);

    // What a pixel value gives, looked up in a small direct-mapped cache:
    // a face has a few hundred distinct pixels, which neighbouring runs
    // keep returning to.
    struct Shade
    {
        quint32 pixel; // premultiplied, as rendered
        quint32 straight; // unpremultiplied
        quint32 shown; // the shown image's pixel
        qint32 luma; // lumaMilliOfStraight(shown)
    };
    const auto shade = [&](quint32 pixel) {
        Shade s;
        s.pixel = pixel;
        s.straight = qUnpremultiply(pixel);
        s.shown = tone ? (*tone)(s.straight) : s.straight;
        s.luma = lumaMilliOfStraight(s.shown);
        return s;
    };
    std::array<Shade, 512> cache;
    cache.fill(shade(0));
    const auto lookup = [&](quint32 pixel) -> const Shade & {
        Shade &s = cache[(pixel * 0x9e3779b1u) >> 23];
        if (s.pixel != pixel)
            s = shade(pixel);
        return s;
    };

    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    uchar *const shownBits = showsCopy ? shown.bits() : nullptr;
    const qsizetype shownStride = showsCopy ? shown.bytesPerLine() : 0;
    // Without a shown copy the shown pixels go to a scratch row, which is
    // cheaper than asking each time.
    std::vector<quint32> scratch(showsCopy ? 0 : std::size_t(width));

    // Neighbours within a run of equal luma are never an edge.
    RowRuns above;
    RowRuns below;
    for (RowRuns *runs : {&above, &below}) {
        runs->lumas.resize(std::size_t(width));
        runs->starts.resize(std::size_t(width + 63) / 64);
    }
    qint64 edges = 0;
    int top = -1;
    int bottom = -1;
    int left = width;
    int right = -1;
    double farthest = 0.0;

    for (int y = 0; y < height; ++y) {
        quint32 *const line = reinterpret_cast<quint32 *>(bits + qsizetype(y) * stride);
        quint32 *const out = showsCopy
            ? reinterpret_cast<quint32 *>(shownBits + qsizetype(y) * shownStride)
            : scratch.data();
        qint32 *const lumas = below.lumas.data();
        quint64 *const starts = below.starts.data();
        std::fill(below.starts.begin(), below.starts.end(), 0);
        int runs = 0;
        qint64 across = 0;
        int first = -1;
        int end = -1;

        // Each run: its luma extends the current run of lumas or starts the
        // next; its ends count for the visible columns.
        for (int x = 0; x < width;) {
            const quint32 pixel = line[x];
            const Shade &s = lookup(pixel);
            const bool changes = runs == 0 || s.luma != lumas[runs - 1];
            across += runs > 0 && isEdge(s.luma, lumas[runs - 1]);
            lumas[runs] = s.luma;
            runs += changes;
            starts[x / 64] |= quint64(changes) << (x % 64);
            const quint32 straight = s.straight;
            const int stop = runEnd(line, out, x, width, pixel, s.shown);
            if (straight != pixel)
                std::fill(line + x, line + stop, straight);
            if (isVisible(pixel)) {
                if (first < 0)
                    first = x;
                end = stop;
            }
            x = stop;
        }

        if (first >= 0) {
            const int lastVisibleColumn = end - 1;
            if (top < 0)
                top = y;
            bottom = y;
            left = std::min(left, first);
            right = std::max(right, lastVisibleColumn);
            const double dy = y - pivot.y();
            // hypot is exact to an ulp or so: a row whose ends lie clearly
            // closer than the farthest so far cannot change it, and most
            // rows of a round face do not, so only the others pay for it.
            const double dx =
                std::max(std::abs(first - pivot.x()), std::abs(lastVisibleColumn - pivot.x()));
            if (!(dx * dx + dy * dy < farthest * farthest * (1 - 1e-9)))
                farthest = std::max({farthest, std::hypot(first - pivot.x(), dy),
                                     std::hypot(lastVisibleColumn - pivot.x(), dy)});
        }
        if (countsEdges) {
            // Horizontal pairs of every row but the last, vertical pairs
            // between this row and the one above, but for the last column.
            if (y < height - 1)
                edges += across;
            if (y > 0)
                edges += verticalEdges(above, below, width - 1);
        }
        std::swap(above, below);
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32);

    FaceLayers layers;
    layers.bounds =
        top < 0 ? QRect(0, 0, width, height) : QRect(QPoint(left, top), QPoint(right, bottom));
    layers.radius = farthest;
    if (countsEdges)
        layers.density = double(edges) / (2.0 * (width - 1) * double(height - 1));
    layers.shown = tone ? std::move(shown) : image;
    layers.image = std::move(image);
    return layers;
}

} // namespace

QImage renderFaceImage(const ClockFace &face, int width, int height)
{
    QImage image = paintFace(face, width, height);
    if (image.isNull())
        return image;
    width = image.width();
    height = image.height();
    // Unpremultiply in place: only the partly transparent pixels change.
    const int stride = image.bytesPerLine();
    uchar *const bits = image.bits();
    for (int y = 0; y < height; ++y) {
        quint32 *line = reinterpret_cast<quint32 *>(bits + qsizetype(y) * stride);
        int x = 0;
        while (x < width) {
            if (width - x >= kBlock && plainBlock(line + x)) {
                x += kBlock;
                continue;
            }
            const int end = std::min(x + kBlock, width);
            for (; x < end; ++x)
                line[x] = qUnpremultiply(line[x]);
        }
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32);
    return image;
}

QImage recolorByTone(const QImage &image, const QString &wireColor, const QString &faceColor,
                     int faceOpacity, int wireOpacity)
{
    if (image.isNull())
        return QImage();
    const QImage source = image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_ARGB32);
    const ToneSplit recolor(wireColor, faceColor, faceOpacity, wireOpacity);

    const int width = source.width();
    const int height = source.height();
    QImage result(width, height, QImage::Format_ARGB32);
    if (result.isNull())
        return result;
    uchar *const bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    // Faces are mostly runs of equal pixels: remember the last one.
    quint32 lastIn = row(source, 0)[0];
    quint32 lastOut = recolor(lastIn);
    for (int y = 0; y < height; ++y) {
        const quint32 *in = row(source, y);
        quint32 *out = reinterpret_cast<quint32 *>(bits + y * stride);
        int x = 0;
        while (x < width) {
            if (width - x >= kBlock && sameBlock(in + x, lastIn)) {
                std::fill_n(out + x, kBlock, lastOut);
                x += kBlock;
                continue;
            }
            const int end = std::min(x + kBlock, width);
            for (; x < end; ++x) {
                const quint32 pixel = in[x];
                if (pixel != lastIn) {
                    lastIn = pixel;
                    lastOut = recolor(pixel);
                }
                out[x] = lastOut;
            }
        }
    }
    return result;
}

QRect opaqueBounds(const QImage &image)
{
    const QImage source = withAlphaWords(image);
    const int width = source.width();
    const int height = source.height();
    const QRect whole(0, 0, width, height);

    int top = 0;
    while (top < height && firstVisible(row(source, top), 0, width) == width)
        ++top;
    if (top == height)
        return whole;
    int bottom = height - 1;
    while (firstVisible(row(source, bottom), 0, width) == width)
        --bottom;

    // Between them only the columns outside the box found so far can widen it.
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const quint32 *line = row(source, y);
        left = firstVisible(line, 0, left);
        right = std::max(right, lastVisible(line, std::max(right + 1, 0), width - 1));
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

double contentRadius(const QImage &image, const QPointF &centre)
{
    const QImage source = withAlphaWords(image);
    const int width = source.width();
    const int height = source.height();
    double farthest = 0.0;
    for (int y = 0; y < height; ++y) {
        const quint32 *line = row(source, y);
        const int first = firstVisible(line, 0, width);
        if (first == width)
            continue;
        const int last = lastVisible(line, first, width - 1);
        const double dy = y - centre.y();
        farthest = std::max(
            {farthest, std::hypot(first - centre.x(), dy), std::hypot(last - centre.x(), dy)});
    }
    return farthest;
}

double edgeDensity(const QImage &image)
{
    if (image.width() < 2 || image.height() < 2)
        return 0.0;
    // Luma is taken from premultiplied values; straight ARGB32 is
    // premultiplied on the fly with QImage's own rounding.
    QImage source = image;
    bool straight = false;
    if (source.format() == QImage::Format_ARGB32)
        straight = true;
    else if (source.format() != QImage::Format_ARGB32_Premultiplied)
        source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const int width = source.width();
    const int height = source.height();
    std::vector<Run> above;
    std::vector<Run> below;
    above.reserve(64);
    below.reserve(64);
    // Each pixel but those of the last row and the last column is compared
    // with its right and its lower neighbour.
    qint64 count = splitIntoRuns(row(source, 0), width, straight, above);
    for (int y = 1; y < height; ++y) {
        const qint64 horizontal = splitIntoRuns(row(source, y), width, straight, below);
        if (y < height - 1)
            count += horizontal;
        count += verticalEdges(above.data(), below.data(), width - 1);
        above.swap(below);
    }
    return double(count) / (2.0 * (width - 1) * double(height - 1));
}

FaceLayers buildFaceLayers(const ClockFace &face, int width, int height, const QPointF &pivot,
                           const FaceLayerColors *recolor)
{
    QImage image = paintFace(face, width, height);
    if (image.isNull()) {
        FaceLayers layers;
        layers.bounds = opaqueBounds(image);
        layers.shown = recolor ? QImage() : image;
        layers.image = std::move(image);
        return layers;
    }
    std::optional<ToneSplit> tone;
    if (recolor)
        tone.emplace(recolor->wireColor, recolor->faceColor, recolor->faceOpacity,
                     recolor->wireOpacity);
    return scanFace(std::move(image), pivot, tone ? &*tone : nullptr);
}

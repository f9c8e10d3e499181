#include "faces/facelayerpipeline.h"

#include "faces/clockface.h"
#include "settings/colortext.h"

#include <QPainter>
#include <QSvgRenderer>

#include <bit>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace facelayerpipeline {

ToneSplit::ToneSplit(const QString &wireColor, const QString &faceColor, int faceOpacity,
                     int wireOpacity)
{
    const QColor wire = colorFromText(wireColor, QColor(0, 0, 0));
    const QColor face = colorFromText(faceColor, QColor(255, 255, 255));
    const int wireRed = wire.red();
    const int wireGreen = wire.green();
    const int wireBlue = wire.blue();
    const int faceRed = face.red();
    const int faceGreen = face.green();
    const int faceBlue = face.blue();
    const double faceShare = std::clamp(faceOpacity, 0, 100) / 100.0;
    const double wireShare = std::clamp(wireOpacity, 0, 100) / 100.0;
    for (int i = 0; i < 256; ++i) {
        const double o = i / 255.0;
        const double t = 1.0 - o;
        // t w + o f rounded to the nearest integer: the exact blend is
        // (w (255 - i) + f i) / 255, never a half, and the double sum is off
        // by far less than the 1/510 that separates it from one, so both
        // round the same way.
        const auto blend = [&](int w, int f) {
            return quint32((2 * (w * (255 - i) + f * i) + 255) / 510);
        };
        m_colour[i] = (blend(wireRed, faceRed) << 16) | (blend(wireGreen, faceGreen) << 8)
            | blend(wireBlue, faceBlue);
        m_alphaFactor[i] = wireShare * t + faceShare * o;
        m_opaqueAlpha[i] = quint32(std::clamp(roundHalfUp(255 * m_alphaFactor[i]), 0, 255)) << 24;
    }
}

QImage paintFace(const ClockFace &face, int width, int height)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    if (face.renderer) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        face.renderer->render(&painter, QRectF(0, 0, image.width(), image.height()));
    }
    return image;
}

} // namespace facelayerpipeline

using namespace facelayerpipeline;

namespace {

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
// theirs; the step is 8 while the run goes on, never waiting for the
// comparison, so that the loads run ahead.
inline int runEnd(const quint32 *line, quint32 *out, int x, int width, quint32 pixel, quint32 shown)
{
    const Quad pixels = quadOf(pixel);
    const Quad shownPixels = quadOf(shown);
    for (const int lastPair = width - 8; x <= lastPair; x += 8) {
        const int same = sameBits(line + x, pixels) | sameBits(line + x + 4, pixels) << 4;
        writeQuad(out + x, shownPixels);
        writeQuad(out + x + 4, shownPixels);
        if (same != 0xff)
            return x + std::countr_one(unsigned(same));
    }
    if (width - x >= 4) {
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

// Counts the edges between the pixels of two rows of `width` pixels, but
// for the last column. Between two starts of either row the difference
// does not change, so with e(k) the edge state of the segment from start
// b(k) and end = width - 1, the count e(0) b(1) + e(1) (b(2) - b(1)) + ...
// + e(n) (end - b(n)) is summed as b(k) (e(k - 1) - e(k)) at every start
// and e(n) end after the last; a start in the last column, at end, adds
// nothing. Unlike a merge of the two lists this has no chain of loads to
// wait for.
qint64 verticalEdges(const RowRuns &above, const RowRuns &below, int width)
{
    const qint32 *a = above.lumas.data();
    const qint32 *b = below.lumas.data();
    qint64 edge = isEdge(*a, *b);
    qint64 edges = 0;
    for (std::size_t word = 0; word < above.starts.size(); ++word) {
        const quint64 aboveStarts = above.starts[word];
        const quint64 belowStarts = below.starts[word];
        quint64 starts = (aboveStarts | belowStarts) & (word == 0 ? ~quint64(1) : ~quint64(0));
        while (starts != 0) {
            const int bit = std::countr_zero(starts);
            starts &= starts - 1;
            a += (aboveStarts >> bit) & 1;
            b += (belowStarts >> bit) & 1;
            const qint64 next = isEdge(*a, *b);
            edges += (edge - next) * qint64(word * 64 + bit);
            edge = next;
        }
    }
    return edges + edge * (width - 1);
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
    // Every slot starts as the shade of pixel 0, right for it wherever it
    // is looked up.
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
        runs->lumas.resize(std::size_t(width) + 1);
        runs->starts.resize(std::size_t(width + 63) / 64);
    }
    // The runs of a row that unpremultiplying changes.
    struct Partial
    {
        int from;
        int to;
        quint32 straight;
    };
    std::vector<Partial> partial(static_cast<std::size_t>(width));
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
        // The row starts with the first run of lumas.
        lumas[0] = lookup(line[0]).luma;
        starts[0] = 1;
        int runs = 1;
        qint64 across = 0;
        int partials = 0;
        int first = -1;
        int end = -1;

        // Each run: its luma extends the current run of lumas or starts the
        // next; its ends count for the visible columns.
        for (int x = 0; x < width;) {
            const quint32 pixel = line[x];
            const Shade &s = lookup(pixel);
            const qint32 before = lumas[runs - 1];
            const bool changes = s.luma != before;
            across += isEdge(s.luma, before);
            lumas[runs] = s.luma;
            runs += changes;
            starts[unsigned(x) / 64] |= quint64(changes) << (unsigned(x) % 64);
            const int stop = runEnd(line, out, x, width, pixel, s.shown);
            // Kept without branches, as runs of each kind alternate.
            partial[partials] = {x, stop, s.straight};
            partials += s.straight != pixel;
            const bool visible = isVisible(pixel);
            first = visible && first < 0 ? x : first;
            end = visible ? stop : end;
            x = stop;
        }
        // Unpremultiplying in place only now leaves the row as it was read.
        for (int k = 0; k < partials; ++k)
            std::fill(line + partial[k].from, line + partial[k].to, partial[k].straight);

        if (first >= 0) {
            const int lastVisibleColumn = end - 1;
            if (top < 0)
                top = y;
            bottom = y;
            left = std::min(left, first);
            right = std::max(right, lastVisibleColumn);
            const double dy = y - pivot.y();
            // hypot is exact to an ulp or so: a row whose ends lie clearly
            // closer than the farthest so far (at least a pixel away, so
            // that squares stay far from underflow) cannot change it, and
            // most rows of a round face do not, so only the others pay.
            const double dx =
                std::max(std::abs(first - pivot.x()), std::abs(lastVisibleColumn - pivot.x()));
            if (!(farthest >= 1.0 && dx * dx + dy * dy < farthest * farthest * (1 - 1e-9)))
                farthest = std::max({farthest, std::hypot(first - pivot.x(), dy),
                                     std::hypot(lastVisibleColumn - pivot.x(), dy)});
        }
        if (countsEdges) {
            // Horizontal pairs of every row but the last, vertical pairs
            // between this row and the one above, but for the last column.
            if (y < height - 1)
                edges += across;
            if (y > 0)
                edges += verticalEdges(above, below, width);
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

#include "faces/facelayers.h"

#include "faces/facelayerpipeline.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Every function here walks raw scan lines, with the steps of the face layer
// pipeline.

using namespace facelayerpipeline;

namespace {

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

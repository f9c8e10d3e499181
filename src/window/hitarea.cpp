/*
 * Builds the mask of pixels that take the mouse for a clock window. hitArea paints the face's
 * silhouette and a disc, reduces the result to two values, then fills the holes they enclose.
 * hitLayer turns that mask into a layer that can be painted under the artwork.
 */
#include "window/hitarea.h"

#include <QPainter>

#include <vector>

namespace {

constexpr QRgb kInside = 0xFFFFFFFF;

} // namespace

QImage hitArea(const QImage &maskSource, const QSize &widgetSize, bool spinning,
               const QPointF &centre, double discRadius)
{
    QImage area(widgetSize, QImage::Format_ARGB32_Premultiplied);
    area.fill(Qt::transparent);
    {
        QPainter p(&area);
        if (!spinning) {
            // Drawing the mask at all nine offsets grows the silhouette by one pixel in every
            // direction, diagonals included.
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j)
                    p.drawImage(QPoint(i, j), maskSource);
            }
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(centre, discRadius, discRadius);
    }
    // Any pixel with nonzero alpha counts as inside, so faint antialiased edges are included too.
    for (int y = 0; y < area.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(area.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            line[x] = qAlpha(line[x]) ? kInside : 0;
    }
    fillEnclosedHoles(area);
    return area;
}

void fillEnclosedHoles(QImage &area)
{
    const int w = area.width(), h = area.height();
    if (w == 0 || h == 0)
        return;
    // reached marks transparent pixels joined to the border. The queue holds flat indices y*w+x
    // and is read by position while it grows; with w=10, index 23 is x 3, y 2.
    std::vector<unsigned char> reached(size_t(w) * size_t(h), 0);
    std::vector<int> queue;
    const auto transparentAt = [&area](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb *>(area.constScanLine(y))[x]) == 0;
    };
    const auto visit = [&](int x, int y) {
        const size_t index = size_t(y) * size_t(w) + size_t(x);
        if (!reached[index] && transparentAt(x, y)) {
            reached[index] = 1;
            queue.push_back(int(index));
        }
    };
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    for (size_t next = 0; next < queue.size(); ++next) {
        const int x = queue[next] % w, y = queue[next] / w;
        if (x > 0)
            visit(x - 1, y);
        if (x + 1 < w)
            visit(x + 1, y);
        if (y > 0)
            visit(x, y - 1);
        if (y + 1 < h)
            visit(x, y + 1);
    }
    // Pixels that stay unreached are either opaque already or enclosed holes; both become inside.
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(area.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (!reached[size_t(y) * size_t(w) + size_t(x)])
                line[x] = kInside;
        }
    }
}

QImage hitLayer(const QImage &area)
{
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // The conversion lets each row be read as QRgb whatever format came in.
    const QImage source = area.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(layer.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Only fully opaque pixels are marked; 0x01000000 is black at alpha 1.
            if (qAlpha(in[x]) == 255)
                out[x] = 0x01000000;
        }
    }
    return layer;
}

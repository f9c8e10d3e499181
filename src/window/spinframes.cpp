/*
 * Draws a face image turned and scaled about a pivot, and caches such frames at evenly spaced
 * angles so a spinning face is painted from stored images. SpinFrameCache::frame snaps the asked
 * angle to the nearest of key.count steps. It draws that frame once with drawTurnedFace and reuses
 * it until the key changes or clear() empties the cache. drawnFrames counts the filled slots.
 */
#include "window/spinframes.h"

#include <QPainter>

#include <cmath>

void drawTurnedFace(QPainter &painter, const QImage &faceLayer, const QSizeF &size, double angle,
                    double scale, const QPointF &drawCentre, const QPointF &pivot)
{
    // The transforms act on the image in reverse order: pivot is moved to the origin, the image is
    // scaled and rotated there, and then pivot lands on drawCentre.
    painter.translate(drawCentre);
    if (angle != 0)
        painter.rotate(angle);
    if (scale != 1)
        painter.scale(scale, scale);
    painter.translate(-pivot);
    painter.drawImage(QRectF(QPointF(0, 0), size), faceLayer, QRectF(faceLayer.rect()));
}

QImage SpinFrameCache::frame(double angle, const SpinFrameKey &key, const QImage &faceLayer)
{
    if (key.count <= 0) {
        clear();
        return {};
    }
    // Any key change discards every frame, since each was drawn for the old geometry.
    if (!(key == m_key) || m_frames.size() != key.count) {
        m_frames = QList<QImage>(key.count);
        m_key = key;
    }
    const double step = 360.0 / key.count;
    // With count 12 the step is 30 degrees: angle 355 gives 11.83, which rounds to 12 and wraps to
    // 0. Angle -40 gives -1.33, which rounds to -1; % keeps the sign, so the next line turns it
    // into 11.
    int index = int(std::lround(angle / step) % key.count);
    if (index < 0)
        index += key.count;

    QImage &image = m_frames[index];
    if (image.isNull()) {
        qreal ratio = faceLayer.devicePixelRatio();
        if (!(ratio > 0))
            ratio = 1;
        // The image is sized in device pixels so that it stays sharp on scaled screens. A ratio of
        // 0 or NaN falls back to 1.
        image = QImage(int(std::lround(key.size.width() * ratio)),
                       int(std::lround(key.size.height() * ratio)),
                       QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform, key.smooth);
        // The frame is drawn at the snapped angle index * step, not at the angle that was asked
        // for.
        drawTurnedFace(p, faceLayer, key.size, index * step, key.scale, key.drawCentre, key.pivot);
    }
    return image;
}

void SpinFrameCache::clear()
{
    m_frames.clear();
    m_key = SpinFrameKey();
}

int SpinFrameCache::drawnFrames() const
{
    int drawn = 0;
    for (const QImage &image : m_frames)
        drawn += image.isNull() ? 0 : 1;
    return drawn;
}

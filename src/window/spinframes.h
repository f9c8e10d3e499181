#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>

// What a set of pre-rotated face frames was drawn for; any change discards them.
struct SpinFrameKey
{
    int count = 0;
    qint64 faceLayerKey = 0;
    QSizeF size;
    double scale = 1;
    QPointF drawCentre;
    QPointF pivot;
    bool smooth = true;

    friend bool operator==(const SpinFrameKey &, const SpinFrameKey &) = default;
};

// Frames of a turning face, drawn lazily as the angle reaches them.
class SpinFrameCache
{
public:
    // The frame nearest to angle (degrees), drawn on first use; a null
    // image when key.count is 0.
    QImage frame(double angle, const SpinFrameKey &key, const QImage &faceLayer);
    void clear();
    int size() const { return int(m_frames.size()); }
    int drawnFrames() const;

private:
    SpinFrameKey m_key;
    QList<QImage> m_frames;
};

// Draws faceLayer into (0, 0, size) turned by angle about pivot, which
// lands on drawCentre, scaled by scale.
void drawTurnedFace(class QPainter &painter, const QImage &faceLayer, const QSizeF &size,
                    double angle, double scale, const QPointF &drawCentre, const QPointF &pivot);

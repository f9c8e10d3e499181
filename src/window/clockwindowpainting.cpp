// How a clock window turns its settings and face into pixels: the cached
// face layers, the turning face, the paint order and the hit area.
#include "window/clockwindow.h"

#include "drawing/hands.h"
#include "drawing/marks.h"
#include "drawing/zonelabel.h"
#include "faces/facelayers.h"
#include "window/hitarea.h"

#include <QBitmap>
#include <QPainter>
#include <QTime>
#include <QTimer>

#include <cmath>

// Uses the face bounds and reach that rebuildLayers measured, so the result matches the current
// face only after rebuildLayers has run for it.
DialGeometry ClockWindow::dialGeometry() const
{
    return ::dialGeometry(m_settings, m_face->aspect, m_faceBounds, m_faceReach, isSpinning());
}

void ClockWindow::rebuildLayers()
{
    // The face is rendered in device pixels. A ratio that is zero, negative or NaN fails the test
    // below and counts as 1. For example, size 200, aspect 1.0 and ratio 1.5 give a 300 by 300
    // rendering.
    const QSize logical = ::dialSize(m_settings.size, m_face->aspect);
    qreal ratio = devicePixelRatioF();
    if (!(ratio > 0))
        ratio = 1;
    const int w = std::max(1, int(std::lround(logical.width() * ratio)));
    const int h = std::max(1, int(std::lround(logical.height() * ratio)));

    // The stored centre is a fraction of the dial, so centre (0.5, 0.25) on 300 by 300 pixels puts
    // the pivot at (150, 75).
    const QPointF pivot = m_settings.center
        ? QPointF(m_settings.center->x() * w, m_settings.center->y() * h)
        : QPointF(0.5 * w, 0.5 * h);
    const FaceLayerColors colors {m_settings.wire_color, m_settings.face_color,
                                  m_settings.face_opacity, m_settings.wire_opacity};
    // Recolouring colours are passed only when face_recolor is set; otherwise the face keeps its
    // own colours.
    FaceLayers layers =
        buildFaceLayers(*m_face, w, h, pivot, m_settings.face_recolor ? &colors : nullptr);
    // Bounds and reach are stored as fractions of the rendered size, so dialGeometry can scale
    // them by the logical size whatever the pixel ratio; a left edge at 30 of 300 pixels becomes
    // 0.1.
    m_faceBounds = QRectF(double(layers.bounds.left()) / w, double(layers.bounds.top()) / h,
                          double(layers.bounds.width()) / w, double(layers.bounds.height()) / h);
    m_faceReach = layers.radius / w;
    m_faceDetail = layers.density;
    // Cached spin frames were turned from the old layer, so they are dropped here.
    m_spinFrames.clear();
    // The mask source is kept at logical size as ARGB32 for hitArea, apart from the device-pixel
    // face layer.
    m_maskSource = layers.image.scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    // Let go of the rendering first, so that the shown image, when it is the
    // rendering, is not copied for its pixel ratio.
    layers.image = QImage();
    m_faceLayer = std::move(layers.shown);
    // With its ratio set, the layer covers the logical dial when drawn yet keeps its full pixel
    // detail.
    m_faceLayer.setDevicePixelRatio(ratio);
    // Both the mask source and the face bounds changed, so the hit mask has to be recomputed.
    updateHitMask();
}

// Returns 0 when not spinning, or when ::spinFrameCount finds caching unfit for this step and
// pixel size; paintFace then turns the face on every paint.
int ClockWindow::spinFrameCount() const
{
    if (!isSpinning())
        return 0;
    qreal ratio = devicePixelRatioF();
    if (!(ratio > 0))
        ratio = 1;
    const DialGeometry g = dialGeometry();
    const QSize pixels(int(std::lround(g.width * ratio)), int(std::lround(g.height * ratio)));
    return ::spinFrameCount(spinDegreesPerFrame(m_settings.face_spin, framePeriod()), pixels);
}

// The first call after spinning starts only starts the clock, and later calls add elapsed time
// times speed. For example, face_spin 2 gives 36 degrees per second, so 50 ms adds 1.8 degrees.
// fmod keeps the sign, so a negative face_spin turns the other way.
void ClockWindow::advanceSpin()
{
    if (!isSpinning()) {
        // Stopping returns the face upright and clears the clock, so the next spin starts timing
        // afresh.
        m_spinAngle = 0;
        m_spinClock.invalidate();
        m_spinFrames.clear();
        return;
    }
    if (!m_spinClock.isValid()) {
        m_spinClock.start();
        m_spinLastNs = 0;
        return;
    }
    const qint64 now = m_spinClock.nsecsElapsed();
    const double degreesPerSecond = m_settings.face_spin * 18.0;
    m_spinAngle =
        std::fmod(m_spinAngle + degreesPerSecond * double(now - m_spinLastNs) / 1e9, 360.0);
    m_spinLastNs = now;
}

void ClockWindow::paintFace(QPainter &painter, const DialGeometry &g)
{
    advanceSpin();
    const bool spinning = isSpinning();
    const double perFrame = spinning ? spinDegreesPerFrame(m_settings.face_spin, framePeriod()) : 0;
    // Smoothing is dropped only for a spinning face with detail of at most 0.01 that turns more
    // than 6 degrees a frame.
    const bool smooth = !spinning || m_faceDetail > 0.01 || perFrame <= 6;
    const QSizeF size(g.width, g.height);

    // An upright face is drawn directly. Otherwise the key holds everything a cached frame depends
    // on, so a changed size, scale, layer or smoothing misses the cache.
    if (m_spinAngle != 0) {
        const SpinFrameKey key {spinFrameCount(),
                                m_faceLayer.cacheKey(),
                                size,
                                g.spinScale,
                                g.drawCentre,
                                g.pivot,
                                smooth};
        const QImage frame = m_spinFrames.frame(m_spinAngle, key, m_faceLayer);
        // A null frame means no cache is in use, so drawing falls through to turning the layer
        // directly.
        if (!frame.isNull()) {
            painter.drawImage(QRectF(QPointF(0, 0), size), frame, QRectF(frame.rect()));
            return;
        }
    }
    painter.save();
    if (!smooth)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    drawTurnedFace(painter, m_faceLayer, size, m_spinAngle, g.spinScale, g.drawCentre, g.pivot);
    painter.restore();
}

QImage ClockWindow::composeBackground(const DialGeometry &g)
{
    qreal ratio = devicePixelRatioF();
    if (!(ratio > 0))
        ratio = 1;
    // The background covers the whole window in device pixels and starts transparent.
    QImage background(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)),
                      QImage::Format_ARGB32_Premultiplied);
    background.setDevicePixelRatio(ratio);
    background.fill(Qt::transparent);
    QPainter painter(&background);
    // The hit layer is black, so laying face and marks over it gives the
    // same pixels as slipping it behind them afterwards.
    if (!m_hitLayer.isNull())
        painter.drawImage(QRectF(0, 0, width(), height()), m_hitLayer, QRectF(m_hitLayer.rect()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_faceLayer.isNull())
        paintFace(painter, g);
    drawMarks(painter, m_settings, g.drawCentre, g.radius, width(), height());
    drawZoneLabel(painter, m_settings, m_zoneLabel, g.drawCentre, g.radius);
    return background;
}

// The timer is started only when idle, because starting a running QTimer restarts it, and a stream
// of paints would keep putting off the rebuild.
void ClockWindow::paintEvent(QPaintEvent *)
{
    // A display of another scale needs the face rendered anew to stay sharp.
    if (!m_faceLayer.isNull() && m_faceLayer.devicePixelRatio() != devicePixelRatioF()
        && !m_rebuildTimer->isActive())
        m_rebuildTimer->start();

    QPainter painter(this);
    const DialGeometry g = dialGeometry();
    const bool spinning = isSpinning();
    if (!spinning) {
        // The still background is composed only when missing or made for another pixel ratio.
        // Source mode copies its transparent pixels as well, and SourceOver then lets the hands
        // blend over it.
        if (m_background.isNull() || m_background.devicePixelRatio() != devicePixelRatioF())
            m_background = composeBackground(g);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(rect()), m_background, QRectF(m_background.rect()));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
    } else {
        // A spinning face changes every frame, so no background is cached, and a fresh one is
        // composed once spinning stops.
        m_background = QImage();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_faceLayer.isNull())
            paintFace(painter, g);
        drawMarks(painter, m_settings, g.drawCentre, g.radius, width(), height());
        drawZoneLabel(painter, m_settings, m_zoneLabel, g.drawCentre, g.radius);
    }

    const QTime now = m_clockTime.now().time();
    double seconds = now.second();
    double minutes = now.minute();
    // With smooth sweep, 10:15:30.500 gives seconds 30.5 and minutes about 15.508. Without it,
    // whole values are used.
    if (m_settings.smooth_sweep) {
        seconds += now.msec() / 1000.0;
        minutes += seconds / 60.0;
    }
    drawHands(painter, m_settings, g.drawCentre, g.radius, width(), height(), now.hour() % 12,
              minutes, seconds);
    // Under smooth sweep this stays null, since the drawn time is not a whole second.
    m_paintedTime = m_settings.smooth_sweep ? QTime() : now;

    if (m_pickingPivot)
        paintPivotMarker(painter, g);

    if (spinning && !m_hitLayer.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // DestinationOver puts the black hit layer behind everything already drawn, as
        // composeBackground does by drawing it first.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.drawImage(rect(), m_hitLayer);
    }
}

// Joins the hand areas of every given time using the current geometry, with whole minutes and
// seconds only.
QRegion ClockWindow::handsRegion(std::initializer_list<QTime> times) const
{
    const DialGeometry g = dialGeometry();
    QRegion region;
    for (const QTime &time : times)
        region += ::handsRegion(m_settings, g.drawCentre, g.radius, width(), height(),
                                time.hour() % 12, time.minute(), time.second());
    return region;
}

void ClockWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateHitMask();
}

void ClockWindow::updateHitMask()
{
    // With no face or an empty window, the mask is cleared and the images built from it are
    // dropped.
    if (m_maskSource.isNull() || width() <= 0 || height() <= 0) {
        clearMask();
        m_hitLayer = QImage();
        m_background = QImage();
        return;
    }
    const DialGeometry g = dialGeometry();
    const bool spinning = isSpinning();
    // While spinning, the hit disc must hold the farther of the scaled face reach and dial reach,
    // plus one pixel. For example, width 200, reach 0.6 and scale 0.8 give 96; a dial reach of 90
    // gives 72, so the disc is 97.
    const double turning = spinning ? g.width * m_faceReach * g.spinScale : 0;
    const double disc = std::max(turning, g.dialReach() * g.spinScale) + 1;
    const QImage area = hitArea(m_maskSource, size(), spinning, g.drawCentre, disc);
    setMask(QBitmap::fromImage(area.createAlphaMask()));
    m_hitLayer = ::hitLayer(area);
    // The background contains the hit layer, so it is composed again on the next paint.
    m_background = QImage();
}

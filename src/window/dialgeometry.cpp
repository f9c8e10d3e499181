/*
 * Derives a clock's geometry from its settings: the logical dial size, the pivot, the radius the
 * face allows around the pivot, and how far the marks reach. It also works out how much a spinning
 * face must shrink to fit, and draws it about the dial's middle. The spin helpers turn a speed
 * into degrees per frame and decide how many pre-turned frames may be cached.
 */
#include "window/dialgeometry.h"

#include "settings/clocksettings.h"

#include <algorithm>
#include <cmath>

QSize dialSize(int size, double aspect)
{
    const int width = std::max(size, 1);
    // Width is at least 1 and height follows the aspect; size 200 with aspect 0.75 gives 200 by
    // 150.
    const int height = std::max(1, int(std::lround(width * aspect)));
    return QSize(width, height);
}

DialGeometry dialGeometry(const ClockSettings &settings, double aspect, const QRectF &faceBounds,
                          double faceReach, bool spinning)
{
    DialGeometry g;
    const QSize size = dialSize(settings.size, aspect);
    const double w = size.width();
    const double h = size.height();
    g.width = w;
    g.height = h;
    g.pivot = settings.center ? QPointF(w * settings.center->x(), h * settings.center->y())
                              : QPointF(w / 2, h / 2);
    const QPointF p = g.pivot;

    const double bx = faceBounds.x(), by = faceBounds.y();
    const double bw = faceBounds.width(), bh = faceBounds.height();
    // The radius is the pivot's shortest distance to the face bounds. A pivot outside those bounds
    // falls back to the dial edges, and the result is then shrunk by 2 percent and kept at least
    // 1.
    double r =
        std::min({(by + bh) * h - p.y(), (bx + bw) * w - p.x(), p.x() - bx * w, p.y() - by * h});
    if (r <= 0)
        r = std::min({h - p.y(), w - p.x(), p.x(), p.y()});
    g.dialRadius = std::max(0.98 * r, 1.0);

    if (settings.mark_scale > 0 && settings.mark_position > 0 && settings.mark_opacity > 0) {
        const double half = settings.mark_scale / 100.0 * 0.011 * g.dialRadius * 0.5;
        const double edge = std::max(std::min({p.x(), p.y(), w - p.x(), h - p.y()}) - half, 1.0);
        // Mark reach is the mark position, capped so that half a mark still fits inside the
        // nearest dial edge, plus that half.
        g.markReach = std::min(edge, settings.mark_position / 100.0 * 0.98 * g.dialRadius) + half;
    }

    if (spinning) {
        // The farther of dial and face reach must fit in half the shorter side less one; w = h =
        // 200 with a need of 120 gives fit 99 and scale 0.825.
        const double fit = std::min(w, h) * 0.5 - 1;
        const double need = std::max(g.dialReach(), w * faceReach);
        if (fit < need && need > 0 && fit > 0)
            g.spinScale = fit / need;
        g.drawCentre = QPointF(w / 2, h / 2);
    } else {
        g.drawCentre = p;
    }
    g.radius = g.spinScale * g.dialRadius;
    return g;
}

double spinDegreesPerFrame(int faceSpin, int framePeriodMs)
{
    // One step of face_spin is 18 degrees per second, matching advanceSpin; face_spin 2 at 16 ms
    // gives 0.576 degrees.
    return std::abs(faceSpin * 0.05) * 360.0 * framePeriodMs / 1000.0;
}

int spinFrameCount(double degreesPerFrame, const QSize &pixelSize)
{
    if (degreesPerFrame <= 0)
        return 0;
    // Counts the frames that cover 1440 degrees, so 6 degrees a frame gives 240. It returns 0 when
    // the count is outside the limits or when the frames, at 4 bytes a pixel, would exceed the
    // byte budget.
    const double count = std::ceil(1440.0 / degreesPerFrame);
    if (count < kMinSpinFrames || count > kMaxSpinFrames)
        return 0;
    const qint64 frameBytes = qint64(pixelSize.width()) * pixelSize.height() * 4;
    if (frameBytes * qint64(count) > kSpinCacheBytes)
        return 0;
    return int(count);
}

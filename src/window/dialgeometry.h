#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>

struct ClockSettings;

// The widget size of a clock: size wide (at least 1), size x aspect high.
QSize dialSize(int size, double aspect);

// Where the dial sits in its widget; recomputed whenever needed.
struct DialGeometry
{
    double width = 1; // W
    double height = 1; // H
    QPointF pivot; // P, where the hands turn
    double dialRadius = 1; // R0, from the face's opaque bounds
    double markReach = 0; // M, how far out the marks reach
    double spinScale = 1; // S, shrinks a spinning face to fit
    QPointF drawCentre; // C, where the pivot is drawn
    double radius = 1; // R = S x R0, handed to hands and marks

    // The farthest any hand or mark reaches from the pivot, unscaled.
    double dialReach() const { return std::max(markReach, dialRadius); }
};

// faceBounds: the face's opaque box as fractions of the rendered image;
// faceReach: its content radius over the rendered width.
DialGeometry dialGeometry(const ClockSettings &settings, double aspect, const QRectF &faceBounds,
                          double faceReach, bool spinning);

// Degrees the face turns per frame; 0 when it does not spin.
double spinDegreesPerFrame(int faceSpin, int framePeriodMs);

// How many pre-rotated frames to cache for a widget of pixelSize device
// pixels; 0 when the face is rotated directly on every frame.
int spinFrameCount(double degreesPerFrame, const QSize &pixelSize);

inline constexpr qint64 kSpinCacheBytes = 8 * 1024 * 1024;
inline constexpr int kMinSpinFrames = 24;
inline constexpr int kMaxSpinFrames = 512;

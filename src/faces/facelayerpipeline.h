#pragma once

// The steps of the face layer pipeline: painting the face, the tone split
// and the pixel arithmetic of the measurements. The face layer functions
// (faces/facelayers.h) take them one at a time over whole images;
// buildFaceLayers takes them all in one pass. For those two only.
//
// A pixel is one 32-bit word with alpha in the top byte, then red, green
// and blue.

#include "faces/facelayers.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>

struct ClockFace;

namespace facelayerpipeline {

// Any pixel above this word has an alpha of at least 33.
inline constexpr quint32 kInvisibleTop = (quint32(kVisibleAlpha) << 24) | 0x00ffffffu;

inline bool isVisible(quint32 pixel)
{
    return pixel > kInvisibleTop;
}

// Rounds a non-negative value to the nearest integer, halves up.
inline int roundHalfUp(double value)
{
    const int whole = int(value);
    return whole + (value - whole >= 0.5 ? 1 : 0);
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

inline constexpr qint32 kEdgeStepMilli = 64 * 1000;

// Whether two lumas differ by more than the step: |d| > k is d + k outside
// [0, 2 k], one unsigned comparison.
inline bool isEdge(qint32 luma, qint32 other)
{
    return quint32(luma - other + kEdgeStepMilli) > quint32(2 * kEdgeStepMilli);
}

// The tone split of one straight pixel through 256-entry tables: per tone
// the blended colour, the alpha factor, and the alpha an opaque source pixel
// ends with.
class ToneSplit
{
public:
    ToneSplit(const QString &wireColor, const QString &faceColor, int faceOpacity, int wireOpacity);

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
QImage paintFace(const ClockFace &face, int width, int height);

} // namespace facelayerpipeline

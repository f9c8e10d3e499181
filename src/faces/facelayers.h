#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

struct ClockFace;

// The face stretched over width x height pixels, in ARGB32 (not premultiplied).
QImage renderFaceImage(const ClockFace &face, int width, int height);

// Light tones take the face colour at faceOpacity, dark tones the wire
// colour at wireOpacity; ARGB32 (not premultiplied).
QImage recolorByTone(const QImage &image, const QString &wireColor, const QString &faceColor,
                     int faceOpacity, int wireOpacity);

// The inclusive box of visible pixels (alpha above 32), or the whole image.
QRect opaqueBounds(const QImage &image);

// The farthest visible row end from centre, 0 without visible pixels.
double contentRadius(const QImage &image, const QPointF &centre);

// The share of neighbouring pixel pairs whose luma differs by more than 64.
double edgeDensity(const QImage &image);

inline constexpr int kVisibleAlpha = 32;

// The colours and opacities of the tone split, as recolorByTone takes them.
struct FaceLayerColors
{
    QString wireColor;
    QString faceColor;
    int faceOpacity = 100;
    int wireOpacity = 100;
};

// What a clock window prepares from its face at one pixel size.
struct FaceLayers
{
    QImage image; // renderFaceImage(face, width, height)
    QRect bounds; // opaqueBounds(image)
    double radius = 0.0; // contentRadius(image, pivot)
    QImage shown; // recolorByTone(image, ...) with colours, else image itself
    double density = 0.0; // edgeDensity(shown)
};

// The face rendered once and measured and recoloured in a single pass over
// the rendering, with exactly the results of the functions above. Without
// `recolor` the shown image is the rendering.
FaceLayers buildFaceLayers(const ClockFace &face, int width, int height, const QPointF &pivot,
                           const FaceLayerColors *recolor);

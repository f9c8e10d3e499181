/*
 * Draws a square clock in layers. The face artwork is rendered at its own pixel size, recoloured
 * when face_recolor is set, and scaled into the square. Marks, the zone label and the hands are
 * then drawn over it around a radius measured from the artwork's opaque bounds. The image and
 * pixmap helpers all end in paintClockPicture, and the icon helpers pass the icon settings.
 */
#include "drawing/clockpicture.h"

#include "drawing/hands.h"
#include "drawing/marks.h"
#include "drawing/zonelabel.h"
#include "faces/clockface.h"
#include "faces/facelayers.h"
#include "faces/facepresets.h"
#include "settings/clocksettings.h"

#include <QPainter>

#include <algorithm>

QImage clockPicture(const ClockSettings &settings, int n)
{
    // Ten past ten, when the hands frame the dial.
    return clockPicture(settings, n, QTime(10, 9, 23));
}

QImage clockPicture(const ClockSettings &settings, int n, const QTime &time)
{
    n = std::max(n, 1);
    QImage picture(n, n, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paintClockPicture(painter, settings, n, n, time);
    return picture;
}

void paintClockPicture(QPainter &painter, const ClockSettings &settings, int n, int facePixels,
                       const QTime &time)
{
    n = std::max(n, 1);
    facePixels = std::max(facePixels, 1);
    const std::unique_ptr<ClockFace> face = loadFace(faceInputs(settings));
    QImage faceImage = renderFaceImage(*face, facePixels, facePixels);
    if (settings.face_recolor)
        faceImage = recolorByTone(faceImage, settings.wire_color, settings.face_color,
                                  settings.face_opacity, settings.wire_opacity);

    painter.setRenderHint(QPainter::Antialiasing);
    if (facePixels == n) {
        painter.drawImage(0, 0, faceImage);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, n, n), faceImage);
    }

    // The dial's radius is what its visible artwork reaches on every side of
    // the middle; artwork that does not surround the middle gives the whole picture.
    const double half = n / 2.0;
    const double faceHalf = facePixels / 2.0;
    const QRect box = opaqueBounds(faceImage);
    // Worked case: n 200, facePixels 400 and an opaque box spanning 40..359 both ways give
    // faceHalf 200 and a smallest distance of 159. Scaled by 0.5 that is 79.5, so the radius is
    // 0.98 x 79.5 = 77.91.
    const double reach = double(n) / facePixels
        * std::min({box.right() - faceHalf, faceHalf - box.left(), box.bottom() - faceHalf,
                    faceHalf - box.top()});
    // A reach of zero or less, when the artwork does not surround the middle, falls back to half
    // the square.
    const double radius = std::max(0.98 * (reach <= 0 ? half : reach), 1.0);
    const QPointF centre(half, half);

    drawMarks(painter, settings, centre, radius, n, n);
    drawZoneLabel(painter, settings, zoneLabelText(settings), centre, radius);
    // Hours are folded to 0..11 for a twelve-hour dial; minutes and seconds are passed as whole
    // values.
    drawHands(painter, settings, centre, radius, n, n, time.hour() % 12, time.minute(),
              time.second());
}

QPixmap clockPixmap(const ClockSettings &settings, int size, qreal ratio)
{
    // A zero or negative ratio becomes 1, so the image size and the device ratio stay positive.
    if (ratio <= 0)
        ratio = 1;
    QPixmap pixmap = QPixmap::fromImage(clockPicture(settings, qRound(size * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QImage iconImage(int n)
{
    return clockPicture(iconSettings(), n);
}

QPixmap iconPixmap(int size, qreal ratio)
{
    return clockPixmap(iconSettings(), size, ratio);
}

/*
 * Turns numbered glyph outlines into SVG, paints them, and hands out cached QIcons. glyphIcon and
 * toggleIcon go through cachedIcon, which keeps one GlyphEngine icon per off glyph, on glyph and
 * tint. Those engines call tintColor, isDarkPalette and paintGlyph at each paint. paintGlyph
 * builds the SVG with glyphSvg and renders it fitted into the rectangle. glyphPixmap paints into a
 * square image scaled by the device pixel ratio.
 */
#include "glyphs/glyphs.h"

#include "glyphs/glyphengine.h"
#include "glyphs/glyphoutlines.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The glyph fills this share of the smaller side of the rectangle it is drawn in.
constexpr qreal kGlyphShare = 0.84;

struct TintShades
{
    QRgb light;
    QRgb dark;
};

// In the order of the Tint numbers.
constexpr TintShades kTints[] = {
    {0x424a53, 0xdce0e4}, // Neutral
    {0x2e7d32, 0x66bb6a}, // Green
    {0xc62828, 0xef5350}, // Red
    {0xb07d00, 0xf5c44c}, // Amber
    {0x266e9c, 0x67aeda}, // Blue
};

using IconCache = QHash<QString, QIcon>;

Q_GLOBAL_STATIC(IconCache, iconCache)

void clearIconCache()
{
    // Checking exists() avoids creating the cache just to clear it.
    if (iconCache.exists())
        iconCache->clear();
}

QIcon cachedIcon(int offGlyph, int onGlyph, Tint tint)
{
    // toggleIcon(Tint::Green) has the key "7/6/1".
    const QString key = QStringLiteral("%1/%2/%3").arg(offGlyph).arg(onGlyph).arg(int(tint));
    IconCache &cache = *iconCache;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    // Registered on the insert into an empty cache. After a clear, the next insert registers the
    // routine again.
    if (cache.isEmpty()) {
        // The icons hold engines that paint through the toolkit; let them go while
        // the application object still exists.
        qAddPostRoutine(clearIconCache);
    }
    const QIcon icon(new GlyphEngine(offGlyph, onGlyph, int(tint)));
    cache.insert(key, icon);
    return icon;
}

} // namespace

QColor tintColor(Tint tint, bool dark)
{
    const int index = int(tint);
    if (index < 0 || index >= int(std::size(kTints)))
        return QColor(Qt::black);
    return QColor(dark ? kTints[index].dark : kTints[index].light);
}

bool isDarkPalette()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 255, so 128 splits the range in half.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QIcon glyphIcon(Glyph glyph, Tint tint)
{
    return cachedIcon(int(glyph), int(glyph), tint);
}

QIcon toggleIcon(Tint tint)
{
    return cachedIcon(int(Glyph::Box), int(Glyph::Check), tint);
}

QByteArray glyphSvg(int glyph, const QColor &color)
{
    const GlyphOutline *outline = glyphOutline(glyph);
    if (!outline)
        return {};
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ")
        + QByteArray::number(outline->width) + QByteArrayLiteral(" 512\"><path fill=\"")
        + color.name().toLatin1() + QByteArrayLiteral("\" d=\"") + QByteArray(outline->path)
        + QByteArrayLiteral("\"/></svg>");
}

bool paintGlyph(QPainter *painter, const QRectF &rect, int glyph, const QColor &color)
{
    const GlyphOutline *outline = glyphOutline(glyph);
    if (!painter || !outline)
        return false;
    QSvgRenderer renderer(glyphSvg(glyph, color));
    if (!renderer.isValid())
        return false;
    const qreal side = kGlyphShare * std::min(rect.width(), rect.height());
    // A degenerate rectangle draws nothing but still counts as success.
    if (side <= 0)
        return true;
    // The smaller ratio fits both sides. A rectangle of 24 by 20 gives a side of 16.8; a glyph 640
    // wide is then drawn 16.8 by 13.44.
    const qreal scale = std::min(side / 512, side / outline->width);
    QRectF target(0, 0, outline->width * scale, 512 * scale);
    target.moveCenter(rect.center());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(painter, target);
    painter->restore();
    return true;
}

QPixmap glyphPixmap(Glyph glyph, const QColor &color, int size, qreal ratio)
{
    if (!glyphOutline(int(glyph)) || size < 1)
        return {};
    // The negated test also turns a NaN ratio into 1.
    if (!(ratio > 0))
        ratio = 1;
    // Size 16 at ratio 1.5 gives a 24-pixel image.
    const int side = std::max(1, int(std::lround(size * ratio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        if (!paintGlyph(&painter, QRectF(0, 0, side, side), int(glyph), color))
            return {};
    }
    // The pixmap then reports a logical size of 16.
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

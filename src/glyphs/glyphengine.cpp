/*
 * A QIconEngine that draws a glyph at paint time. It chooses the off or on glyph by icon state,
 * takes the tint's colour for the current palette, and dims disabled icons. pixmap paints through
 * paint onto a transparent pixmap, and clone copies the three numbers.
 */
#include "glyphs/glyphengine.h"

#include "glyphs/glyphs.h"

#include <QPainter>

namespace {

// Disabled icons are drawn at this share of the painter's opacity.
constexpr qreal kDisabledOpacity = 0.35;

} // namespace

GlyphEngine::GlyphEngine(int offGlyph, int onGlyph, int tint)
    : m_offGlyph(offGlyph)
    , m_onGlyph(onGlyph)
    , m_tint(tint)
{
}

void GlyphEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    if (!painter)
        return;
    const int glyph = state == QIcon::On ? m_onGlyph : m_offGlyph;
    // Looked up at every paint, so icons follow a change of palette.
    const QColor color = tintColor(Tint(m_tint), isDarkPalette());
    painter->save();
    // Multiplied rather than set, so any opacity already on the painter carries through.
    if (mode == QIcon::Disabled)
        painter->setOpacity(painter->opacity() * kDisabledOpacity);
    paintGlyph(painter, QRectF(rect), glyph, color);
    // save and restore keep this opacity from leaking into the caller's painter.
    painter->restore();
}

QPixmap GlyphEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // A size with a zero or negative side yields a null pixmap without painting.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine *GlyphEngine::clone() const
{
    return new GlyphEngine(*this);
}

QString GlyphEngine::key() const
{
    return QStringLiteral("GlyphEngine");
}

bool GlyphEngine::isNull()
{
    // Reports non-null even for an unknown glyph number, which paints nothing.
    return false;
}

#pragma once

#include <QIconEngine>

// Draws a glyph icon at paint time, at any size and device pixel ratio, in its
// tint's colour for the palette of the moment.
class GlyphEngine : public QIconEngine
{
public:
    GlyphEngine(int offGlyph, int onGlyph, int tint);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    int m_offGlyph;
    int m_onGlyph;
    int m_tint;
};

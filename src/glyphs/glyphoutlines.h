#pragma once

// The outline of one glyph: path data in a view box of (0, 0, width, 512).
struct GlyphOutline
{
    int width = 0;
    const char *path = nullptr;
};

// The outline of glyph number `glyph`, or nullptr when there is no such glyph.
const GlyphOutline *glyphOutline(int glyph);

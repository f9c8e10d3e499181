#pragma once

#include <QProxyStyle>

// The platform's own style, with check boxes and the check marks of item views
// drawn as glyphs, two pixels larger than the platform draws them.
class GlyphStyle : public QProxyStyle
{
    Q_OBJECT

public:
    GlyphStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

// The colour of selections and focus in every colour group.
inline constexpr QRgb highlightColor = 0x308cc6;

// Makes a GlyphStyle the application's style; the application owns it.
void installGlyphStyle();
// Sets the application palette's highlight (and, from Qt 6.6, accent) to highlightColor
// in every colour group. Install the style first: a new style resets the palette.
void installHighlight();

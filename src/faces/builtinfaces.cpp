/*
 * Maps built-in face names to SVG text. Three fixed dials are held as constants, two artworks come
 * from generated functions, and kaleidoscopes are generated from the decimal seed after their
 * prefix. isBuiltinFaceName and builtinFaceSvg test the same names, so any name the first accepts,
 * the second turns into SVG.
 */
#include "faces/builtinfaces.h"

#include "faces/builtinartwork.h"
#include "faces/kaleidoscope.h"
#include "settings/facereference.h"

#include <cstddef>

namespace {

// The default dial: a single stroked, filled circle on a 100 x 100 canvas.
constexpr char kDefaultFace[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n"
    "  <circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"black\" stroke-width=\"3\" fill=\"white\" />\n"
    "</svg>\n";

// Dark at the top left, light at the bottom right.
constexpr char kIconFace[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n"
    "  <defs>\n"
    "    <linearGradient id=\"clockGradient\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"100%\">\n"
    "      <stop offset=\"0%\" stop-color=\"#575757\" />\n"
    "      <stop offset=\"100%\" stop-color=\"#efefef\" />\n"
    "    </linearGradient>\n"
    "  </defs>\n"
    "  <circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"#171717\" stroke-width=\"3\" "
    "fill=\"url(#clockGradient)\" />\n"
    "</svg>\n";

// The icon's dial with its stops exchanged: light at the top left.
constexpr char kSilverFace[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n"
    "  <defs>\n"
    "    <linearGradient id=\"clockGradient\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"100%\">\n"
    "      <stop offset=\"0%\" stop-color=\"#efefef\" />\n"
    "      <stop offset=\"100%\" stop-color=\"#575757\" />\n"
    "    </linearGradient>\n"
    "  </defs>\n"
    "  <circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"#171717\" stroke-width=\"3\" "
    "fill=\"url(#clockGradient)\" />\n"
    "</svg>\n";

template<std::size_t N> QByteArray fixedText(const char (&text)[N])
{
    // N - 1 leaves out the terminating null. fromRawData does not copy, which holds up because the
    // arrays live for the whole program.
    return QByteArray::fromRawData(text, N - 1);
}

QString kaleidoscopeNamePrefix()
{
    return QLatin1String(kKaleidoscopeName) + u':';
}

// The seed after "kaleidoscope:": an unsigned 64-bit decimal number, or 0
// when the text is empty or not such a number.
quint64 kaleidoscopeSeed(QStringView text)
{
    if (text.isEmpty())
        return 0;
    quint64 seed = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        const quint64 digit = c.unicode() - u'0';
        // Overflow guard: 18446744073709551615 passes. One more fails at the last digit, where the
        // seed exceeds (max - 6) / 10, and the result is 0.
        if (seed > (~quint64(0) - digit) / 10)
            return 0;
        seed = seed * 10 + digit;
    }
    return seed;
}

} // namespace

QByteArray defaultFaceSvg()
{
    return fixedText(kDefaultFace);
}

bool isBuiltinFaceName(const QString &name)
{
    // Any text after the kaleidoscope prefix counts here, even non-digits, whose seed then reads
    // as 0.
    return name == u"icon" || name == u"silver" || name == u"spiral" || name == u"honeycomb"
        || name.startsWith(kaleidoscopeNamePrefix());
}

QByteArray builtinFaceSvg(const QString &name, const QString &faceColor, const QString &wireColor,
                          bool dominantToFace)
{
    if (name == u"icon")
        return fixedText(kIconFace);
    if (name == u"silver")
        return fixedText(kSilverFace);
    if (name == u"spiral")
        return spiralFaceSvg();
    if (name == u"honeycomb")
        return honeycombFaceSvg();
    const QString prefix = kaleidoscopeNamePrefix();
    if (name.startsWith(prefix)) {
        const quint64 seed = kaleidoscopeSeed(QStringView(name).mid(prefix.size()));
        const QByteArray svg = kaleidoscopeSvg(seed, faceColor, wireColor, dominantToFace);
        // With the flag set, the generated SVG also goes through applyDominantColor with the face
        // colour.
        return dominantToFace ? applyDominantColor(svg, faceColor) : svg;
    }
    return {};
}

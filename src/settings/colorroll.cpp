/*
 * Draws random face and wire colours and scores them with the WCAG contrast formula. rollColor()
 * rolls until the contrast with the other colour falls in range, keeping the nearest miss;
 * rerollAtStart() applies it to the colours marked as rolled.
 */
#include "settings/colorroll.h"

#include "settings/colortext.h"
#include "settings/facereference.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

QColor fromHsv(double hue, double saturation, double value)
{
    // Kept as the 8-bit colour that is stored, so that the contrast judged
    // here is the contrast of the saved colour text.
    return QColor(QColor::fromHsvF(float(hue), float(saturation), float(value)).rgb());
}

QColor rollOnce(ColorFamily family, QRandomGenerator &random)
{
    const auto uniform = [&random] { return random.generateDouble(); };
    const double hue = uniform();
    if (family == ColorFamily::Face) {
        // Face colours are fairly saturated and mid to bright: saturation 0.30..0.95, value
        // 0.55..0.97.
        const double saturation = 0.30 + 0.65 * uniform();
        const double value = 0.55 + 0.42 * uniform();
        return fromHsv(hue, saturation, value);
    }
    const double saturation = 0.40 * uniform();
    // Wire colours are greyish: three rolls in four are near black (value 0.03..0.20), the rest
    // near white (0.86..0.99).
    const bool dark = uniform() < 0.75;
    const double value = dark ? 0.03 + 0.17 * uniform() : 0.86 + 0.13 * uniform();
    return fromHsv(hue, saturation, value);
}

double linearChannel(double c)
{
    // Below the threshold a channel is linear; above it, for example, 0.5 gives (0.555 /
    // 1.055)^2.4 ≈ 0.214.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

QColor rollColor(ColorFamily family, const QColor &against)
{
    return rollColor(family, against, *QRandomGenerator::global());
}

QColor rollColor(ColorFamily family, const QColor &against, QRandomGenerator &random)
{
    if (!against.isValid())
        return rollOnce(family, random);

    QColor best;
    double bestScore = 0;
    for (int i = 0; i < kMaxRolls; ++i) {
        const QColor candidate = rollOnce(family, random);
        const double contrast = contrastRatio(candidate, against);
        if (contrast >= kMinContrast && contrast <= kMaxContrast)
            return candidate;
        // The score is the distance outside the 3..16 band. For example, contrast 2.5 scores 0.5
        // and 17 scores 1, so the 2.5 colour is kept.
        const double score =
            contrast < kMinContrast ? kMinContrast - contrast : contrast - kMaxContrast;
        if (!best.isValid() || score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF())
        + 0.0722 * linearChannel(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    const double lighter = std::max(la, lb);
    const double darker = std::min(la, lb);
    // The 0.05 term keeps the ratio finite: white against black gives 1.05 / 0.05 = 21.
    return (lighter + 0.05) / (darker + 0.05);
}

void rerollAtStart(ClockSettings &settings)
{
    if (!settings.face_default && isKaleidoscopeReference(settings.face_svg))
        settings.face_svg = kaleidoscopeReference(QRandomGenerator::global()->generate64());

    if (settings.face_color_rolled) {
        // The face rolls against the stored wire colour, then the wire rolls against the face just
        // rolled. An unparsable text gives an invalid colour, hence one plain roll.
        const QColor against = colorFromText(settings.wire_color, QColor());
        settings.face_color = colorText(rollColor(ColorFamily::Face, against));
    }
    if (settings.wire_color_rolled) {
        const QColor against = colorFromText(settings.face_color, QColor());
        settings.wire_color = colorText(rollColor(ColorFamily::Wire, against));
    }
}

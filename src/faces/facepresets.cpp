/*
 * Defines the fixed list of named clock looks and applies one of them to a clock's settings. Each
 * preset is a ClockSettings built by a helper. iconFamily is the shared base of the gradient-dial
 * presets, and smokedGlass is the base of spiral. applyPreset copies only the look fields over the
 * current clock. When the resulting face is a kaleidoscope reference, it also draws a random seed
 * and rolls whichever of the face and wire colours is marked rolled, each against the other.
 * iconSettings prefers a saved "icon" clock file and otherwise falls back to the Gradient preset.
 */
#include "faces/facepresets.h"

#include "config/paths.h"
#include "settings/clocksettingsfile.h"
#include "settings/colorroll.h"
#include "settings/colortext.h"
#include "settings/facereference.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Prepends kBuiltinPrefix to the name to form a built-in face reference, so builtin("icon") is the
// prefix followed by "icon".
QString builtin(const char *name)
{
    return QLatin1String(kBuiltinPrefix) + QLatin1String(name);
}

// The gradient dial with light hands and marks, in its own three colours.
ClockSettings iconFamily(const char *face, const char *wire, const char *second)
{
    ClockSettings s;
    s.face_svg = builtin("icon");
    s.face_default = false;
    // Hour and minute hands share one colour here, and minute_same_as_hour records that they are
    // linked.
    s.hour_color = s.minute_color = QStringLiteral("#f0f0f0");
    s.minute_same_as_hour = true;
    s.hour_mark_color = s.minute_mark_color = QStringLiteral("#f0f0f0");
    s.face_color = QLatin1String(face);
    s.wire_color = QLatin1String(wire);
    s.second_color = QLatin1String(second);
    return s;
}

ClockSettings smokedGlass()
{
    // Starts from the same three colours as the Onyx entry, then adds transparency on top.
    ClockSettings s = iconFamily("#000000", "#c4c4c4", "#ff6666");
    // Face and rim are synced, and both get the same opacity of 26.
    s.sync_face_wire = true;
    s.face_opacity = s.wire_opacity = 26;
    s.hand_opacity = s.mark_opacity = 54;
    return s;
}

ClockSettings silver()
{
    ClockSettings s;
    s.face_svg = builtin("silver");
    s.face_default = false;
    s.face_color = QString::fromLatin1(kWhite);
    s.wire_color = QString::fromLatin1(kBlack);
    s.hour_color = s.minute_color = QString::fromLatin1(kBlack);
    s.minute_same_as_hour = true;
    s.hour_mark_color = s.minute_mark_color = QString::fromLatin1(kWhite);
    s.second_color = QStringLiteral("#ff6666");
    return s;
}

ClockSettings honeycomb()
{
    ClockSettings s;
    s.face_svg = builtin("honeycomb");
    s.face_default = false;
    s.face_color = QStringLiteral("#ffc94d");
    s.wire_color = QString::fromLatin1(kBlack);
    s.hour_color = QStringLiteral("#8f4300");
    s.minute_color = QStringLiteral("#ffc28c");
    s.minute_same_as_hour = false;
    s.hour_mark_color = QString::fromLatin1(kWhite);
    s.minute_mark_color = QStringLiteral("#9f9f9f");
    s.second_color = QStringLiteral("#ffec8c");
    return s;
}

ClockSettings kaleidoscope()
{
    ClockSettings s;
    // The seed 1 never reaches a clock through applyPreset, because it replaces any kaleidoscope
    // seed with a random one on each click.
    s.face_svg = kaleidoscopeReference(1);
    s.face_default = false;
    s.face_recolor = false;
    s.face_color = QStringLiteral("#3aa0d8");
    s.wire_color = QStringLiteral("#0b0d14");
    // Both colours are marked rolled, so applyPreset picks fresh face and wire colours unless the
    // dialog already shows a kaleidoscope.
    s.face_color_rolled = s.wire_color_rolled = true;
    s.hour_color = s.minute_color = QString::fromLatin1(kWhite);
    s.minute_same_as_hour = true;
    s.second_color = QString::fromLatin1(kWhite);
    s.mark_scale = 0;
    s.minute_mark_scale = 0;
    return s;
}

ClockSettings clearGlass()
{
    // Keeps the default ClockSettings face reference. With face_opacity 0 the dial fill is
    // invisible, while the rim stays at opacity 63.
    ClockSettings s;
    s.face_color = QString::fromLatin1(kWhite);
    s.wire_color = QStringLiteral("#dfdfdf");
    s.face_opacity = 0;
    s.wire_opacity = 63;
    s.hour_color = QStringLiteral("#808080");
    s.minute_color = QStringLiteral("#dfdfdf");
    s.hour_mark_color = QStringLiteral("#404040");
    s.second_color = QString::fromLatin1(kWhite);
    s.mark_scale = 167;
    s.mark_position = 101;
    s.minute_mark_scale = 0;
    s.hand_opacity = s.mark_opacity = 73;
    return s;
}

ClockSettings spiral()
{
    // Inherits smoked glass's colours and opacities, swaps in the spiral face and hides the second
    // hand.
    ClockSettings s = smokedGlass();
    s.face_svg = builtin("spiral");
    s.mark_scale = 0;
    s.mark_position = 104;
    s.minute_mark_scale = 0;
    s.hour_mark_color = QStringLiteral("#dfdfdf");
    s.show_second = false;
    return s;
}

// Entries appear in the order listed. builtinIconSettings finds "Gradient" by name, so renaming
// that entry makes it fall back to the first entry, Classic. Classic is a default-constructed
// ClockSettings.
QList<FacePreset> buildPresets()
{
    return {
        {QStringLiteral("Classic"),
         QStringLiteral("The built-in face with the default hands and colours"), ClockSettings()},
        {QStringLiteral("Gradient"),
         QStringLiteral("The app icon's dial, with its own line colours"),
         iconFamily("#00008b", "#b0c4de", "#ffd166")},
        {QStringLiteral("Ember"),
         QStringLiteral("The gradient dial with its blues swapped to reds"),
         iconFamily("#8b0000", "#dec4b0", "#66d1ff")},
        {QStringLiteral("Emerald"),
         QStringLiteral("The gradient dial with its blues swapped to greens"),
         iconFamily("#006400", "#b0dec4", "#d166ff")},
        {QStringLiteral("Onyx"), QStringLiteral("The gradient dial in black and silver"),
         iconFamily("#000000", "#c4c4c4", "#ff6666")},
        {QStringLiteral("Silver"),
         QStringLiteral("A brushed silver dial with a black rim and black hands"), silver()},
        {QStringLiteral("Honeycomb"),
         QStringLiteral("A honeycomb in wax and honey, with hands in amber and cream"),
         honeycomb()},
        {QStringLiteral("Kaleidoscope"),
         QStringLiteral("A random coloured kaleidoscope; click again for another"), kaleidoscope()},
        {QStringLiteral("Smoked glass"),
         QStringLiteral("The Onyx dial behind dark glass, with the desktop showing through"),
         smokedGlass()},
        {QStringLiteral("Clear glass"),
         QStringLiteral("No dial at all: hands and heavy marks over the desktop"), clearGlass()},
        {QStringLiteral("Spiral"),
         QStringLiteral("The smoked glass dial as a spiral, with the desktop showing through"),
         spiral()},
    };
}

// The fields that make a clock's look; everything else belongs to the clock.
void copyLook(ClockSettings &to, const ClockSettings &from)
{
    // Only the fields copied here change when a preset is applied. A new look field added to
    // ClockSettings keeps the clock's own value unless it is also copied here.
    to.hand_scale = from.hand_scale;
    to.mark_scale = from.mark_scale;
    to.mark_position = from.mark_position;
    to.minute_mark_scale = from.minute_mark_scale;
    to.quarter_marks_only = from.quarter_marks_only;
    to.face_svg = from.face_svg;
    to.face_default = from.face_default;
    to.second_color = from.second_color;
    to.show_second = from.show_second;
    to.hour_color = from.hour_color;
    to.minute_color = from.minute_color;
    to.minute_same_as_hour = from.minute_same_as_hour;
    to.face_recolor = from.face_recolor;
    to.face_regen = from.face_regen;
    to.face_color = from.face_color;
    to.wire_color = from.wire_color;
    to.face_color_rolled = from.face_color_rolled;
    to.wire_color_rolled = from.wire_color_rolled;
    to.hour_mark_color = from.hour_mark_color;
    to.minute_mark_color = from.minute_mark_color;
    to.face_opacity = from.face_opacity;
    to.wire_opacity = from.wire_opacity;
    to.sync_face_wire = from.sync_face_wire;
    to.hand_opacity = from.hand_opacity;
    to.mark_opacity = from.mark_opacity;
    to.sync_hands_marks = from.sync_hands_marks;
    to.center = from.center;
}

// An unparsable colour text is no constraint on a roll.
QColor rollAgainst(const QString &text)
{
    // colorFromText's fallback is an invalid QColor, so wire or face text that does not parse
    // reaches rollColor as an invalid colour.
    return colorFromText(text, QColor());
}

} // namespace

const QList<FacePreset> &facePresets()
{
    // A function-local static, built once on first call; C++ makes that initialisation
    // thread-safe. The returned reference stays valid for the rest of the program.
    static const QList<FacePreset> presets = buildPresets();
    return presets;
}

ClockSettings applyPreset(const ClockSettings &current, const FacePreset &preset,
                          const PresetDialogState &dialog)
{
    // Read from the dialog before anything changes, because it decides whether the dialog's colour
    // choices override the preset's.
    const bool kaleidoscopeShown = isKaleidoscopeReference(dialog.shownFace);

    // Starting from `current` keeps every non-look field of the clock; copyLook then overwrites
    // the look.
    ClockSettings result = current;
    copyLook(result, preset.settings);
    // Presets whose face is not a kaleidoscope return here with just the copied look.
    if (!isKaleidoscopeReference(result.face_svg))
        return result;

    // Every click on a kaleidoscope gives a new one.
    result.face_svg = kaleidoscopeReference(QRandomGenerator::global()->generate64());
    // On a repeat click the dialog's roll flags and colours replace the preset's. The user's
    // choices are kept, and only the seed and any rolled colour change.
    if (kaleidoscopeShown) {
        result.face_color_rolled = dialog.faceColorRolled;
        result.wire_color_rolled = dialog.wireColorRolled;
        result.face_color = dialog.faceColor;
        result.wire_color = dialog.wireColor;
    }
    // Order matters: the face is rolled against the old wire colour, then the wire against the new
    // face colour. When both are rolled, the second roll sees the first roll's result.
    if (result.face_color_rolled)
        result.face_color = colorText(rollColor(ColorFamily::Face, rollAgainst(result.wire_color)));
    if (result.wire_color_rolled)
        result.wire_color = colorText(rollColor(ColorFamily::Wire, rollAgainst(result.face_color)));
    return result;
}

ClockSettings iconSettings()
{
    // The path of the "icon" clock's settings file.
    const QString path = entryPath(withCfgSuffix(QStringLiteral("icon")));
    // isFile is false both for a missing path and for a directory, so either case falls back to
    // the built-in look.
    if (QFileInfo(path).isFile())
        return loadClockSettings(path);
    return builtinIconSettings();
}

ClockSettings builtinIconSettings()
{
    // Searched by name rather than by position in the list.
    const QList<FacePreset> &presets = facePresets();
    for (const FacePreset &preset : presets) {
        if (preset.name == QLatin1String("Gradient"))
            return preset.settings;
    }
    // The list is never empty, since buildPresets returns literal entries; this yields Classic.
    return presets.first().settings;
}

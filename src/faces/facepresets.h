#pragma once

#include "settings/clocksettings.h"

#include <QList>

struct FacePreset
{
    QString name;
    QString description;
    ClockSettings settings;
};

// The eleven presets, built on first use.
const QList<FacePreset> &facePresets();

// What the settings dialog shows when a preset is clicked; the kaleidoscope
// preset keeps these colour choices when a kaleidoscope is already shown.
struct PresetDialogState
{
    QString shownFace; // the face reference the dialog currently shows
    bool faceColorRolled = false;
    bool wireColorRolled = false;
    QString faceColor;
    QString wireColor;
};

// `current` with the preset's look fields; a kaleidoscope preset also gets a
// new seed and rolled colours.
ClockSettings applyPreset(const ClockSettings &current, const FacePreset &preset,
                          const PresetDialogState &dialog);

// The look the program icon is drawn with: the "icon" clock's settings when
// that file exists, else builtinIconSettings().
ClockSettings iconSettings();
// The icon's own look, the "Gradient" preset: what the installed icons show.
ClockSettings builtinIconSettings();

#pragma once

#include "settings/clocksettings.h"

#include <span>
#include <variant>

class QWidget;

// One control of the settings dialog tied to one field of ClockSettings. The
// control's object name is the field's name, the key of the clock's file.
struct ControlBinding
{
    const char *name;
    std::variant<int ClockSettings::*, bool ClockSettings::*, QString ClockSettings::*> field;
    bool motion = false; // size and movement, which presets leave alone
};

// Sliders and spin boxes (int), check boxes (bool), colour buttons (colour
// text) and the time zone box (a zone id), in the order they are loaded: the
// mark sliders before the boxes, the "random" and sync boxes before the
// opacity sliders they couple.
std::span<const ControlBinding> controlBindings();

// The control under root that shows binding's field, or null.
QWidget *boundControl(const QWidget *root, const ControlBinding &binding);

// Shows every bound field of settings in its control; the motion fields only
// withMotion. Sliders move with their signals (so coupled controls follow);
// boxes, spin boxes and the zone box change silently; a colour text that
// does not parse leaves its button as it was.
void writeBoundControls(const QWidget *root, const ClockSettings &settings, bool withMotion);
// Copies every bound control's value into settings.
void readBoundControls(const QWidget *root, ClockSettings &settings);

// Copies from `from` onto `to` every field the settings dialog edits: the
// bound controls' fields and those it keeps itself (the face, its colour and
// spin, the minute hand's colour, the pivot). Whatever else a clock keeps
// (where it stands, always on top) is changed elsewhere and left alone.
void copyDialogFields(const ClockSettings &from, ClockSettings &to);

/*
 * Maps each control of the settings dialog to one ClockSettings field through a single table, and
 * moves values in both directions between the controls and a record. Each function walks the table
 * in array order and finds a control under root by the entry's name. It then dispatches first on
 * the field's type (int, bool or QString) and then on the control's class: sliders and spin boxes
 * for ints, checkable buttons for bools, and colour buttons or the time zone box for strings. A
 * control that is missing, or of an unexpected class, is skipped. copyDialogFields uses the same
 * table to copy fields from one record to another without any widgets.
 */
#include "dialogs/settingsbindings.h"

#include "color/colorbutton.h"
#include "dialogs/timezonebox.h"
#include "settings/colortext.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

using S = ClockSettings;

// All three table-driven functions visit these entries in this order. An entry whose third value
// is true is a motion field, and writeBoundControls skips it unless withMotion is set.
const ControlBinding kBindings[] = {
    {"size", &S::size, true},
    {"smooth_sweep", &S::smooth_sweep, true},
    {"reverse_time", &S::reverse_time, true},
    {"hand_scale", &S::hand_scale},
    {"mark_scale", &S::mark_scale},
    {"mark_position", &S::mark_position},
    {"minute_mark_scale", &S::minute_mark_scale},
    {"face_color_rolled", &S::face_color_rolled},
    {"wire_color_rolled", &S::wire_color_rolled},
    {"sync_face_wire", &S::sync_face_wire},
    {"sync_hands_marks", &S::sync_hands_marks},
    {"face_opacity", &S::face_opacity},
    {"wire_opacity", &S::wire_opacity},
    {"hand_opacity", &S::hand_opacity},
    {"mark_opacity", &S::mark_opacity},
    {"quarter_marks_only", &S::quarter_marks_only},
    {"minute_same_as_hour", &S::minute_same_as_hour},
    {"show_second", &S::show_second},
    {"face_regen", &S::face_regen},
    {"face_regen_minutes", &S::face_regen_minutes},
    {"second_color", &S::second_color},
    {"hour_color", &S::hour_color},
    {"wire_color", &S::wire_color},
    {"hour_mark_color", &S::hour_mark_color},
    {"minute_mark_color", &S::minute_mark_color},
    {"time_zone", &S::time_zone},
    {"zone_label", &S::zone_label},
};

// A slider is set with its signals live, so whatever is connected to its valueChanged follows. A
// spin box is blocked, so setting it emits nothing. A control of any other class is left
// unchanged.
void writeInt(QWidget *control, int value)
{
    if (auto *slider = qobject_cast<QAbstractSlider *>(control)) {
        slider->setValue(value);
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        const QSignalBlocker blocker(spin);
        spin->setValue(value);
    }
}

// For a control that is neither a slider nor a spin box this returns 0, which readBoundControls
// then stores in the int field.
int readInt(const QWidget *control)
{
    if (auto *slider = qobject_cast<const QAbstractSlider *>(control))
        return slider->value();
    if (auto *spin = qobject_cast<const QSpinBox *>(control))
        return spin->value();
    return 0;
}

} // namespace

std::span<const ControlBinding> controlBindings()
{
    return kBindings;
}

// findChild searches every level below root, not only direct children. It returns the first widget
// with the name, or null, so each name must be unique under root.
QWidget *boundControl(const QWidget *root, const ControlBinding &binding)
{
    return root->findChild<QWidget *>(QLatin1String(binding.name));
}

void writeBoundControls(const QWidget *root, const ClockSettings &settings, bool withMotion)
{
    for (const ControlBinding &binding : controlBindings()) {
        // Presets call with withMotion false, so size, smooth sweep and reverse time keep whatever
        // the dialog shows.
        if (binding.motion && !withMotion)
            continue;
        QWidget *control = boundControl(root, binding);
        if (!control)
            continue;
        // get_if matches only the alternative the variant holds, so exactly one branch runs per
        // binding.
        if (auto field = std::get_if<int S::*>(&binding.field)) {
            writeInt(control, settings.*(*field));
        } else if (auto field = std::get_if<bool S::*>(&binding.field)) {
            // The blocker keeps toggled from firing, so no coupling or live apply reacts to this
            // write. A bool bound to a non-button is skipped.
            if (auto *box = qobject_cast<QAbstractButton *>(control)) {
                const QSignalBlocker blocker(box);
                box->setChecked(settings.*(*field));
            }
        } else if (auto field = std::get_if<QString S::*>(&binding.field)) {
            // An invalid QColor is passed as the fallback for text that does not parse.
            if (auto *button = qobject_cast<ColorButton *>(control))
                button->setColor(colorFromText(settings.*(*field), QColor()));
            else if (auto *zones = qobject_cast<TimeZoneBox *>(control))
                zones->setZoneId(settings.*(*field));
        }
    }
}

void readBoundControls(const QWidget *root, ClockSettings &settings)
{
    for (const ControlBinding &binding : controlBindings()) {
        const QWidget *control = boundControl(root, binding);
        if (!control)
            continue;
        if (auto field = std::get_if<int S::*>(&binding.field)) {
            // Unlike the bool and string branches, an int field is always assigned, even when the
            // control is of neither int class.
            settings.*(*field) = readInt(control);
        } else if (auto field = std::get_if<bool S::*>(&binding.field)) {
            if (auto *box = qobject_cast<const QAbstractButton *>(control))
                settings.*(*field) = box->isChecked();
        } else if (auto field = std::get_if<QString S::*>(&binding.field)) {
            if (auto *button = qobject_cast<const ColorButton *>(control))
                settings.*(*field) = colorText(button->color());
            else if (auto *zones = qobject_cast<const TimeZoneBox *>(control))
                settings.*(*field) = zones->zoneId();
        }
    }
}

void copyDialogFields(const ClockSettings &from, ClockSettings &to)
{
    // The generic lambda is instantiated for each member-pointer type, so one assignment covers
    // int, bool and QString fields. The motion flag is ignored here, so motion fields are copied
    // too.
    for (const ControlBinding &binding : controlBindings())
        std::visit([&from, &to](auto field) { to.*field = from.*field; }, binding.field);
    // These fields have no bound control. Cancel restores fields only through this function, so a
    // field the dialog edits outside the table must be listed here as well.
    to.face_svg = from.face_svg;
    to.face_default = from.face_default;
    to.face_recolor = from.face_recolor;
    to.face_color = from.face_color;
    to.face_spin = from.face_spin;
    to.minute_color = from.minute_color;
    to.center = from.center;
}

/*
 * Converts one clock's settings between its JSON file and ClockSettings, and loads and saves that
 * file. Reading is forgiving: clockSettingsFromJson() first rewrites legacy keys in its own copy
 * of the object, then takes each field through readRanged(), readBool() or readString(), which
 * fall back to the shared defaults when a value is missing or of the wrong type. The per-display
 * placements go through readDisplays(), and clockSettingsToJson() writes the same shape back.
 * loadClockSettings() and saveClockSettings() add the file step, and the default clock reads a
 * legacy file while its own file is missing.
 */
#include "settings/clocksettingsfile.h"

#include "config/paths.h"
#include "settings/jsonfile.h"
#include "settings/timezones.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

// A JSON number truncated toward zero and kept within the 32-bit range.
int truncated(double value)
{
    // NaN gives 0 and anything out of range is clamped first: 1e12 gives INT_MAX and -3.7 gives
    // -3.
    if (std::isnan(value))
        return 0;
    value = std::clamp(value, double(std::numeric_limits<int>::min()),
                       double(std::numeric_limits<int>::max()));
    return int(std::trunc(value));
}

int readRanged(const QJsonObject &o, const char *key, int fallback, int lo, int hi)
{
    const QJsonValue v = o.value(QLatin1String(key));
    double d;
    // Numbers and numeric strings are both accepted: "42" reads as 42, while "abc", null or a bool
    // give the fallback.
    if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isString()) {
        bool ok = false;
        d = v.toString().toDouble(&ok);
        if (!ok)
            return fallback;
    } else {
        return fallback;
    }
    // An infinite or NaN value gives the fallback instead of being clamped to an end of the range.
    if (!std::isfinite(d))
        return fallback;
    // Clamped to [lo, hi], then rounded half away from zero: 250.4 with hi 200 gives 200, and 37.5
    // gives 38.
    d = std::round(std::clamp(d, double(lo), double(hi)));
    return int(d);
}

bool readBool(const QJsonObject &o, const char *key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isBool())
        return v.toBool();
    // Any nonzero number counts as true; strings give the fallback.
    if (v.isDouble())
        return v.toDouble() != 0;
    return fallback;
}

QString readString(const QJsonObject &o, const char *key, const QString &fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Anything but a string, numbers included, gives the fallback.
    return v.isString() ? v.toString() : fallback;
}

void renameKey(QJsonObject &o, const char *from, const char *to)
{
    const QLatin1String oldKey(from), newKey(to);
    // Only when the new key is absent: a file holding both keeps the new value, and the old key
    // stays behind in this copy.
    if (o.contains(oldKey) && !o.contains(newKey)) {
        o.insert(newKey, o.value(oldKey));
        o.remove(oldKey);
    }
}

std::optional<SavedPosition> readPosition(const QJsonObject &o)
{
    const QJsonValue x = o.value(QLatin1String("x"));
    const QJsonValue y = o.value(QLatin1String("y"));
    // Both coordinates must be numbers or there is no position; a stored size is raised to at
    // least 50 (20 gives 50), and a missing one is 0.
    if (!x.isDouble() || !y.isDouble())
        return std::nullopt;
    SavedPosition p;
    p.x = truncated(x.toDouble());
    p.y = truncated(y.toDouble());
    const QJsonValue size = o.value(QLatin1String("size"));
    p.size = size.isDouble() ? std::max(50, truncated(size.toDouble())) : 0;
    return p;
}

QMap<QString, SavedPosition> readPositions(const QJsonValue &value)
{
    QMap<QString, SavedPosition> map;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // Empty keys and non-object values are skipped.
        if (it.key().isEmpty() || !it.value().isObject())
            continue;
        if (const auto p = readPosition(it.value().toObject()))
            map.insert(it.key(), *p);
    }
    return map;
}

QMap<QString, DisplayPlacement> readDisplays(const QJsonValue &value)
{
    QMap<QString, DisplayPlacement> displays;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key().isEmpty() || !it.value().isObject())
            continue;
        const QJsonObject entry = it.value().toObject();
        DisplayPlacement placement;
        placement.position = readPosition(entry);
        placement.modes = readPositions(entry.value(QLatin1String("modes")));
        const QJsonObject layouts = entry.value(QLatin1String("layouts")).toObject();
        for (auto l = layouts.begin(); l != layouts.end(); ++l) {
            if (l.key().isEmpty() || !l.value().isObject())
                continue;
            const auto inner = readPositions(l.value());
            // A layout with no usable positions is not kept.
            if (!inner.isEmpty())
                placement.layouts.insert(l.key(), inner);
        }
        // A display with nothing usable is dropped, so the map holds no empty placements.
        if (placement.position || !placement.modes.isEmpty() || !placement.layouts.isEmpty())
            displays.insert(it.key(), placement);
    }
    return displays;
}

QJsonObject positionToJson(const SavedPosition &p)
{
    QJsonObject o {{QLatin1String("x"), p.x}, {QLatin1String("y"), p.y}};
    // Size 0 is left out, and readPosition() reads a missing size back as 0.
    if (p.size > 0)
        o.insert(QLatin1String("size"), p.size);
    return o;
}

QJsonObject positionsToJson(const QMap<QString, SavedPosition> &map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.key().isEmpty())
            o.insert(it.key(), positionToJson(it.value()));
    }
    return o;
}

QJsonObject displaysToJson(const QMap<QString, DisplayPlacement> &displays)
{
    QJsonObject o;
    for (auto it = displays.begin(); it != displays.end(); ++it) {
        if (it.key().isEmpty())
            continue;
        const DisplayPlacement &placement = it.value();
        QJsonObject entry;
        // The position sits directly on the display object, where readDisplays() looks for it with
        // readPosition(entry).
        if (placement.position) {
            entry.insert(QLatin1String("x"), placement.position->x);
            entry.insert(QLatin1String("y"), placement.position->y);
            if (placement.position->size > 0)
                entry.insert(QLatin1String("size"), placement.position->size);
        }
        const QJsonObject modes = positionsToJson(placement.modes);
        if (!modes.isEmpty())
            entry.insert(QLatin1String("modes"), modes);
        QJsonObject layouts;
        for (auto l = placement.layouts.begin(); l != placement.layouts.end(); ++l) {
            const QJsonObject inner = positionsToJson(l.value());
            if (!l.key().isEmpty() && !inner.isEmpty())
                layouts.insert(l.key(), inner);
        }
        if (!layouts.isEmpty())
            entry.insert(QLatin1String("layouts"), layouts);
        // Empty entries are not written; readDisplays() would drop them anyway.
        if (!entry.isEmpty())
            o.insert(it.key(), entry);
    }
    return o;
}

// The first legacy file that exists, for a default clock whose own file is missing.
QString legacySettingsPath()
{
    // The first existing path in the order legacySettingsPaths() gives wins; none gives an empty
    // text.
    const QStringList candidates = legacySettingsPaths();
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

// The clock keeps the id, so it comes back once the zone database has it,
// and tells local time meanwhile; each file and id is reported once.
void warnOfUnknownZone(const QString &id, const QString &file)
{
    // Lives for the whole process and gains one key for each new file and id pair.
    static QSet<QString> warned;
    // An empty id means local time, so there is nothing to report.
    if (id.isEmpty() || isKnownTimeZone(id))
        return;
    // File and id are joined by a newline into one key.
    const QString key = file + u'\n' + id;
    if (warned.contains(key))
        return;
    warned.insert(key);
    qWarning("WARNING: unknown time zone \"%s\" in %s; the clock shows local time",
             id.toLocal8Bit().constData(), file.toLocal8Bit().constData());
}

} // namespace

// o is taken by value, so the legacy renames below change only this copy.
ClockSettings clockSettingsFromJson(QJsonObject o)
{
    const ClockSettings &d = defaultClockSettings();
    ClockSettings s;

    // Legacy keys go first, so the reads below see only current names.
    renameKey(o, "ship_color", "face_color");
    renameKey(o, "ship_transparent", "face_transparent");
    // A file with only wire_color gives both mark colours that value; a mark colour already
    // present keeps its own.
    if (o.contains(QLatin1String("wire_color"))) {
        const QJsonValue wire = o.value(QLatin1String("wire_color"));
        for (const char *key : {"hour_mark_color", "minute_mark_color"}) {
            if (!o.contains(QLatin1String(key)))
                o.insert(QLatin1String(key), wire);
        }
    }

    // A number is truncated and a string is parsed as a base-10 integer; otherwise size stays 0.
    // For example 120.9 gives 120, "80" gives 80, and "80.5" fails toInt() and stays 0.
    const QJsonValue size = o.value(QLatin1String("size"));
    if (size.isDouble()) {
        s.size = truncated(size.toDouble());
    } else if (size.isString()) {
        bool ok = false;
        const int parsed = size.toString().toInt(&ok, 10);
        if (ok)
            s.size = parsed;
    }
    // Any nonzero size below 50, negatives included, becomes 50 (-10 gives 50), while 0 stays 0.
    if (s.size != 0 && s.size < 50)
        s.size = 50;

    s.hand_scale = readRanged(o, "hand_scale", d.hand_scale, 25, 200);
    s.mark_scale = readRanged(o, "mark_scale", d.mark_scale, 0, 200);
    s.mark_position = readRanged(o, "mark_position", d.mark_position, 0, 200);
    s.minute_mark_scale = readRanged(o, "minute_mark_scale", d.minute_mark_scale, 0, 200);

    // The single legacy opacity is the fallback for all four opacities: a file with only
    // "opacity": 40 gives 40 to each of them, and a file without it gives 100.
    const int legacyOpacity = readRanged(o, "opacity", 100, 0, 100);
    s.face_opacity = readRanged(o, "face_opacity", legacyOpacity, 0, 100);
    s.wire_opacity = readRanged(o, "wire_opacity", legacyOpacity, 0, 100);
    s.hand_opacity = readRanged(o, "hand_opacity", legacyOpacity, 0, 100);
    s.mark_opacity = readRanged(o, "mark_opacity", legacyOpacity, 0, 100);
    // face_transparent, possibly renamed from its legacy key above, sets the face opacity to 0
    // only when no face_opacity is stored.
    if (!o.contains(QLatin1String("face_opacity")) && readBool(o, "face_transparent", false))
        s.face_opacity = 0;
    s.sync_face_wire = readBool(o, "sync_face_wire", d.sync_face_wire);
    s.sync_hands_marks = readBool(o, "sync_hands_marks", d.sync_hands_marks);
    // A synced pair overrides the stored value: wire follows face, and marks follow hands.
    if (s.sync_face_wire)
        s.wire_opacity = s.face_opacity;
    if (s.sync_hands_marks)
        s.mark_opacity = s.hand_opacity;

    s.quarter_marks_only = readBool(o, "quarter_marks_only", d.quarter_marks_only);
    s.always_on_top = readBool(o, "always_on_top", d.always_on_top);
    s.face_default = readBool(o, "face_default", d.face_default);
    s.minute_same_as_hour = readBool(o, "minute_same_as_hour", d.minute_same_as_hour);
    const bool smoothMinute = readBool(o, "smooth_minute", d.smooth_sweep);
    // The legacy smooth_minute key is the fallback for smooth_sweep.
    s.smooth_sweep = readBool(o, "smooth_sweep", smoothMinute);
    s.reverse_time = readBool(o, "reverse_time", d.reverse_time);
    s.face_spin = readRanged(o, "face_spin", d.face_spin, -100, 100);
    s.face_recolor = readBool(o, "face_recolor", d.face_recolor);
    s.face_regen = readBool(o, "face_regen", d.face_regen);
    s.face_regen_minutes = readRanged(o, "face_regen_minutes", d.face_regen_minutes, 1, 999);

    s.face_svg = readString(o, "face_svg", d.face_svg);
    s.second_color = readString(o, "second_color", d.second_color);
    s.show_second = readBool(o, "show_second", d.show_second);
    s.hour_color = readString(o, "hour_color", d.hour_color);
    s.minute_color = readString(o, "minute_color", d.minute_color);
    s.face_color = readString(o, "face_color", d.face_color);
    s.wire_color = readString(o, "wire_color", d.wire_color);
    s.face_color_rolled = readBool(o, "face_color_rolled", d.face_color_rolled);
    s.wire_color_rolled = readBool(o, "wire_color_rolled", d.wire_color_rolled);
    s.hour_mark_color = readString(o, "hour_mark_color", d.hour_mark_color);
    s.minute_mark_color = readString(o, "minute_mark_color", d.minute_mark_color);
    // An unknown zone id is kept as read; loadClockSettings() only warns about it.
    s.time_zone = readString(o, "time_zone", d.time_zone);
    s.zone_label = readBool(o, "zone_label", d.zone_label);

    const QJsonArray center = o.value(QLatin1String("center")).toArray();
    // Needs two numbers, each finite and within [0, 1]; for example [0.5, 1.2] gives no center.
    if (center.size() >= 2 && center.at(0).isDouble() && center.at(1).isDouble()) {
        const double cx = center.at(0).toDouble();
        const double cy = center.at(1).toDouble();
        const auto inUnit = [](double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0; };
        if (inUnit(cx) && inUnit(cy))
            s.center = QPointF(cx, cy);
    }
    const QJsonValue x = o.value(QLatin1String("x"));
    if (x.isDouble())
        s.x = truncated(x.toDouble());
    const QJsonValue y = o.value(QLatin1String("y"));
    if (y.isDouble())
        s.y = truncated(y.toDouble());

    s.displays = readDisplays(o.value(QLatin1String("displays")));
    const QJsonObject layoutScreen = o.value(QLatin1String("layout_screen")).toObject();
    for (auto it = layoutScreen.begin(); it != layoutScreen.end(); ++it) {
        // Empty keys, empty screens and non-string values are dropped.
        if (!it.key().isEmpty() && it.value().isString() && !it.value().toString().isEmpty())
            s.layout_screen.insert(it.key(), it.value().toString());
    }
    s.last_display = readString(o, "last_display", QString());

    // Without an SVG the default face is forced, whatever face_default said.
    if (s.face_svg.isEmpty())
        s.face_default = true;
    return s;
}

QJsonObject clockSettingsToJson(const ClockSettings &s)
{
    QJsonObject o;
    const auto put = [&o](const char *key, const QJsonValue &value) {
        o.insert(QLatin1String(key), value);
    };
    put("size", s.size);
    put("hand_scale", s.hand_scale);
    put("mark_scale", s.mark_scale);
    put("mark_position", s.mark_position);
    put("minute_mark_scale", s.minute_mark_scale);
    put("face_opacity", s.face_opacity);
    put("wire_opacity", s.wire_opacity);
    put("sync_face_wire", s.sync_face_wire);
    put("hand_opacity", s.hand_opacity);
    put("mark_opacity", s.mark_opacity);
    put("sync_hands_marks", s.sync_hands_marks);
    put("quarter_marks_only", s.quarter_marks_only);
    put("always_on_top", s.always_on_top);
    put("face_svg", s.face_svg);
    put("face_default", s.face_default);
    put("second_color", s.second_color);
    put("show_second", s.show_second);
    put("hour_color", s.hour_color);
    put("minute_color", s.minute_color);
    put("minute_same_as_hour", s.minute_same_as_hour);
    put("smooth_sweep", s.smooth_sweep);
    put("reverse_time", s.reverse_time);
    put("face_spin", s.face_spin);
    put("face_recolor", s.face_recolor);
    put("face_regen", s.face_regen);
    put("face_regen_minutes", s.face_regen_minutes);
    put("face_color", s.face_color);
    put("wire_color", s.wire_color);
    put("face_color_rolled", s.face_color_rolled);
    put("wire_color_rolled", s.wire_color_rolled);
    put("hour_mark_color", s.hour_mark_color);
    put("minute_mark_color", s.minute_mark_color);
    put("time_zone", s.time_zone);
    put("zone_label", s.zone_label);
    // Missing optionals are written as JSON null, which the reader treats as absent because
    // isDouble() and toArray() find nothing in it.
    put("center", s.center ? QJsonValue(QJsonArray {s.center->x(), s.center->y()}) : QJsonValue());
    put("x", s.x ? QJsonValue(*s.x) : QJsonValue());
    put("y", s.y ? QJsonValue(*s.y) : QJsonValue());
    // Always written, as an empty object when no display has anything stored.
    put("displays", displaysToJson(s.displays));
    QJsonObject layoutScreen;
    for (auto it = s.layout_screen.begin(); it != s.layout_screen.end(); ++it) {
        if (!it.key().isEmpty() && !it.value().isEmpty())
            layoutScreen.insert(it.key(), it.value());
    }
    put("layout_screen", layoutScreen);
    put("last_display", s.last_display);
    return o;
}

ClockSettings loadClockSettings(const QString &path)
{
    QString file = path.isEmpty() ? defaultConfigPath() : path;
    // The fallback applies only to the default clock while its own file is missing; the settings
    // then come from the legacy file, and saving writes them to the default path.
    if (file == defaultConfigPath() && !QFileInfo::exists(file)) {
        const QString legacy = legacySettingsPath();
        if (!legacy.isEmpty())
            file = legacy;
    }

    const auto object = readJsonObject(file);
    // A missing or unreadable file gives the built-in defaults, the same values as
    // defaultClockSettings().
    if (!object)
        return ClockSettings();
    ClockSettings settings = clockSettingsFromJson(*object);
    // Warned after parsing, with the file actually read, which may be the legacy one.
    warnOfUnknownZone(settings.time_zone, file);
    return settings;
}

void saveClockSettings(const ClockSettings &settings, const QString &path)
{
    // An empty path writes the default clock's file, the same file that loadClockSettings() reads
    // for it.
    writeJsonObject(path.isEmpty() ? defaultConfigPath() : path, clockSettingsToJson(settings));
}

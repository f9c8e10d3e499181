#pragma once

#include <QMap>
#include <QPointF>
#include <QString>

#include <optional>

// Colours every module shares.
inline constexpr char kDefaultSecondColor[] = "#8b0000";
inline constexpr char kDefaultHourColor[] = "#363d45";
inline constexpr char kBlack[] = "#000000";
inline constexpr char kWhite[] = "#ffffff";

// One stored window position; size 0 means none was stored.
struct SavedPosition
{
    int x = 0;
    int y = 0;
    int size = 0;

    friend bool operator==(const SavedPosition &, const SavedPosition &) = default;
};

// What one clock remembers for one display.
struct DisplayPlacement
{
    std::optional<SavedPosition> position;
    QMap<QString, SavedPosition> modes;
    QMap<QString, QMap<QString, SavedPosition>> layouts;

    friend bool operator==(const DisplayPlacement &, const DisplayPlacement &) = default;
};

// Everything one clock remembers. Field names are the keys of its file.
struct ClockSettings
{
    int size = 0;
    int hand_scale = 100;
    int mark_scale = 100;
    int mark_position = 100;
    int minute_mark_scale = 50;
    int face_opacity = 100;
    int wire_opacity = 100;
    bool sync_face_wire = false;
    int hand_opacity = 100;
    int mark_opacity = 100;
    bool sync_hands_marks = false;
    bool quarter_marks_only = false;
    bool always_on_top = true;
    QString face_svg;
    bool face_default = true;
    QString second_color = QString::fromLatin1(kDefaultSecondColor);
    bool show_second = true;
    QString hour_color = QString::fromLatin1(kDefaultHourColor);
    QString minute_color = QString::fromLatin1(kBlack);
    bool minute_same_as_hour = false;
    bool smooth_sweep = false;
    bool reverse_time = false;
    int face_spin = 0;
    bool face_recolor = true;
    bool face_regen = false;
    int face_regen_minutes = 2;
    QString face_color = QString::fromLatin1(kWhite);
    QString wire_color = QString::fromLatin1(kBlack);
    bool face_color_rolled = false;
    bool wire_color_rolled = false;
    QString hour_mark_color = QString::fromLatin1(kBlack);
    QString minute_mark_color = QString::fromLatin1(kBlack);
    QString time_zone; // an IANA zone id; empty for the system's local time
    bool zone_label = false; // the zone's city is written on the dial
    std::optional<QPointF> center;
    std::optional<int> x;
    std::optional<int> y;
    QMap<QString, DisplayPlacement> displays;
    QMap<QString, QString> layout_screen;
    QString last_display;

    friend bool operator==(const ClockSettings &, const ClockSettings &) = default;
};

// The one process-wide record of defaults; the file reader falls back to it.
const ClockSettings &defaultClockSettings();

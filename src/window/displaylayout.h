#pragma once

#include "settings/clocksettings.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QScreen;

// What placement needs to know of one attached display, so that
// arrangements of several displays can be described without hardware.
struct ScreenInfo
{
    QString manufacturer;
    QString model;
    QString serialNumber;
    QString name; // the system's name for the output, e.g. "DP-1"
    QRect geometry;
    QRect availableGeometry;
    qreal devicePixelRatio = 1.0;

    friend bool operator==(const ScreenInfo &, const ScreenInfo &) = default;
};

ScreenInfo screenInfo(const QScreen *screen);
QList<ScreenInfo> attachedScreens();

// Manufacturer, model and serial number, else the system name, else "display".
QString displayIdentity(const ScreenInfo &screen);
// The identity, with " @" and the system name when another attached
// screen has the same identity.
QString displayKey(const ScreenInfo &screen, const QList<ScreenInfo> &all);
// "1920x1080@100": geometry size and scale in percent.
QString modeKey(const ScreenInfo &screen);
// Every screen's key, mode and origin, sorted and joined with " | ".
QString layoutKey(const QList<ScreenInfo> &all);

std::optional<SavedPosition> choosePosition(const DisplayPlacement &placement,
                                            const QString &layout, const QString &mode);

// Records a clock of settings.size at windowPos on screen into settings;
// returns whether anything needs saving.
bool rememberPlacement(ClockSettings &settings, const ScreenInfo &screen,
                       const QList<ScreenInfo> &all, const QPoint &windowPos);

// Where a clock goes on a screen and the size it takes there.
struct Placement
{
    QPoint position;
    int size = 0;
};
// By memory when there is one for the screen, else the first free spot of
// the available area (freeSpot(), clear of the frames of the other clocks
// in `taken`); sizes larger than the screen are reduced to its height.
Placement placeOnScreen(const ClockSettings &settings, const ScreenInfo &screen,
                        const QList<ScreenInfo> &all, double aspect,
                        const QList<QRect> &taken = {});

// Keeps a widget of the given size inside area where it fits.
QPoint clampIntoArea(const QPoint &topLeft, const QSize &size, const QRect &area);

// The room left between clocks placed side by side.
inline constexpr int kClockSpacing = 12;

// Where a clock of `size` without a place of its own opens in area: the
// area's top-left corner when no frame of `taken` overlaps it there; else
// the first spot that is free, stepping by the clock's size plus
// kClockSpacing along the top of the area and then down, row by row; the
// corner again when every spot that fits is taken.
QPoint freeSpot(const QRect &area, const QSize &size, const QList<QRect> &taken);

// The top-left corner of a window that changes from `frame` to `size`
// about the same centre, kept inside area where it fits. Growing and
// shrinking back by the same amount returns to the same place.
QPoint resizedAboutCentre(const QRect &frame, const QSize &size, const QRect &area);

// The index in `all` of the screen a clock starts on: the one remembered for
// the layout, else the last display, else cursorScreen, else primaryScreen.
int initialScreenIndex(const ClockSettings &settings, const QList<ScreenInfo> &all,
                       int cursorScreen, int primaryScreen);

// The index of the screen whose display key is key, or -1.
int screenIndexForKey(const QList<ScreenInfo> &all, const QString &key);

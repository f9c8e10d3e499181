/*
 * Describes attached displays as ScreenInfo values, derives text keys from them, and uses those
 * keys to remember and restore where a clock stood. rememberPlacement writes a position into
 * settings.displays at three levels (per layout and mode, per mode, plain), and records the
 * display in layout_screen and last_display. placeOnScreen reads those levels back through
 * choosePosition, most specific first, and otherwise falls back to freeSpot. initialScreenIndex
 * uses the same stored keys to pick the screen a clock starts on. Keys are always built against
 * the full screen list, so that writing and reading agree.
 */
#include "window/displaylayout.h"

#include "window/dialgeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

ScreenInfo screenInfo(const QScreen *screen)
{
    ScreenInfo info;
    // A null screen yields a default ScreenInfo: empty strings and rectangles, and a ratio of 1.
    if (!screen)
        return info;
    info.manufacturer = screen->manufacturer();
    info.model = screen->model();
    info.serialNumber = screen->serialNumber();
    info.name = screen->name();
    info.geometry = screen->geometry();
    info.availableGeometry = screen->availableGeometry();
    info.devicePixelRatio = screen->devicePixelRatio();
    return info;
}

QList<ScreenInfo> attachedScreens()
{
    QList<ScreenInfo> all;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        all.append(screenInfo(screen));
    return all;
}

QString displayIdentity(const ScreenInfo &screen)
{
    QStringList parts;
    // Trimmed non-empty parts are joined with single spaces, and simplified() collapses inner
    // runs; " Acme ", "", "X1" give "Acme X1".
    for (const QString &part : {screen.manufacturer, screen.model, screen.serialNumber}) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    const QString identity = parts.join(u' ').simplified();
    if (!identity.isEmpty())
        return identity;
    const QString name = screen.name.trimmed();
    return name.isEmpty() ? QStringLiteral("display") : name;
}

QString displayKey(const ScreenInfo &screen, const QList<ScreenInfo> &all)
{
    const QString identity = displayIdentity(screen);
    const QString name = screen.name.trimmed();
    // The count includes this screen, so more than 1 means a twin: two "Acme X1" panels on DP-1
    // and DP-2 become "Acme X1 @DP-1" and "Acme X1 @DP-2". Without a name, both keep the bare
    // identity.
    const auto sameIdentity = std::count_if(all.begin(), all.end(), [&](const ScreenInfo &other) {
        return displayIdentity(other) == identity;
    });
    if (sameIdentity > 1 && !name.isEmpty())
        return identity + QStringLiteral(" @") + name;
    return identity;
}

QString modeKey(const ScreenInfo &screen)
{
    // The ratio is in percent, rounded; 1920x1080 at 1.25 gives "1920x1080@125".
    return QStringLiteral("%1x%2@%3")
        .arg(screen.geometry.width())
        .arg(screen.geometry.height())
        .arg(std::lround(screen.devicePixelRatio * 100.0));
}

QString layoutKey(const QList<ScreenInfo> &all)
{
    QStringList entries;
    for (const ScreenInfo &screen : all) {
        const QString key = displayKey(screen, all);
        if (key.isEmpty())
            continue;
        entries.append(QStringLiteral("%1 %2 %3,%4")
                           .arg(key, modeKey(screen))
                           .arg(screen.geometry.x())
                           .arg(screen.geometry.y()));
    }
    // Sorting makes the key independent of the order in which screens are listed; an entry reads
    // like "Acme X1 1920x1080@100 0,0".
    std::sort(entries.begin(), entries.end());
    return entries.join(QStringLiteral(" | "));
}

std::optional<SavedPosition> choosePosition(const DisplayPlacement &placement,
                                            const QString &layout, const QString &mode)
{
    // The exact layout-and-mode match wins, then the mode on any layout, then the plain position,
    // which may itself be empty.
    if (!layout.isEmpty() && !mode.isEmpty()) {
        const auto inner = placement.layouts.constFind(layout);
        if (inner != placement.layouts.cend()) {
            const auto found = inner->constFind(mode);
            if (found != inner->cend())
                return *found;
        }
    }
    if (!mode.isEmpty()) {
        const auto found = placement.modes.constFind(mode);
        if (found != placement.modes.cend())
            return *found;
    }
    return placement.position;
}

bool rememberPlacement(ClockSettings &settings, const ScreenInfo &screen,
                       const QList<ScreenInfo> &all, const QPoint &windowPos)
{
    const QString key = displayKey(screen, all);
    if (key.isEmpty())
        return false;
    // Stored relative to the available area's corner, so it survives the screen moving in the
    // desktop; a window at (2000, 50) on an area starting at (1920, 0) stores (80, 50).
    const SavedPosition pos {windowPos.x() - screen.availableGeometry.x(),
                             windowPos.y() - screen.availableGeometry.y(), settings.size};
    const QString layout = layoutKey(all);
    const QString mode = modeKey(screen);
    // operator[] creates an empty placement the first time a display key is seen.
    DisplayPlacement &placement = settings.displays[key];
    bool changed = false;

    if (!mode.isEmpty()) {
        const auto found = placement.modes.constFind(mode);
        if (found == placement.modes.cend() || *found != pos) {
            placement.modes.insert(mode, pos);
            changed = true;
        }
        if (!layout.isEmpty()) {
            QMap<QString, SavedPosition> &inner = placement.layouts[layout];
            const auto known = inner.constFind(mode);
            if (known == inner.cend() || *known != pos) {
                inner.insert(mode, pos);
                changed = true;
            }
        }
    }
    if (!placement.position || *placement.position != pos) {
        placement.position = pos;
        changed = true;
    }
    // It returns false only when no level changed, the layout already maps to this display, and it
    // was already the last display.
    const bool layoutMoved = !layout.isEmpty() && settings.layout_screen.value(layout) != key;
    if (layoutMoved)
        settings.layout_screen.insert(layout, key);
    else if (!changed && settings.last_display == key)
        return false;
    settings.last_display = key;
    return true;
}

QPoint clampIntoArea(const QPoint &topLeft, const QSize &size, const QRect &area)
{
    const auto clampAxis = [](int value, int extent, int start, int length) {
        // Example: an area starting at 0 with width 100 and a widget of 30 maps value 90 to 70. A
        // widget as large as the area or larger is pinned to the start.
        if (extent < length)
            return std::clamp(value, start, start + length - extent);
        return start;
    };
    return QPoint(clampAxis(topLeft.x(), size.width(), area.x(), area.width()),
                  clampAxis(topLeft.y(), size.height(), area.y(), area.height()));
}

QPoint freeSpot(const QRect &area, const QSize &size, const QList<QRect> &taken)
{
    const auto isFree = [&](const QPoint &at) {
        const QRect spot(at, size);
        return std::none_of(taken.begin(), taken.end(),
                            [&](const QRect &frame) { return frame.intersects(spot); });
    };
    // The max with 1 keeps a step above zero for an empty size, so the loops always advance.
    const int stepX = std::max(size.width(), 1) + kClockSpacing;
    const int stepY = std::max(size.height(), 1) + kClockSpacing;
    // 64-bit sums: an area near the limits of int must not wrap.
    const qint64 right = qint64(area.x()) + area.width();
    const qint64 bottom = qint64(area.y()) + area.height();
    // The first row and column are tried even when the clock does not fit. Example: with width
    // 1000 and a clock of 200, x takes 0, 212, 424 and 636, because 848 + 200 passes 1000.
    for (qint64 y = area.y(); y == area.y() || y + size.height() <= bottom; y += stepY) {
        for (qint64 x = area.x(); x == area.x() || x + size.width() <= right; x += stepX) {
            if (isFree(QPoint(int(x), int(y))))
                return QPoint(int(x), int(y));
        }
    }
    return area.topLeft();
}

QPoint resizedAboutCentre(const QRect &frame, const QSize &size, const QRect &area)
{
    // Halves round towards zero, so growing by d and shrinking by d again
    // moves by the same amount both ways.
    const QPoint topLeft(frame.x() + (frame.width() - size.width()) / 2,
                         frame.y() + (frame.height() - size.height()) / 2);
    return clampIntoArea(topLeft, size, area);
}

Placement placeOnScreen(const ClockSettings &settings, const ScreenInfo &screen,
                        const QList<ScreenInfo> &all, double aspect, const QList<QRect> &taken)
{
    // Screens below 50 pixels high still allow sizes up to 50.
    const int screenHeight = std::max(screen.geometry.height(), 50);
    const QRect area = screen.availableGeometry;
    Placement placement {area.topLeft(), settings.size};

    const auto memory = settings.displays.constFind(displayKey(screen, all));
    if (memory != settings.displays.cend()) {
        if (const auto p = choosePosition(*memory, layoutKey(all), modeKey(screen))) {
            // A remembered size that is not positive keeps settings.size as it is.
            if (p->size > 0)
                placement.size = std::min(p->size, screenHeight);
            // The stored offset is added back to this screen's area, then clamped using the widget
            // size the dial will have.
            placement.position = clampIntoArea(area.topLeft() + QPoint(p->x, p->y),
                                               dialSize(placement.size, aspect), area);
            return placement;
        }
    }
    if (settings.size > screenHeight)
        placement.size = screenHeight;
    placement.position = freeSpot(area, dialSize(placement.size, aspect), taken);
    return placement;
}

int screenIndexForKey(const QList<ScreenInfo> &all, const QString &key)
{
    if (key.isEmpty())
        return -1;
    for (int i = 0; i < all.size(); ++i) {
        // Keys are derived against the whole list so that twin-display suffixes match the ones
        // rememberPlacement stored.
        if (displayKey(all.at(i), all) == key)
            return i;
    }
    return -1;
}

int initialScreenIndex(const ClockSettings &settings, const QList<ScreenInfo> &all,
                       int cursorScreen, int primaryScreen)
{
    // An unknown layout gives an empty key, which yields -1. The result is still -1 when both
    // fallback indices are negative.
    int index = screenIndexForKey(all, settings.layout_screen.value(layoutKey(all)));
    if (index < 0 && !settings.last_display.isEmpty())
        index = screenIndexForKey(all, settings.last_display);
    if (index < 0)
        index = cursorScreen;
    if (index < 0)
        index = primaryScreen;
    return index;
}

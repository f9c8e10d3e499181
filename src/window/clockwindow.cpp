/*
 * Builds and runs one desktop clock window. The constructor loads the clock's settings file, its
 * face and its time zone, then makes the timers that drive it: ticks for the hands, a delayed
 * save, a delayed layer rebuild, face regeneration, the hover bubble and display settling. Changes
 * of settings go through applySettings, which compares the old and new record and redoes only the
 * work that the changed fields need. Saving is separate: it happens at once through saveNow, or
 * half a second after the last scheduleSave. The free functions give the sizes, periods, title and
 * reset record that the window uses.
 */
#include "window/clockwindow.h"

#include "config/paths.h"
#include "drawing/clockpicture.h"
#include "drawing/zonelabel.h"
#include "settings/clocksettingsfile.h"
#include "settings/colorroll.h"
#include "settings/facereference.h"
#include "window/clockwindowaccessible.h"
#include "window/clockwindowhost.h"
#include "window/displaylayout.h"
#include "window/showingdesktop.h"
#include "window/windowmanagerhints.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTime>
#include <QTimer>

#include <cmath>

// Example: a 1080-pixel screen gives lround(72) = 72. A 600-pixel screen gives 40, which is raised
// to 50. A 30-pixel screen gives 50, because both bounds are raised to at least 50.
int defaultClockSize(int screenHeight)
{
    if (screenHeight <= 0)
        return 100;
    const int height = std::max(screenHeight, 50);
    const int fifteenth = std::max(int(std::lround(screenHeight / 15.0)), 50);
    return std::min(height, fifteenth);
}

int framePeriodMs(qreal refreshRate)
{
    // The negated test also sends a NaN rate here. Examples: 60 Hz gives lround(16.67) = 17 ms,
    // 144 Hz gives 6.94 rounded to 7, 240 Hz gives 4 raised to 7, and 20 Hz gives 50 lowered to
    // 33.
    if (!(refreshRate > 1.0))
        return 17;
    return std::clamp(int(std::lround(1000.0 / refreshRate)), 7, 33);
}

QString clockWindowTitle(const QString &configPath, const QString &displayName)
{
    // The default clock keeps the program's name only while it still has the default clock name;
    // once renamed, its own name becomes the title.
    if (displayName.isEmpty()
        || (isDefaultConfig(configPath) && displayName == QLatin1String(kDefaultClockName)))
        return QStringLiteral("horalo");
    return displayName;
}

ClockSettings resetLook(const ClockSettings &settings)
{
    // Starts from a default-constructed record and copies back only the fields that are kept.
    ClockSettings reset;
    reset.face_regen_minutes = settings.face_regen_minutes;
    // A world clock stays in its city; only its look starts over.
    reset.time_zone = settings.time_zone;
    reset.x = settings.x;
    reset.y = settings.y;
    reset.displays = settings.displays;
    reset.layout_screen = settings.layout_screen;
    reset.last_display = settings.last_display;
    return reset;
}

int regenIntervalMs(int minutes)
{
    // Minutes are clamped to 1..999 before the multiplication. So 0 or a negative count gives one
    // minute (60000 ms), and the largest, 999, gives 59940000 ms, which stays within int range.
    return std::clamp(minutes, 1, 999) * 60000;
}

namespace {

// The host of a clock the program has not given one.
ClockWindowHost *bareHost()
{
    // One function-local host serves every clock that was created without a host.
    static ClockWindowHost host;
    return &host;
}

} // namespace

// An empty path means the default clock file, and a null host means the shared bare host, so
// m_host is never null after construction.
ClockWindow::ClockWindow(const QString &configPath, ClockWindowHost *host)
    : m_configPath(configPath.isEmpty() ? defaultConfigPath() : configPath)
    , m_host(host ? host : bareHost())
{
    m_settings = loadClockSettings(m_configPath);
    m_clockTime.setZone(m_settings.time_zone);
    m_zoneLabel = zoneLabelText(m_settings);
    installClockWindowAccessibility();
    refreshTitle();
    setWindowIcon(QIcon(QPixmap::fromImage(iconImage(256))));

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    keepWindowManagerHints(this);
    keepThroughShowingDesktop(this);
    applyAlwaysOnTop();

    m_tipTimer = new QTimer(this);
    m_tipTimer->setSingleShot(true);
    connect(m_tipTimer, &QTimer::timeout, this, &ClockWindow::onTipTimeout);

    // The face must be loaded before fixDialSize and rebuildLayers, because both read its aspect.
    loadFaceFromSettings();

    // A stored size below 1 is replaced by the default for the starting screen; any size is then
    // capped at maxClockSize.
    if (m_settings.size < 1) {
        const QScreen *screen = initialScreen();
        m_settings.size = defaultClockSize(screen ? screen->geometry().height() : 0);
    }
    m_settings.size = std::min(m_settings.size, maxClockSize());
    fixDialSize();
    rebuildLayers();
    createMenu();

    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, &ClockWindow::saveNow);

    m_rebuildTimer = new QTimer(this);
    m_rebuildTimer->setSingleShot(true);
    m_rebuildTimer->setInterval(kRebuildDelayMs);
    connect(m_rebuildTimer, &QTimer::timeout, this, &ClockWindow::onRebuildTimeout);

    // The tick timer starts at once with the interval that updateTickInterval picked: the frame
    // period for a sweeping or spinning face, otherwise the 200 ms poll.
    m_tickTimer = new QTimer(this);
    connect(m_tickTimer, &QTimer::timeout, this, &ClockWindow::onTick);
    updateTickInterval();
    m_tickTimer->start();

    m_regenTimer = new QTimer(this);
    connect(m_regenTimer, &QTimer::timeout, this, &ClockWindow::regenerateFace);
    // regenerateFace goes through applySettings and scheduleSave, which use the rebuild, save and
    // tick timers and the always-on-top action, so it runs only after all of them exist.
    if (m_settings.face_regen)
        regenerateFace();
    setUpRegenTimer();

    m_displayTimer = new QTimer(this);
    m_displayTimer->setSingleShot(true);
    m_displayTimer->setInterval(kDisplaySettleMs);
    connect(m_displayTimer, &QTimer::timeout, this, &ClockWindow::settleDisplays);
    // A screen appearing or going away makes the clock watch the screens again and then react to
    // the change.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] {
        watchScreens();
        onDisplayChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] {
        watchScreens();
        onDisplayChanged();
    });
    watchScreens();
}

ClockWindow::~ClockWindow() = default;

void ClockWindow::loadFaceFromSettings()
{
    m_face = loadFace(faceInputs(m_settings));
}

void ClockWindow::applySettings(const ClockSettings &next)
{
    // The old record is kept so that each field group below can be compared after m_settings is
    // replaced.
    const ClockSettings old = m_settings;

    // For a kaleidoscope reference the face also depends on further fields. So when the default
    // flag and the face path are unchanged, the full face inputs of both records are compared.
    bool faceChanged = old.face_default != next.face_default || old.face_svg != next.face_svg;
    if (!faceChanged && !next.face_default && isKaleidoscopeReference(next.face_svg))
        faceChanged = !(faceInputs(old) == faceInputs(next));
    const bool layersChanged = old.wire_color != next.wire_color
        || old.face_color != next.face_color || old.face_opacity != next.face_opacity
        || old.wire_opacity != next.wire_opacity || old.face_recolor != next.face_recolor;
    const bool sizeChanged = old.size != next.size;
    const bool topChanged = old.always_on_top != next.always_on_top;
    const bool regenChanged =
        old.face_regen != next.face_regen || old.face_regen_minutes != next.face_regen_minutes;
    // Only the switch between spinning and not spinning affects the tick rate, so spin is compared
    // as zero or non-zero; a change from 3 to 5 does not retime the timer.
    const bool tickChanged =
        old.smooth_sweep != next.smooth_sweep || (old.face_spin == 0) != (next.face_spin == 0);
    const bool zoneChanged = old.time_zone != next.time_zone;

    // m_settings must hold the new record before the helpers below run, because they read it
    // rather than next.
    m_settings = next;
    if (zoneChanged) {
        m_clockTime.setZone(m_settings.time_zone);
        // Forgetting the last second makes the next tick redraw the hands in the new zone, even
        // when the second number is the same.
        m_lastSecond = -1;
    }
    if (zoneChanged || old.zone_label != next.zone_label)
        m_zoneLabel = zoneLabelText(m_settings);

    if (regenChanged)
        setUpRegenTimer();
    if (topChanged) {
        applyAlwaysOnTop();
        // Blocking signals lets the menu check follow the setting without emitting toggled for a
        // change that has already been made.
        const QSignalBlocker blocker(m_alwaysOnTopAction);
        m_alwaysOnTopAction->setChecked(m_settings.always_on_top);
    }
    if (tickChanged)
        updateTickInterval();
    // The face loads before any resize, because the dial size depends on its aspect.
    if (faceChanged)
        loadFaceFromSettings();
    // A new face or new colours rebuild the layers at once and cancel a pending delayed rebuild. A
    // size change alone resizes now and rebuilds kRebuildDelayMs after the last change, so a run
    // of wheel steps costs only one rebuild.
    if (faceChanged || layersChanged) {
        m_rebuildTimer->stop();
        resizeAboutCentre();
        rebuildLayers();
        if (sizeChanged)
            rememberPlacement();
    } else if (sizeChanged) {
        resizeAboutCentre();
        m_rebuildTimer->start();
        rememberPlacement();
    }
    updateHitMask();
    update();
}

void ClockWindow::setConfigPath(const QString &path)
{
    // An empty path, or the same path, changes nothing and emits nothing.
    if (path.isEmpty() || path == m_configPath)
        return;
    m_configPath = path;
    refreshTitle();
}

void ClockWindow::refreshTitle()
{
    // renamed is emitted on every call, even when the name is unchanged.
    const QString name = m_host->clockName(m_configPath);
    setWindowTitle(clockWindowTitle(m_configPath, name));
    // A screen reader names the clock as the list of clocks does.
    setAccessibleName(name);
    emit renamed();
}

void ClockWindow::setAlwaysOnTop(bool on)
{
    if (m_settings.always_on_top == on)
        return;
    m_settings.always_on_top = on;
    applyAlwaysOnTop();
    const QSignalBlocker blocker(m_alwaysOnTopAction);
    m_alwaysOnTopAction->setChecked(on);
    scheduleSave();
}

void ClockWindow::saveNow()
{
    // A pending layer rebuild is left to run: saving does not change the
    // picture, and stopping it would keep the layers at the old size.
    m_saveTimer->stop();
    // The save timer is stopped just above, so a save scheduled earlier does not write the same
    // record a second time.
    saveClockSettings(m_settings, m_configPath);
}

void ClockWindow::scheduleSave()
{
    // Restarting a running single-shot timer pushes the save back. Changes less than kSaveDelayMs
    // (500 ms) apart therefore end in one write of the latest record.
    m_saveTimer->start();
}

int ClockWindow::maxClockSize() const
{
    // The screen under the frame's centre is used first, then the primary screen; with neither,
    // the cap is 500.
    QScreen *screen = QGuiApplication::screenAt(frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 500;
    return std::max(screen->geometry().height(), 50);
}

int ClockWindow::tickInterval() const
{
    return m_tickTimer->interval();
}

void ClockWindow::closeToHide()
{
    // closeEvent reports this flag through closed(), which tells the program to put the clock away
    // rather than close it for good.
    m_closingToHide = true;
    close();
}

bool ClockWindow::confirmReset()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("horalo"),
                    QStringLiteral("Reset this clock?"), QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    box.setObjectName(QStringLiteral("resetQuestion"));
    box.setInformativeText(QStringLiteral("Every setting goes back to its default."));
    // Cancel is the default button, so pressing Enter alone does not reset the clock.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

ClockSettings ClockWindow::defaultsRecord() const
{
    ClockSettings reset = resetLook(m_settings);
    // The default size comes from the window's own screen and is capped by maxClockSize; for
    // example, a 1080-pixel screen gives 72.
    const QScreen *screen = this->screen();
    reset.size =
        std::min(defaultClockSize(screen ? screen->geometry().height() : 0), maxClockSize());
    return reset;
}

void ClockWindow::resetToDefaults()
{
    // The dialog is closed first, so it does not keep hold of the look while the defaults go in.
    // The reset is then written at once rather than after the save delay.
    closeSettings();
    applySettings(defaultsRecord());
    saveNow();
}

void ClockWindow::regenerateFace()
{
    // The dialog's preview and its Cancel own the look while it is open.
    if (m_settingsDialog)
        return;
    // rerollAtStart changes the copy; applySettings shows it and scheduleSave stores it.
    ClockSettings next = m_settings;
    rerollAtStart(next);
    applySettings(next);
    scheduleSave();
}

void ClockWindow::setUpRegenTimer()
{
    if (!m_settings.face_regen) {
        m_regenTimer->stop();
        return;
    }
    const int interval = regenIntervalMs(m_settings.face_regen_minutes);
    // The timer restarts only when it is stopped or its period has changed, so an unrelated
    // settings change does not push back the next regeneration. Example: 15 minutes gives 900000
    // ms.
    if (!m_regenTimer->isActive() || m_regenTimer->interval() != interval)
        m_regenTimer->start(interval);
}

void ClockWindow::applyAlwaysOnTop()
{
    const bool current = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (current == m_settings.always_on_top)
        return;
    // Changing a widget's window flags hides it in Qt, so a visible clock is shown again and put
    // back where it stood.
    const bool wasVisible = isVisible();
    const QPoint position = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_settings.always_on_top);
    if (wasVisible) {
        show();
        move(position);
    }
}

bool ClockWindow::isSpinning() const
{
    // Spinning pauses while the pivot is being picked, so the face holds still under the cross
    // marker.
    return m_settings.face_spin != 0 && !m_pickingPivot;
}

int ClockWindow::framePeriod() const
{
    const QScreen *screen = windowScreen();
    // Without a screen the period is 17 ms, which is about 60 frames a second.
    return screen ? framePeriodMs(screen->refreshRate()) : 17;
}

void ClockWindow::updateTickInterval()
{
    // A sweeping second hand or a turning face needs a repaint every frame; otherwise the 200 ms
    // poll is enough to catch each new second.
    const int interval = m_settings.smooth_sweep || isSpinning() ? framePeriod() : kTickMs;
    if (interval != m_tickTimer->interval()) {
        // Frames need an even beat; the 200 ms poll may share wake-ups with
        // other coarse timers.
        m_tickTimer->setTimerType(interval == kTickMs ? Qt::CoarseTimer : Qt::PreciseTimer);
        m_tickTimer->setInterval(interval);
        // Resetting the last second makes the first tick at the new interval repaint, instead of
        // waiting for the second to change.
        m_lastSecond = -1;
    }
}

void ClockWindow::fixDialSize()
{
    setFixedSize(::dialSize(m_settings.size, m_face->aspect));
}

void ClockWindow::resizeAboutCentre()
{
    const QSize size = ::dialSize(m_settings.size, m_face->aspect);
    const QScreen *screen = isVisible() ? windowScreen() : nullptr;
    // When the size is unchanged or the clock is hidden, only the fixed size needs setting.
    if (size == this->size() || !screen) {
        // Not on screen yet: placing it decides where it goes.
        fixDialSize();
        return;
    }
    // The new top-left keeps the centre where it was, as far as the screen's available area
    // allows.
    const QPoint topLeft = resizedAboutCentre(geometry(), size, screen->availableGeometry());
    // One change of geometry, so the window system never shows the clock
    // at its new size in its old corner.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The size bounds from the previous fixed size were lifted just above, because they would stop
    // setGeometry from taking the new size; the new size is fixed again right after.
    setGeometry(QRect(topLeft, size));
    setFixedSize(size);
}

void ClockWindow::onTick()
{
    // A sweeping or turning face repaints the whole window on every frame.
    if (m_settings.smooth_sweep || isSpinning()) {
        update();
        return;
    }
    const QTime now = m_clockTime.now().time();
    // In the poll the hands move only when the second number changes, which with a 200 ms interval
    // is about one tick in five.
    if (now.second() == m_lastSecond)
        return;
    m_lastSecond = now.second();
    // The whole window is repainted when there is no composed background, no painted time, or a
    // pivot pick in progress.
    if (m_background.isNull() || !m_paintedTime.isValid() || m_pickingPivot) {
        update();
        return;
    }
    // Only where the hands were and where they go; the paint may read the
    // clock a moment later, so the next second is covered too.
    update(handsRegion({m_paintedTime, now, now.addSecs(1)}));
}

void ClockWindow::onRebuildTimeout()
{
    // Runs kRebuildDelayMs after the last size change and rebuilds the layers at whatever size the
    // clock has then.
    rebuildLayers();
    update();
}

void ClockWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_restoringState makes this ignore the state changes that onRestoreState makes itself, and
    // any that arrive before it runs.
    if (event->type() != QEvent::WindowStateChange || m_restoringState)
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        m_restoringState = true;
        // Undoing the state is queued for the next turn of the event loop instead of being done
        // inside the change event.
        QTimer::singleShot(0, this, &ClockWindow::onRestoreState);
    }
}

void ClockWindow::onRestoreState()
{
    // Clears only the minimised, maximised and full-screen bits and keeps any others, then shows
    // and raises the clock.
    setWindowState(windowState()
                   & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    if (!isVisible())
        show();
    raise();
    m_restoringState = false;
}

void ClockWindow::closeEvent(QCloseEvent *event)
{
    // A close request from the window system (Alt+F4 under an X11 window
    // manager, the taskbar's close) puts this one clock away like Alt+F4 on
    // the clock itself; only our own close() calls close it for good.
    if (event->spontaneous())
        m_closingToHide = true;
    // The bubble, the wheel grab, the settings dialog and any pivot pick are ended before the
    // settings are written at once, so the saved record is the one the clock ends with.
    hideTip();
    endWheelGrab();
    closeSettings();
    endPivotPick();
    saveNow();
    event->accept();
    emit closed(m_closingToHide);
}

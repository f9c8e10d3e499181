#pragma once

#include "faces/clockface.h"
#include "settings/clocksettings.h"
#include "settings/clocktime.h"
#include "window/dialgeometry.h"
#include "window/spinframes.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTime>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QScreen;
class QTimer;
class ClockWindowHost;
class QDialog;
class TimeTip;

// One clock on the desktop: a frameless, translucent tool window that shows
// only its dial. Created hidden; whoever creates it places and shows it.
class ClockWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ClockWindow(const QString &configPath = QString(), ClockWindowHost *host = nullptr);
    ~ClockWindow() override;

    ClockSettings settings() const { return m_settings; }
    // The time the clock tells, in its zone; tests set its source.
    ClockTime &clockTime() { return m_clockTime; }
    // Installs a new record live; never saves.
    void applySettings(const ClockSettings &next);

    QString configPath() const { return m_configPath; }
    void setConfigPath(const QString &path);
    void refreshTitle();

    void setAlwaysOnTop(bool on);
    void saveNow();
    void scheduleSave();

    // The height of the screen under the clock (at least 50), 500 without screens.
    int maxClockSize() const;
    int tickInterval() const;

    // Closes the clock as "put away" rather than "closed for good".
    void closeToHide();

    bool confirmReset();
    void resetToDefaults();
    // What resetting to defaults gives: every look and behaviour field at its
    // default, the default size for the clock's screen.
    ClockSettings defaultsRecord() const;
    void regenerateFace();

    // Painting and the hit area.
    void rebuildLayers();
    void updateHitMask();
    DialGeometry dialGeometry() const;
    const ClockFace &face() const { return *m_face; }
    const QImage &faceLayer() const { return m_faceLayer; }
    const QImage &hitLayer() const { return m_hitLayer; }
    double faceDetail() const { return m_faceDetail; }
    bool isSpinning() const;
    int spinFrameCount() const;
    const SpinFrameCache &spinFrames() const { return m_spinFrames; }

    // What the clock asks of the program; never null (a bare clock has a
    // host that names it after its file and does nothing else).
    ClockWindowHost *host() const;

    // Dialogs the clock opens. One settings dialog per clock; asking again raises it.
    void openSettings();
    // Closes the settings dialog, leaving on the clock what it shows now.
    void closeSettings();
    QDialog *settingsDialog() const;
    // The settings dialog that edits this clock, made by the host.
    void attachSettingsDialog(QDialog *dialog);
    // The dialog is finishing: forgets it and ends a pivot pick. False when
    // the clock had already let it go (closeSettings()), so the dialog must
    // leave the clock as it is.
    bool releaseSettingsDialog(QDialog *dialog);
    void showHelp();
    static void showAboutDialog(QWidget *parent);

    // Gestures: carrying the clock on the pointer, the wheel grab and
    // picking the hands' pivot on the clock.
    void startCarry();
    bool isCarrying() const { return m_carrying; }
    void endWheelGrab();
    bool isWheelGrabbing() const { return m_wheelGrab; }
    int wheelRemainder() const { return m_wheelRemainder; }
    void startPivotPick();
    void endPivotPick();
    bool isPickingPivot() const { return m_pickingPivot; }
    void setPivotPreview(const std::optional<QPointF> &centre, bool save);

    QMenu *menu() const { return m_menu; }
    TimeTip *timeTip() const { return m_timeTip; }

    // Placement per display and arrangement of displays.
    void rememberPlacement(QScreen *screen = nullptr);
    void restorePlacement();
    void placeOnScreen(QScreen *screen);
    QScreen *initialScreen() const;
    QScreen *windowScreen() const;
    // The frames of the other clocks on screen, which a clock without a
    // place of its own keeps clear of.
    QList<QRect> otherClockFrames() const;

signals:
    void closed(bool hiding);
    // The clock's file or its name in the list changed.
    void renamed();
    // The hands' pivot changed on the clock (picked, dragged or reset).
    void pivotChanged();
    // The wheel asked for a new size while the settings dialog is open; the
    // dialog's size control leads then.
    void sizeWheeled(int steps, bool fine);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadFaceFromSettings();
    void applyAlwaysOnTop();
    void updateTickInterval();
    int framePeriod() const;
    void setUpRegenTimer();
    void fixDialSize();
    void resizeAboutCentre();
    void onTick();
    QRegion handsRegion(std::initializer_list<QTime> times) const;
    void onRestoreState();
    void onRebuildTimeout();
    void advanceSpin();
    void paintFace(class QPainter &painter, const DialGeometry &g);
    QImage composeBackground(const DialGeometry &g);

    void createMenu();
    void onAlwaysOnTopToggled(bool on);
    void onTipTimeout();
    void hideTip();
    void resizeBySteps(int steps, bool fine);
    void beginWheelGrab();
    void endCarry(bool cancel);
    void centreOnCursor();
    void setPivotFromPoint(const QPointF &point);
    bool storePivot(const std::optional<QPointF> &centre);
    void cancelPivotPick();
    void acceptPivotPick();
    void paintPivotMarker(class QPainter &painter, const DialGeometry &g);

    void watchScreens();
    void followRefreshRate();
    void onDisplayChanged();
    void settleDisplays();
    bool userIsHandling() const;

    QString m_configPath;
    ClockSettings m_settings;
    ClockTime m_clockTime;
    QString m_zoneLabel; // the city written on the dial, or ""
    std::unique_ptr<ClockFace> m_face;

    QImage m_faceLayer;
    QImage m_maskSource;
    QImage m_hitLayer;
    // The hit layer, the face and the marks composed once for a face that
    // does not turn, so a tick only copies it and draws the hands.
    QImage m_background;
    QRectF m_faceBounds {0, 0, 1, 1};
    double m_faceReach = 0.5;
    double m_faceDetail = 0;
    SpinFrameCache m_spinFrames;
    double m_spinAngle = 0;
    QElapsedTimer m_spinClock;
    qint64 m_spinLastNs = 0;

    QTimer *m_tickTimer = nullptr;
    QTimer *m_saveTimer = nullptr;
    QTimer *m_rebuildTimer = nullptr;
    QTimer *m_regenTimer = nullptr;
    QTimer *m_tipTimer = nullptr;
    QTimer *m_displayTimer = nullptr;

    bool m_closingToHide = false;
    bool m_restoringState = false;
    int m_lastSecond = -1;
    QTime m_paintedTime; // the time the hands show, when painted whole seconds

    QTimer *m_wheelGrabTimer = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_alwaysOnTopAction = nullptr;
    TimeTip *m_timeTip = nullptr;
    ClockWindowHost *m_host = nullptr;
    QPointer<QDialog> m_settingsDialog;

    // Gesture state.
    bool m_pickingPivot = false;
    bool m_draggingPivot = false;
    std::optional<QPointF> m_pivotBeforePick;
    bool m_pivotTouched = false;
    bool m_carrying = false;
    QPoint m_carryOrigin;
    bool m_dragPending = false;
    QPoint m_dragOffset;
    QPoint m_pressPoint;
    bool m_movingByHand = false;
    // The window system is moving the clock (until the left button is up).
    bool m_systemMoving = false;
    bool m_wheelGrab = false;
    QPoint m_wheelGrabStart;
    int m_wheelRemainder = 0;

    bool m_suppressRemember = false;
    QString m_lastLayoutKey;
    QPointer<QScreen> m_watchedScreen;
    QMetaObject::Connection m_refreshConnection;
    QList<QMetaObject::Connection> m_screenConnections;
};

// One fifteenth of a screen's height, at least 50 and at most the height
// (itself at least 50); 100 when there is no screen (height <= 0).
int defaultClockSize(int screenHeight);

// 1000 / refresh rate rounded and kept within 7..33 ms; 17 ms for no rate or 1 Hz or less.
int framePeriodMs(qreal refreshRate);

// "horalo" for the default clock, else the clock's name.
QString clockWindowTitle(const QString &configPath, const QString &displayName);

// settings with every look and behaviour field at its default; the regeneration
// period, the time zone, the positions and the display memories stay.
ClockSettings resetLook(const ClockSettings &settings);

// The period of face regeneration for a stored number of minutes.
int regenIntervalMs(int minutes);

inline constexpr int kTickMs = 200;
inline constexpr int kSaveDelayMs = 500;
inline constexpr int kRebuildDelayMs = 60;
inline constexpr int kDisplaySettleMs = 400;
inline constexpr int kWheelGrabMs = 600;

// Where "Find faces at ..." in the clock's menu leads.
inline constexpr char kFaceGalleryHost[] = "openclipart.org";

// The size a wheel turn of steps gives a clock of size (finely: 2 % steps,
// else 10 %), at least 50 and at most limit.
int wheelResize(int size, int steps, bool fine, int limit);

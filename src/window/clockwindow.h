#pragma once

#include "settings/clocksettings.h"

#include <QWidget>

class QScreen;
class QTimer;

// One clock on the desktop: a frameless, translucent tool window that shows
// only its dial. Created hidden; whoever creates it places and shows it.
class ClockWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ClockWindow(const QString &configPath = QString());

    ClockSettings settings() const { return m_settings; }
    void applySettings(const ClockSettings &next);

    QString configPath() const { return m_configPath; }
    void setConfigPath(const QString &path);
    void refreshTitle();

    void setAlwaysOnTop(bool on);
    void saveNow();
    void scheduleSave();

    // The height of the screen under the clock (at least 50), 500 without screens.
    int maxClockSize() const;

    // The interval the tick timer runs at now.
    int tickInterval() const;

    // Closes the clock as "put away" rather than "closed for good".
    void closeToHide();

signals:
    void closed(bool hiding);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyAlwaysOnTop();
    void updateTickInterval();
    void fixDialSize();
    void onTick();
    void onRestoreState();
    QScreen *screenForPlacement() const;

    QString m_configPath;
    ClockSettings m_settings;

    QTimer *m_tickTimer = nullptr;
    QTimer *m_saveTimer = nullptr;

    bool m_closingToHide = false;
    bool m_restoringState = false;
    int m_lastSecond = -1;
};

// One fifteenth of a screen's height, at least 50 and at most the height
// (itself at least 50); 100 when there is no screen (height <= 0).
int defaultClockSize(int screenHeight);

// 1000 / refresh rate rounded and kept within 7..33 ms; 17 ms for no rate or 1 Hz or less.
int framePeriodMs(qreal refreshRate);

// "horalo" for the default clock, else the clock's name.
QString clockWindowTitle(const QString &configPath, const QString &displayName);

inline constexpr int kTickMs = 200;
inline constexpr int kSaveDelayMs = 500;

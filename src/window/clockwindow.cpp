#include "window/clockwindow.h"

#include "app/paths.h"
#include "settings/clocksettingsfile.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <QTimer>

#include <cmath>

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
    if (!(refreshRate > 1.0))
        return 17;
    return std::clamp(int(std::lround(1000.0 / refreshRate)), 7, 33);
}

QString clockWindowTitle(const QString &configPath, const QString &displayName)
{
    if (displayName.isEmpty()
        || (isDefaultConfig(configPath) && displayName == QLatin1String(kDefaultClockName)))
        return QStringLiteral("horalo");
    return displayName;
}

ClockWindow::ClockWindow(const QString &configPath)
    : m_configPath(configPath.isEmpty() ? defaultConfigPath() : configPath)
{
    m_settings = loadClockSettings(m_configPath);
    refreshTitle();

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    applyAlwaysOnTop();

    if (m_settings.size < 1) {
        const QScreen *screen = screenForPlacement();
        m_settings.size = defaultClockSize(screen ? screen->geometry().height() : 0);
    }
    m_settings.size = std::min(m_settings.size, maxClockSize());
    fixDialSize();
    if (m_settings.x && m_settings.y)
        move(*m_settings.x, *m_settings.y);

    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, &ClockWindow::saveNow);

    m_tickTimer = new QTimer(this);
    connect(m_tickTimer, &QTimer::timeout, this, &ClockWindow::onTick);
    updateTickInterval();
    m_tickTimer->start();
}

void ClockWindow::applySettings(const ClockSettings &next)
{
    const ClockSettings old = m_settings;
    m_settings = next;
    if (old.always_on_top != next.always_on_top)
        applyAlwaysOnTop();
    if (old.smooth_sweep != next.smooth_sweep || (old.face_spin == 0) != (next.face_spin == 0))
        updateTickInterval();
    if (old.size != next.size)
        fixDialSize();
    update();
}

void ClockWindow::setConfigPath(const QString &path)
{
    if (path.isEmpty() || path == m_configPath)
        return;
    m_configPath = path;
    refreshTitle();
}

void ClockWindow::refreshTitle()
{
    setWindowTitle(clockWindowTitle(m_configPath, clockNameFor(m_configPath)));
}

void ClockWindow::setAlwaysOnTop(bool on)
{
    if (m_settings.always_on_top == on)
        return;
    m_settings.always_on_top = on;
    applyAlwaysOnTop();
    scheduleSave();
}

void ClockWindow::saveNow()
{
    m_saveTimer->stop();
    saveClockSettings(m_settings, m_configPath);
}

void ClockWindow::scheduleSave()
{
    m_saveTimer->start();
}

int ClockWindow::maxClockSize() const
{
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
    m_closingToHide = true;
    close();
}

void ClockWindow::applyAlwaysOnTop()
{
    const bool current = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (current == m_settings.always_on_top)
        return;
    const bool wasVisible = isVisible();
    const QPoint position = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_settings.always_on_top);
    if (wasVisible) {
        show();
        move(position);
    }
}

void ClockWindow::updateTickInterval()
{
    int interval = kTickMs;
    if (m_settings.smooth_sweep || m_settings.face_spin != 0) {
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        interval = screen ? framePeriodMs(screen->refreshRate()) : 17;
    }
    if (interval != m_tickTimer->interval()) {
        m_tickTimer->setInterval(interval);
        m_lastSecond = -1;
    }
}

void ClockWindow::fixDialSize()
{
    const int side = std::max(m_settings.size, 1);
    setFixedSize(side, side);
}

void ClockWindow::onTick()
{
    if (!m_settings.smooth_sweep && m_settings.face_spin == 0) {
        const int second = QTime::currentTime().second();
        if (second == m_lastSecond)
            return;
        m_lastSecond = second;
    }
    update();
}

QScreen *ClockWindow::screenForPlacement() const
{
    if (m_settings.x && m_settings.y) {
        if (QScreen *screen = QGuiApplication::screenAt(QPoint(*m_settings.x, *m_settings.y)))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

void ClockWindow::paintEvent(QPaintEvent *)
{
    // A plain dial until the face artwork is drawn.
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing);

    const QPointF c(width() / 2.0, height() / 2.0);
    const qreal r = std::min(width(), height()) / 2.0 * 0.98;
    p.setPen(QPen(Qt::black, std::max(1.0, r * 0.03)));
    p.setBrush(QColor(m_settings.face_color));
    p.drawEllipse(c, r - 1, r - 1);

    const QTime now = QTime::currentTime();
    const auto hand = [&](qreal turns, qreal length, qreal width, const QColor &color) {
        p.save();
        p.translate(c);
        p.rotate(turns * 360.0 * (m_settings.reverse_time ? -1 : 1));
        p.setPen(QPen(color, std::max(1.0, r * width), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 0), QPointF(0, -r * length));
        p.restore();
    };
    for (int i = 0; i < 12; ++i)
        hand(i / 12.0, 0.9, 0.02, QColor(m_settings.hour_mark_color));
    p.setBrush(QColor(m_settings.face_color));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, r * 0.82, r * 0.82);
    hand((now.hour() % 12 + now.minute() / 60.0) / 12.0, 0.5, 0.06, QColor(m_settings.hour_color));
    hand(now.minute() / 60.0, 0.75, 0.04,
         QColor(m_settings.minute_same_as_hour ? m_settings.hour_color : m_settings.minute_color));
    if (m_settings.show_second)
        hand(now.second() / 60.0, 0.85, 0.015, QColor(m_settings.second_color));
}

void ClockWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_restoringState)
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        m_restoringState = true;
        QTimer::singleShot(0, this, &ClockWindow::onRestoreState);
    }
}

void ClockWindow::onRestoreState()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    if (!isVisible())
        show();
    raise();
    m_restoringState = false;
}

void ClockWindow::closeEvent(QCloseEvent *event)
{
    saveNow();
    event->accept();
    emit closed(m_closingToHide);
}

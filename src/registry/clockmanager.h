#pragma once

#include "registry/clockindex.h"
#include "registry/clocknames.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class ClockWindow;
class ClockWindowHost;

// The one owner of the clocks of the process: the clock index, the open
// clock windows, whether each clock is up, and when the program ends.
class ClockManager : public QObject, public OpenClocks
{
    Q_OBJECT

public:
    // Loads the index, writing it at once when its file did not exist yet.
    explicit ClockManager(QObject *parent = nullptr);
    ~ClockManager() override;

    // The process-wide manager, created on first use.
    static ClockManager *instance();
    // The index entry's name for the file, else its name from the file name.
    // Works before the manager exists.
    static QString displayName(const QString &path);
    // The date bubble's delay from the index; the default before the manager exists.
    static int hoverDelayMs();

    ClockIndex index() const { return m_index; }
    void setIndex(const ClockIndex &index);

    bool isOpen(const QString &path) const override;
    ClockWindow *window(const QString &path) const;
    QList<ClockWindow *> windows() const;

    void openClock(const QString &path, bool quiet = false);
    void closeClock(const QString &path);
    void showClocks();
    void openConfigs(const QStringList &paths);
    void adoptConfig(const QString &path);
    void setShown(const QString &path, bool shown);
    void hideAll();
    void closeAll();
    void quit();

    void hold();
    void release();
    int holds() const { return m_holds; }
    bool isQuitting() const { return m_quitting; }

    // What the clocks opened from now on ask of the program; null leaves
    // them bare (named after their files, no dialogs).
    void setWindowHost(ClockWindowHost *host) { m_windowHost = host; }

    // What ending the event loop does; QCoreApplication::quit() unless replaced.
    void setQuitHandler(std::function<void()> handler);

    // OpenClocks, for renaming a clock's file while it is open.
    void saveNow(const QString &path) override;
    void moveClock(const QString &from, const QString &to) override;

signals:
    void changed();

private:
    void onWindowClosed(ClockWindow *window, bool hiding);
    void endEventLoop();
    void saveIndex();

    ClockIndex m_index;
    bool m_loaded = false;
    QHash<QString, QPointer<ClockWindow>> m_windows;
    int m_holds = 0;
    bool m_quitting = false;
    bool m_batch = false;
    std::function<void()> m_quitHandler;
    ClockWindowHost *m_windowHost = nullptr;
};

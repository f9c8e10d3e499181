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
    // "Show my clocks": the clocks marked shown and, while "Hide all clocks"
    // is in effect, the clocks it put away, each where it stood; the default
    // clock when that is none.
    void showClocks();
    // Lists the files in the index if needed and opens them, each recorded
    // as shown.
    void openConfigs(const QStringList &paths);
    // Records exactly the open clocks as shown: what a start that names its
    // clocks puts up is what comes back at the next start.
    void recordOpenClocksAsShown();
    void adoptConfig(const QString &path);
    // Records whether the clock is up. A clock put up ends "Hide all
    // clocks": what it put away is no longer remembered.
    void setShown(const QString &path, bool shown);
    // Puts every open clock away and remembers which, in the index, until a
    // clock is put up again.
    void hideAll();
    // Whether "Hide all clocks" is in effect: it put clocks away and none
    // has been put up since.
    bool hasClocksHiddenByHideAll() const;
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
    // Clears every mark of "Hide all clocks"; true when there was one.
    bool forgetHideAll();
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

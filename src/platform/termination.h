#pragma once

#include <QObject>

class QTimer;

// SIGINT, SIGTERM and (unless ignored, as under nohup) SIGHUP only set a
// one-byte flag; a 200 ms timer on the GUI thread turns it into
// terminationRequested().
class TerminationWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TerminationWatcher(QObject *parent = nullptr);

    static void installSignalHandlers();
    // Takes the flag; true once per delivered signal.
    static bool takeFlag();
    // Sets the flag as the signal handler does.
    static void raiseFlag();

signals:
    void terminationRequested();

private:
    void onPoll();

    QTimer *m_pollTimer;
};

inline constexpr int kTerminationPollMs = 200;

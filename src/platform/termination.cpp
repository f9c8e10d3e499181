/*
 * Turns termination signals into a Qt signal without doing Qt work inside a signal handler. The
 * handler only stores 1 in a one-byte atomic flag, and a watcher's timer, every
 * kTerminationPollMs, swaps it back to 0 and emits terminationRequested() when it was set.
 * installSignalHandlers() must be called for signals to reach the flag at all, and raiseFlag()
 * sets it the same way from ordinary code.
 */
#include "platform/termination.h"

#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdint>
#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace {

std::atomic<std::uint8_t> terminationFlag {0};
// Checked at compile time because only a lock-free atomic may be touched from a signal handler.
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);

extern "C" void onTerminationSignal(int)
{
    terminationFlag.exchange(1);
}

} // namespace

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
    , m_pollTimer(new QTimer(this))
{
    m_pollTimer->setInterval(kTerminationPollMs);
    connect(m_pollTimer, &QTimer::timeout, this, &TerminationWatcher::onPoll);
    m_pollTimer->start();
}

void TerminationWatcher::installSignalHandlers()
{
#ifdef Q_OS_UNIX
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A hangup (the terminal it was started from closing) ends the program
    // as cleanly, unless it was started to outlive its terminal (nohup),
    // which leaves hangups ignored.
    struct sigaction hangup
    {
    };
    if (sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
#else
    std::signal(SIGINT, onTerminationSignal);
    std::signal(SIGTERM, onTerminationSignal);
#endif
}

bool TerminationWatcher::takeFlag()
{
    // Reading and clearing happen in one step, so a signal arriving meanwhile is not lost; two
    // signals before one poll still give one request.
    return terminationFlag.exchange(0) != 0;
}

void TerminationWatcher::raiseFlag()
{
    terminationFlag.exchange(1);
}

void TerminationWatcher::onPoll()
{
    if (takeFlag())
        emit terminationRequested();
}

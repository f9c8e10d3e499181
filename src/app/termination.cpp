/*
 * Turns SIGINT and SIGTERM into a Qt signal. The handler only sets a lock-free atomic flag; a
 * timer on the event loop polls it every kTerminationPollMs, clears it and emits
 * terminationRequested.
 */
#include "app/termination.h"

#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdint>

namespace {

std::atomic<std::uint8_t> terminationFlag {0};
// A signal handler may touch only lock-free atomics, so the build fails wherever this flag would
// need a lock.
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
    std::signal(SIGINT, onTerminationSignal);
    std::signal(SIGTERM, onTerminationSignal);
}

bool TerminationWatcher::takeFlag()
{
    // exchange reads and clears in one step, so a signal arriving in between is not lost.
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

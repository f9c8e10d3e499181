// Saves the default clock's file and the clock index through the program's
// own writers for tst_crashsafety, which kills the saving process with
// SIGKILL at random moments.
//
// It reads one number per line on standard input; for each it forks a
// saver that writes versions FIRST, FIRST + 1, ... of both files in a loop,
// printing each version before its pair of saves, and prints "saver PID".
// Once the saver is dead it prints "ended". Forking rather than starting a
// process keeps each round to a few milliseconds. APPDATA names the
// configuration directory. A saver nobody kills stops after half a minute.
#include "crashsaving.h"

#include "settings/clocksettingsfile.h"

#include <QElapsedTimer>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void saveForever(int first)
{
    QElapsedTimer timer;
    timer.start();
    for (int version = first; timer.elapsed() < 30000; ++version) {
        std::printf("%d\n", version);
        std::fflush(stdout);
        saveClockSettings(settingsVersion(version), QString());
        saveClockIndex(indexVersion(version));
    }
    _exit(0);
}

} // namespace

int main()
{
    int first = 0;
    while (std::scanf("%d", &first) == 1) {
        std::fflush(stdout);
        const pid_t saver = fork();
        if (saver < 0)
            return 1;
        if (saver == 0)
            saveForever(first);
        std::printf("saver %d\n", int(saver));
        std::fflush(stdout);
        int status = 0;
        waitpid(saver, &status, 0);
        std::printf("ended\n");
        std::fflush(stdout);
    }
    return 0;
}

// The clock settings reader: any bytes in a clock's file read as settings
// without a crash, and what it reads survives a save and a second read.
#include "fuzzing.h"

#include "settings/clocksettingsfile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzing::quietQtMessages();
    fuzzing::privateEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString input = fuzzing::privateDir() + QStringLiteral("/input.cfg");
    static const QString saved = fuzzing::privateDir() + QStringLiteral("/saved.cfg");
    fuzzing::writeInput(input, data, size);

    const ClockSettings settings = loadClockSettings(input);
    saveClockSettings(settings, saved);
    fuzzing::check(loadClockSettings(saved) == settings,
                   "settings read back after a save differ from those saved");
    return 0;
}

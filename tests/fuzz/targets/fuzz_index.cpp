// The index reader: any bytes in horalos.cfg give a usable clock list (the
// default clock listed, each file once, bare names only, the hover delay in
// range) without a crash, and that list survives a save and a second read.
#include "fuzzing.h"

#include "config/paths.h"
#include "registry/clockindex.h"

#include <QSet>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzing::quietQtMessages();
    fuzzing::privateEnvironment();
    QDir().mkpath(configDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::writeInput(indexPath(), data, size);

    const ClockIndex index = loadClockIndex();
    fuzzing::check(index.indexOfFile(QLatin1String(kDefaultConfigFile)) >= 0,
                   "the default clock is not listed");
    QSet<QString> files;
    for (const ClockEntry &entry : index.clocks) {
        fuzzing::check(!entry.file.isEmpty() && !entry.file.contains(u'/')
                           && !entry.file.contains(u'\\'),
                       "an entry is not a bare file name");
        fuzzing::check(!files.contains(entry.file), "a file is listed twice");
        files.insert(entry.file);
    }
    fuzzing::check(index.hoverDelayMs >= 0 && index.hoverDelayMs <= kMaxHoverDelayMs,
                   "the hover delay is out of range");

    fuzzing::check(saveClockIndex(index), "the index could not be saved");
    fuzzing::check(loadClockIndex() == index, "the index read back after a save differs");
    return 0;
}

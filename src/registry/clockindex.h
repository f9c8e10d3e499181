#pragma once

#include "window/clockwindowhost.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One clock of the index: its file, its display name and whether it is up.
struct ClockEntry
{
    // A bare file name lives in the configuration directory, an absolute
    // path anywhere, an empty text is the default clock's file (entryPath()).
    QString file;
    // Empty means the name comes from the file (clockNameFor()).
    QString name;
    bool show = false;
    // Put away by "Hide all clocks", and brought back by "Show my clocks".
    bool hiddenByHideAll = false;

    friend bool operator==(const ClockEntry &, const ClockEntry &) = default;
};

inline constexpr int kMaxHoverDelayMs = 10000;
// Far more clocks than anyone keeps; each shown one is a window.
inline constexpr int kMaxClockEntries = 10000;

// The list of clocks in the order they are listed and opened, and the one
// program-wide option, the hover delay of the date bubble.
struct ClockIndex
{
    QList<ClockEntry> clocks;
    int hoverDelayMs = kDefaultHoverDelayMs;

    // The entry whose file is the same file as path (an empty path is the
    // default clock's file), compared as the file system sees it; -1 if none.
    int indexOf(const QString &path) const;
    std::optional<ClockEntry> find(const QString &path) const;
    // The first entry whose stored file text is exactly file; -1 if none.
    int indexOfFile(const QString &file) const;

    friend bool operator==(const ClockIndex &, const ClockIndex &) = default;
};

// Reads horalos.cfg (renaming a legacy clocks.cfg into place first); never
// fails. Only bare file names are kept and the default clock is always listed.
// Anything but a regular file reads as no index; one that is there but cannot
// be read is kept as horalos.cfg.bad before the next save (writeJsonObject()).
ClockIndex loadClockIndex();

// The index an index file's JSON object gives, as loadClockIndex() reads it:
// entries naming the program's own files are left out with a warning, and
// so, with one warning, is every entry after the first kMaxClockEntries.
ClockIndex clockIndexFromJson(const QJsonObject &object);

// Writes horalos.cfg through an atomic save. A failure is logged and leaves
// any old file as it was; the result says whether the file was written.
bool saveClockIndex(const ClockIndex &index);

// The index used when there is no usable file: the default clock, shown,
// then every other *.cfg file of the configuration directory, not shown.
ClockIndex defaultClockIndex();

// The key under which a clock file is known while it is open: an empty path
// is the default clock's file; an existing file gives its canonical path,
// a missing one the canonical path of its folder and its name, so the key
// stays the same once the file is written (identityPath()).
QString canonicalPath(const QString &path);

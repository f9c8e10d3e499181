#pragma once

#include <QString>

struct ClockIndex;

// The open clock windows as renaming and copying a clock's file need them.
// The clock manager, which owns the windows, implements this; every path it
// is handed is a canonicalPath().
class OpenClocks
{
public:
    virtual ~OpenClocks() = default;

    // Whether a clock window is open for the file.
    virtual bool isOpen(const QString &path) const = 0;
    // Makes the open window write its settings to its file at once.
    virtual void saveNow(const QString &path) = 0;
    // The open window's file was renamed from one path to the other: keep it
    // under the new path from now on and tell it its new file.
    virtual void moveClock(const QString &from, const QString &to) = 0;
};

// Why the typed text cannot be a clock's name, or "" when it can. The name
// is the text with a ".cfg" suffix and surrounding blanks removed; it must
// make a file name on every system, not be one the program keeps, and not
// be taken by another clock of index or another file in the configuration
// directory. currentFile is the index file text of the clock being named,
// "" for a clock not saved yet.
QString validateClockName(const QString &text, const ClockIndex &index, const QString &currentFile);

// Renames a clock's file. An open clock is saved first and, once its file
// has moved, carried over to the new path in openClocks. Renaming a missing
// file succeeds without touching the disk. On failure nothing changes and
// message (when given) holds the sentence for the user. The index is left
// to the caller.
bool renameClockFile(const QString &oldPath, const QString &newPath, QString *message = nullptr,
                     OpenClocks *openClocks = nullptr);

// Copies the file of the index entry whose file text is sourceFile to
// destination, which must not exist yet. An open source clock is saved first
// so the copy holds what is on screen.
bool copyClockFile(const ClockIndex &index, const QString &sourceFile, const QString &destination,
                   OpenClocks *openClocks = nullptr);

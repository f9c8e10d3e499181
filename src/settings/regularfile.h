#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files larger than this are neither read as settings, index or face files
// nor written as settings or index files.
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// The bytes of the regular file at path (symbolic links followed), or
// nothing when it is missing, unreadable, larger than maxSize or anything
// but a regular file. A FIFO or device in its place, even one swapped in
// between a check and the opening, never blocks the caller.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize = kMaxFileSize);

// Copies the regular file at from, whatever its size, to the file to through
// an atomic save. False when from is not a regular file or anything fails;
// to is then left as it was.
bool copyRegularFile(const QString &from, const QString &to);

// Makes the directory entry of file (a rename just done over it) durable
// where the platform allows; symbolic links are followed to the file itself.
// Failures are ignored.
void syncDirectoryOf(const QString &file);

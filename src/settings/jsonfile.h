#pragma once

#include "settings/regularfile.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// What is appended to a file's path for the copy kept of it when it could
// not be read and is about to be saved over.
inline constexpr char kUnreadableCopySuffix[] = ".bad";

// The JSON object bytes hold, or nothing when they are malformed or hold
// something else. A number beyond the range of a double (1e400) reads as
// null, so that only its own key falls back.
std::optional<QJsonObject> jsonObjectFromBytes(const QByteArray &bytes);

// The JSON object a file holds, or nothing when the file is missing,
// unreadable, not a regular file, larger than maxSize, malformed or holds
// something else. A non-empty file that is there but gives nothing is
// remembered: the first writeJsonObject() over it keeps a copy first.
std::optional<QJsonObject> readJsonObject(const QString &path, qint64 maxSize = kMaxFileSize);

// Writes object indented, keys in ascending order, through an atomic save
// after creating the missing directories, then makes the rename durable.
// Output larger than kMaxFileSize, which no reader would take back, is not
// written. A file that readJsonObject() could not read is first copied to
// its path plus kUnreadableCopySuffix (replacing an older copy), with one
// warning naming both. Failures are logged ("WARNING: could not create %s",
// "WARNING: could not save %s") and leave any old file as it was.
bool writeJsonObject(const QString &path, const QJsonObject &object);

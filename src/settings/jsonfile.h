#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The JSON object a file holds, or nothing when the file is missing,
// unreadable, larger than maxSize, malformed or holds something else.
std::optional<QJsonObject> readJsonObject(const QString &path, qint64 maxSize);

// Writes object indented, keys in ascending order, through an atomic save
// after creating the missing directories. Failures are logged ("WARNING:
// could not create %s", "WARNING: could not save %s") and leave any old file
// as it was.
bool writeJsonObject(const QString &path, const QJsonObject &object);

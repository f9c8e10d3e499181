#include "settings/jsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

std::optional<QJsonObject> readJsonObject(const QString &path, qint64 maxSize)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || in.size() > maxSize)
        return std::nullopt;
    // Devices report no size; never read more than the limit from them.
    const QByteArray bytes = in.read(maxSize + 1);
    if (bytes.size() > maxSize)
        return std::nullopt;

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool writeJsonObject(const QString &path, const QJsonObject &object)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        qWarning("WARNING: could not create %s", dir.toLocal8Bit().constData());
        return false;
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Unbuffered, so a failing write (a full disk) shows in write() itself:
    // a buffered QSaveFile may commit a truncated file when only the final
    // flush fails.
    QSaveFile out(path);
    const bool saved = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && out.write(bytes) == bytes.size() && out.error() == QFileDevice::NoError && out.commit();
    if (!saved)
        qWarning("WARNING: could not save %s", path.toLocal8Bit().constData());
    return saved;
}

#include "settings/jsonfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QSaveFile>
#include <QSet>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether text is exactly one number as JSON writes it.
bool isJsonNumber(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < n && isDigit(text[i]))
            ++i;
        return i > start;
    };
    if (i < n && text[i] == '-')
        ++i;
    if (i < n && text[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < n && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

// bytes with every number outside strings that a double cannot hold
// (1e400, -1e400, 1e-400) replaced by null; everything else as it was.
QByteArray nullOutOfRangeNumbers(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i + 1;
        const char c = bytes.at(i);
        if (c == '"') {
            while (end < n && bytes.at(end) != '"')
                end += bytes.at(end) == '\\' ? 2 : 1;
            end = std::min(end + 1, n);
        } else if (c == '-' || isDigit(c)) {
            while (end < n
                   && (isDigit(bytes.at(end)) || bytes.at(end) == '.' || bytes.at(end) == 'e'
                       || bytes.at(end) == 'E' || bytes.at(end) == '+' || bytes.at(end) == '-'))
                ++end;
            const QByteArray token = bytes.mid(i, end - i);
            bool inRange = false;
            token.toDouble(&inRange);
            if (isJsonNumber(token) && !inRange) {
                out.append("null");
                i = end;
                continue;
            }
        }
        out.append(bytes.constData() + i, end - i);
        i = end;
    }
    return out;
}

// Files that are there but could not be read, by absolute path: the first
// save over one keeps a copy of it first.
QMutex unreadableMutex;
QSet<QString> unreadableFiles;

QString fileKey(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void noteUnreadable(const QString &path, bool unreadable)
{
    const QMutexLocker lock(&unreadableMutex);
    if (unreadable)
        unreadableFiles.insert(fileKey(path));
    else
        unreadableFiles.remove(fileKey(path));
}

// Copies a file noted as unreadable beside it before it is saved over;
// false when that copy could not be made, so the save must not go on.
bool keepUnreadableFile(const QString &path)
{
    {
        const QMutexLocker lock(&unreadableMutex);
        if (!unreadableFiles.contains(fileKey(path)))
            return true;
    }
    const QFileInfo info(path);
    if (info.isFile() && info.size() > 0) {
        const QString copy = path + QLatin1String(kUnreadableCopySuffix);
        if (!copyRegularFile(path, copy))
            return false;
        qWarning("WARNING: could not read %s; its contents are kept in %s",
                 path.toLocal8Bit().constData(), copy.toLocal8Bit().constData());
    }
    noteUnreadable(path, false);
    return true;
}

} // namespace

std::optional<QJsonObject> jsonObjectFromBytes(const QByteArray &bytes)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Qt refuses the whole document for one number out of a double's range.
    if (error.error == QJsonParseError::IllegalNumber)
        doc = QJsonDocument::fromJson(nullOutOfRangeNumbers(bytes), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QJsonObject> readJsonObject(const QString &path, qint64 maxSize)
{
    const auto bytes = readRegularFile(path, maxSize);
    auto object = bytes ? jsonObjectFromBytes(*bytes) : std::nullopt;
    const QFileInfo info(path);
    noteUnreadable(path, !object && info.isFile() && info.size() > 0);
    return object;
}

bool writeJsonObject(const QString &path, const QJsonObject &object)
{
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    const auto notSaved = [&path] {
        qWarning("WARNING: could not save %s", path.toLocal8Bit().constData());
        return false;
    };
    if (bytes.size() > kMaxFileSize)
        return notSaved();
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        qWarning("WARNING: could not create %s", dir.toLocal8Bit().constData());
        return false;
    }
    if (!keepUnreadableFile(path))
        return notSaved();
    // Unbuffered, so a failing write (a full disk) shows in write() itself:
    // a buffered QSaveFile may commit a truncated file when only the final
    // flush fails.
    QSaveFile out(path);
    const bool saved = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && out.write(bytes) == bytes.size() && out.error() == QFileDevice::NoError && out.commit();
    if (!saved)
        return notSaved();
    syncDirectoryOf(path);
    return true;
}

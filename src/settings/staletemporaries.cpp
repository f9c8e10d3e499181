#include "settings/staletemporaries.h"

#include "config/paths.h"
#include "settings/jsonfile.h"

#include <QDir>
#include <QFile>

namespace {

// The length of the random part an atomic save adds after a dot.
constexpr qsizetype kSuffixLength = 6;

bool isUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool isLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}

// Six ASCII letters in mixed case that do not read as a capitalised word.
bool isRandomSuffix(QStringView suffix)
{
    if (suffix.size() != kSuffixLength)
        return false;
    int upper = 0;
    for (const QChar c : suffix) {
        if (!isUpper(c) && !isLower(c))
            return false;
        upper += isUpper(c) ? 1 : 0;
    }
    const bool capitalised = upper == 1 && isUpper(suffix.front());
    return upper > 0 && upper < kSuffixLength && !capitalised;
}

// A file our atomic saves write into the configuration directory.
bool isSavedFileName(QStringView name)
{
    return name.endsWith(u".cfg")
        || name.endsWith(QString(QStringLiteral(".cfg") + QLatin1String(kUnreadableCopySuffix)))
        || name == QLatin1String(kChannelFile);
}

bool isStaleTemporary(QStringView name)
{
    const qsizetype dot = name.size() - kSuffixLength - 1;
    return dot > 0 && name.at(dot) == u'.' && isRandomSuffix(name.sliced(dot + 1))
        && isSavedFileName(name.first(dot));
}

} // namespace

int removeStaleTemporaries(const QString &dir)
{
    const QDir directory(dir);
    const QStringList names = directory.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    int removed = 0;
    for (const QString &name : names) {
        const QFileInfo info(directory.filePath(name));
        if (isStaleTemporary(name) && info.isFile() && !info.isSymLink()
            && QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

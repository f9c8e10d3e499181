/*
 * Checks a typed clock name against the rules for file names and against the other clocks, and
 * renames or copies a clock's file on disk. The file operations reach open windows only through
 * the OpenClocks interface, passing canonicalPath() keys, and save an open clock before touching
 * its file, so the file holds what is on screen.
 */
#include "registry/clocknames.h"

#include "config/paths.h"
#include "registry/clockindex.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr QStringView kForbiddenCharacters = u"/\\:*?\"<>|";
// Counted in UTF-8 bytes of the whole file name including .cfg: a 251-character ASCII name makes
// 255 bytes and fits, while 252 characters make 256 and are refused.
constexpr qsizetype kMaxFileNameBytes = 255;

const QStringList &deviceNames()
{
    // Built once on first call: CON, PRN, AUX, NUL, then COM1 to COM9 and LPT1 to LPT9.
    static const QStringList names = [] {
        QStringList list {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                          QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i) {
            list.append(QStringLiteral("COM%1").arg(i));
            list.append(QStringLiteral("LPT%1").arg(i));
        }
        return list;
    }();
    return names;
}

const QStringList &reservedNames()
{
    static const QStringList names {QStringLiteral("default"), QStringLiteral("horalo"),
                                    QStringLiteral("horalos"), QStringLiteral("clocks")};
    return names;
}

QString characterMessage(const QString &name)
{
    // The first offending character decides the message; control characters are those below
    // U+0020.
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return QStringLiteral("A clock's name cannot contain control characters.");
        if (kForbiddenCharacters.contains(c)) {
            return QStringLiteral("A clock's name is its file name too, so it cannot contain %1. "
                                  "None of \\ / : * ? \" < > | may be used.")
                .arg(c);
        }
    }
    return {};
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

QString validateClockName(const QString &text, const ClockIndex &index, const QString &currentFile)
{
    const QString name = stripCfgSuffix(text);
    if (name.isEmpty())
        return QStringLiteral("A clock needs a name.");
    if (QString message = characterMessage(name); !message.isEmpty())
        return message;
    if (name.startsWith(u'.'))
        return QStringLiteral("A clock's name cannot begin with a dot.");
    if (name.endsWith(u'.'))
        return QStringLiteral("A clock's name cannot end with a dot.");
    // Only the part before the first dot is checked, case-blind, so "con.txt" and "Lpt3.x" are
    // refused as CON and LPT3.
    if (deviceNames().contains(name.section(u'.', 0, 0).toUpper()))
        return QStringLiteral("%1 is a name Windows keeps for a device, so no file may use it.")
            .arg(name);
    // The whole name is compared, case-blind, so "Clocks" is refused but "clocks.old" passes.
    if (reservedNames().contains(name, Qt::CaseInsensitive))
        return QStringLiteral("%1 is a name horalo keeps for itself, so a clock cannot take it.")
            .arg(name);

    const QString fileName = withCfgSuffix(name);
    if (fileName.toUtf8().size() > kMaxFileNameBytes)
        return QStringLiteral("That name is too long to be a file name.");
    for (const ClockEntry &entry : index.clocks) {
        // The clock being named is skipped by its exact file text; an entry with an empty name
        // never matches, since name is not empty here.
        if (entry.file != currentFile && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("There is already a clock called %1.").arg(entry.name);
    }
    // A file of the same name is no clash when it is the clock's own file, compared case-blind, so
    // "Work.cfg" may be renamed to "work".
    if (fileName.compare(currentFile, Qt::CaseInsensitive) != 0
        && QFileInfo::exists(entryPath(fileName)))
        return QStringLiteral("There is already a file called %1 in the config directory.")
            .arg(fileName);
    return {};
}

bool renameClockFile(const QString &oldPath, const QString &newPath, QString *message,
                     OpenClocks *openClocks)
{
    const QString from = canonicalPath(oldPath);
    const QString to = canonicalPath(newPath);
    const auto fail = [message](const QString &text) {
        if (message)
            *message = text;
        return false;
    };
    // Two spellings of the same file succeed without touching anything.
    if (from == to)
        return true;
    if (isOwnFile(to))
        return fail(
            QStringLiteral("%1 is a name horalo keeps for itself, so a clock cannot take it.")
                .arg(QFileInfo(to).completeBaseName()));
    if (QFileInfo::exists(to))
        return fail(QStringLiteral("There is already a file called %1.").arg(fileNameOf(to)));

    const bool open = openClocks && openClocks->isOpen(from);
    // Saved before the move so the file holds the current settings, and rekeyed only once the move
    // succeeded, so on failure the window stays on its old file.
    if (open)
        openClocks->saveNow(from);
    // A missing source file has nothing to move, yet an open window is still carried to the new
    // path.
    if (QFileInfo::exists(from) && !QFile::rename(from, to)) {
        return fail(
            QStringLiteral("%1 could not be renamed to %2.").arg(fileNameOf(from), fileNameOf(to)));
    }
    if (open)
        openClocks->moveClock(from, to);
    return true;
}

bool copyClockFile(const ClockIndex &index, const QString &sourceFile, const QString &destination,
                   OpenClocks *openClocks)
{
    // The source is found by its exact file text, not as the file system sees it.
    const int i = index.indexOfFile(sourceFile);
    if (i < 0 || isOwnFile(destination))
        return false;
    const QString path = entryPath(index.clocks.at(i).file);
    if (openClocks) {
        const QString key = canonicalPath(path);
        if (openClocks->isOpen(key))
            openClocks->saveNow(key);
    }
    // QFile::copy() does not overwrite, so an existing destination makes this false, as does a
    // missing source.
    return QFileInfo::exists(path) && QFile::copy(path, destination);
}

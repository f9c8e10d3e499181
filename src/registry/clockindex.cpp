/*
 * Reads and writes the index of clocks: a JSON object whose "clocks" array gives each clock's file
 * in the configuration directory, its name and whether it is shown, plus the hover delay. Loading
 * first moves a legacy index into place. When no object can be read or no usable clock is listed,
 * it builds a default index; otherwise it puts the default clock in front whenever its file is not
 * listed. ClockIndex's lookups match paths by file identity and bare files by exact name.
 */
#include "registry/clockindex.h"

#include "config/paths.h"
#include "settings/jsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Older copies of horalo read an entry's "file", "name" and "show" and pass
// over any other key.
constexpr char kHiddenByHideAllKey[] = "hiddenByHideAll";

ClockEntry defaultClockEntry()
{
    return ClockEntry {QLatin1String(kDefaultConfigFile), QLatin1String(kDefaultClockName), true};
}

// Only whole JSON numbers count; the result is clamped to the allowed range.
int readHoverDelay(const QJsonValue &value)
{
    if (!value.isDouble())
        return kDefaultHoverDelayMs;
    const double d = value.toDouble();
    // NaN, infinities and fractions such as 150.5 give the default; a whole number below 0 becomes
    // 0 and one above kMaxHoverDelayMs becomes kMaxHoverDelayMs.
    if (!std::isfinite(d) || d != std::trunc(d))
        return kDefaultHoverDelayMs;
    return int(std::clamp(d, 0.0, double(kMaxHoverDelayMs)));
}

// The entries of "clocks" that name a bare file, each file once, none of
// the program's own files, at most kMaxClockEntries of them.
QList<ClockEntry> readEntries(const QJsonValue &value)
{
    QList<ClockEntry> entries;
    QSet<QString> taken;
    const QStringList own = ownFileIdentities();
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject o = element.toObject();
        const QString file = o.value(QLatin1String("file")).toString().trimmed();
        // Only bare file names are kept; a name already taken is skipped even when its first entry
        // was then dropped as one of the program's own files.
        if (file.isEmpty() || taken.contains(file) || file.contains(u'/') || file.contains(u'\\'))
            continue;
        taken.insert(file);
        if (isOwnFile(entryPath(file), own)) {
            qWarning("WARNING: %s lists %s, one of horalo's own files; it is left out",
                     indexPath().toLocal8Bit().constData(), file.toLocal8Bit().constData());
            continue;
        }
        // The limit is checked after the own-file test, so dropped entries use up no slots; one
        // warning is given and reading stops.
        if (entries.size() == kMaxClockEntries) {
            qWarning("WARNING: %s lists more than %d clocks; the rest are left out",
                     indexPath().toLocal8Bit().constData(), kMaxClockEntries);
            break;
        }

        ClockEntry entry;
        entry.file = file;
        entry.name = o.value(QLatin1String("name")).toString();
        const QJsonValue show = o.value(QLatin1String("show"));
        const QJsonValue autostart = o.value(QLatin1String("autostart"));
        // "show" wins; when it is missing or not a boolean, an "autostart" boolean stands in, and
        // an entry with neither is shown.
        entry.show = show.isBool() ? show.toBool() : autostart.isBool() ? autostart.toBool() : true;
        // Anything but a JSON true reads as false.
        entry.hiddenByHideAll = o.value(QLatin1String(kHiddenByHideAllKey)).toBool(false);
        entries.append(entry);
    }
    return entries;
}

QJsonObject indexToJson(const ClockIndex &index)
{
    QJsonArray clocks;
    for (const ClockEntry &entry : index.clocks) {
        QJsonObject object {
            {QLatin1String("file"), entry.file},
            {QLatin1String("name"), entry.name},
            {QLatin1String("show"), entry.show},
        };
        // Written only while it holds, so an index that never saw "Hide all
        // clocks" keeps its three keys per clock.
        if (entry.hiddenByHideAll)
            object.insert(QLatin1String(kHiddenByHideAllKey), true);
        clocks.append(object);
    }
    return QJsonObject {
        {QLatin1String("clocks"), clocks},
        {QLatin1String("hoverDelayMs"), index.hoverDelayMs},
    };
}

} // namespace

int ClockIndex::indexOf(const QString &path) const
{
    // An empty path means the default clock's file; sameFile lets another spelling of the same
    // file still match.
    const QString wanted = path.isEmpty() ? defaultConfigPath() : path;
    for (qsizetype i = 0; i < clocks.size(); ++i) {
        if (sameFile(entryPath(clocks.at(i).file), wanted))
            return int(i);
    }
    return -1;
}

std::optional<ClockEntry> ClockIndex::find(const QString &path) const
{
    const int i = indexOf(path);
    if (i < 0)
        return std::nullopt;
    return clocks.at(i);
}

int ClockIndex::indexOfFile(const QString &file) const
{
    for (qsizetype i = 0; i < clocks.size(); ++i) {
        if (clocks.at(i).file == file)
            return int(i);
    }
    return -1;
}

ClockIndex defaultClockIndex()
{
    ClockIndex index;
    index.clocks.append(defaultClockEntry());

    static const QStringList reserved {
        QLatin1String(kDefaultConfigFile),
        QLatin1String(kIndexFile),
        QLatin1String(kLegacyIndexFile),
        QLatin1String(kLegacySettingsFile),
    };
    // "*.cfg" as the file system spells names: on Linux clocks.CFG is no clock.
    constexpr QDir::Filters matchCase =
        kFileNameCase == Qt::CaseSensitive ? QDir::Filters(QDir::CaseSensitive) : QDir::Filters();
    // Each *.cfg file in the configuration directory becomes a hidden clock named by its file name
    // up to the last dot (work.clock.cfg gives "work.clock"). Sorting keeps the order independent
    // of the file system, and the reserved names keep the default clock from appearing twice.
    QStringList files =
        QDir(configDir())
            .entryList({QStringLiteral("*.cfg")}, QDir::Files | matchCase, QDir::NoSort);
    std::sort(files.begin(), files.end());
    for (const QString &file : std::as_const(files)) {
        if (!reserved.contains(file, kFileNameCase))
            index.clocks.append(ClockEntry {file, QFileInfo(file).completeBaseName(), false});
    }
    return index;
}

ClockIndex clockIndexFromJson(const QJsonObject &o)
{
    const int hoverDelayMs = readHoverDelay(o.value(QLatin1String("hoverDelayMs")));
    ClockIndex index;
    index.clocks = readEntries(o.value(QLatin1String("clocks")));
    // An empty list, from a missing array or every entry dropped, gives the scanned default index,
    // but the hover delay read from the object is kept.
    if (index.clocks.isEmpty()) {
        index = defaultClockIndex();
    } else if (index.indexOfFile(QLatin1String(kDefaultConfigFile)) < 0) {
        index.clocks.prepend(defaultClockEntry());
    }
    index.hoverDelayMs = hoverDelayMs;
    return index;
}

ClockIndex loadClockIndex()
{
    const QString path = indexPath();
    // The legacy index is moved only when no current index exists, so a current one is never
    // overwritten.
    if (!QFileInfo::exists(path) && QFileInfo::exists(legacyIndexPath()))
        QFile::rename(legacyIndexPath(), path);

    const auto object = readJsonObject(path);
    if (!object)
        return defaultClockIndex();
    return clockIndexFromJson(*object);
}

bool saveClockIndex(const ClockIndex &index)
{
    return writeJsonObject(indexPath(), indexToJson(index));
}

QString canonicalPath(const QString &path)
{
    // Empty means the default clock's file, as in indexOf().
    return identityPath(path.isEmpty() ? defaultConfigPath() : path);
}

#include "settings/timezones.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace {

// Longer than any id the database has, short enough to keep odd input out.
constexpr int kMaxZoneIdLength = 64;

bool isZoneIdChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'_' || c == u'-' || c == u'+' || c == u':';
}

// Whether the system's zone database holds id. Qt lists the zones of its
// zone table; the database has more (aliases such as US/Eastern, the Etc
// zones). On Unix Qt also takes any name it cannot find as a POSIX TZ rule,
// so "tokyo" or "Eur" would come out valid, as UTC under that name: there a
// zone counts only when its file is where Qt looks for it. (id is well
// formed: no dots, so it stays inside those directories.)
bool inZoneDatabase(const QByteArray &id)
{
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QStringList dirs;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Where Qt looks first from 6.6 on.
    if (const QString tzdir = qEnvironmentVariable("TZDIR"); !tzdir.isEmpty())
        dirs.append(tzdir);
#endif
    dirs << QStringLiteral("/usr/share/zoneinfo") << QStringLiteral("/usr/lib/zoneinfo");
    const QString name = QString::fromLatin1(id);
    return std::any_of(dirs.begin(), dirs.end(), [&name](const QString &dir) {
        return QFileInfo(dir + u'/' + name).isFile();
    });
#else
    return true;
#endif
}

} // namespace

bool isWellFormedZoneId(const QString &id)
{
    if (id.isEmpty() || id.size() > kMaxZoneIdLength)
        return false;
    const QStringList parts = id.split(u'/');
    return std::all_of(parts.begin(), parts.end(), [](const QString &part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), isZoneIdChar);
    });
}

std::optional<QTimeZone> findTimeZone(const QString &id)
{
    if (!isWellFormedZoneId(id))
        return std::nullopt;
    const QByteArray name = id.toLatin1();
    if (!inZoneDatabase(name))
        return std::nullopt;
    QTimeZone zone(name);
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

bool isKnownTimeZone(const QString &id)
{
    return findTimeZone(id).has_value();
}

QStringList knownTimeZoneIds()
{
    QStringList ids;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
        ids.append(QString::fromLatin1(id));
    ids.sort();
    return ids;
}

QStringList timeZoneChoices()
{
    return QStringList {QString::fromLatin1(kLocalTimeLabel)} + knownTimeZoneIds();
}

QString zoneIdFromChoice(const QString &text)
{
    const QString id = text.trimmed();
    return id == QLatin1String(kLocalTimeLabel) ? QString() : id;
}

QString zoneChoiceFor(const QString &id)
{
    return id.isEmpty() ? QString::fromLatin1(kLocalTimeLabel) : id;
}

QString zoneCityName(const QString &id)
{
    return id.section(u'/', -1).replace(u'_', u' ');
}

QString utcOffsetText(int offsetSeconds)
{
    const int minutes = std::abs(offsetSeconds) / 60;
    // U+2212 MINUS SIGN: a hyphen is too short beside the digits.
    QString text = QStringLiteral("UTC") + (offsetSeconds < 0 ? QChar(0x2212) : QChar(u'+'))
        + QString::number(minutes / 60);
    if (minutes % 60)
        text += u':' + QStringLiteral("%1").arg(minutes % 60, 2, 10, QChar(u'0'));
    return text;
}

QString zoneLineText(const QString &id, const QString &abbreviation, int offsetSeconds)
{
    const QString city = zoneCityName(id);
    QStringList parts {city};
    // The database writes "+0545" where a zone has no name of its own; the
    // offset says that already.
    const bool named = !abbreviation.isEmpty() && abbreviation.front().isLetter();
    if (named && abbreviation != city)
        parts.append(abbreviation);
    const QString offset = utcOffsetText(offsetSeconds);
    const bool saysUtc = offsetSeconds == 0 && parts.contains(QLatin1String("UTC"));
    if (!saysUtc)
        parts.append(offset);
    return parts.join(QStringLiteral(" \u00b7 "));
}

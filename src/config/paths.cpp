#include "config/paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString joined(const QString &dir, const QString &name)
{
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

} // namespace

QString configDir()
{
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QDir::homePath();
    base.replace(u'\\', u'/');
    return joined(base, QStringLiteral("horalo"));
}

QString defaultConfigPath()
{
    return joined(configDir(), QLatin1String(kDefaultConfigFile));
}

QString indexPath()
{
    return joined(configDir(), QLatin1String(kIndexFile));
}

QString legacyIndexPath()
{
    return joined(configDir(), QLatin1String(kLegacyIndexFile));
}

QString resolveConfigName(const QString &text)
{
    QString name = text.trimmed();
    if (name.isEmpty())
        return defaultConfigPath();
    if (name.startsWith(u'~'))
        name = QDir::homePath() + name.mid(1);
    if (name.contains(u'/') || name.contains(u'\\') || QDir::isAbsolutePath(name))
        return QFileInfo(name).absoluteFilePath();
    if (!name.contains(u'.'))
        name += QStringLiteral(".cfg");
    return joined(configDir(), name);
}

QString entryPath(const QString &file)
{
    if (file.isEmpty())
        return defaultConfigPath();
    if (QDir::isRelativePath(file))
        return joined(configDir(), file);
    return file;
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // QFileInfo's own comparison treats any two missing files as equal
    // (both canonical paths are empty), so compare canonical paths only when
    // both files exist and cleaned absolute paths otherwise.
    const QFileInfo fa(a), fb(b);
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath().compare(fb.canonicalFilePath(), cs) == 0;
    return QDir::cleanPath(fa.absoluteFilePath())
               .compare(QDir::cleanPath(fb.absoluteFilePath()), cs)
        == 0;
}

QString baseNameFor(const QString &path)
{
    if (path.isEmpty() || sameFile(path, defaultConfigPath()))
        return {};
    return QFileInfo(path).completeBaseName();
}

QString clockNameFor(const QString &path)
{
    const QString base = baseNameFor(path);
    return base.isEmpty() ? QString::fromLatin1(kDefaultClockName) : base;
}

bool isDefaultConfig(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (QDir::isRelativePath(path))
        return path == QLatin1String(kDefaultConfigFile);
    return sameFile(path, defaultConfigPath());
}

QString stripCfgSuffix(const QString &text)
{
    QString name = text.trimmed();
    if (name.size() > 4 && name.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive))
        name.chop(4);
    return name.trimmed();
}

QString withCfgSuffix(const QString &name)
{
    return name + QStringLiteral(".cfg");
}

QStringList legacySettingsPaths()
{
    const QString home = QDir::homePath();
    return {
        joined(configDir(), QLatin1String(kLegacySettingsFile)),
        home + QStringLiteral("/.config/horalo/horalo.cfg"),
        home + QStringLiteral("/.config/tessaly/tessaly.cfg"),
    };
}

bool isOwnFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    QStringList own = legacySettingsPaths();
    own << indexPath() << legacyIndexPath() << joined(configDir(), QLatin1String(kLockFile))
        << joined(configDir(), QLatin1String(kChannelFile));
    for (const QString &file : std::as_const(own)) {
        if (sameFile(path, file))
            return true;
    }
    return false;
}

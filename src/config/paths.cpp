/*
 * Turns horalo's configuration locations and clock file names into absolute paths, built from the
 * environment, the home and working directories and the file system, with every piece joined by
 * "/" through joined(). configDir() is the root that most other paths hang from, and each call
 * reads APPDATA and XDG_CONFIG_HOME again and checks whether ~/horalo exists. identityPath() gives
 * one comparable spelling per file. sameFile(), isDefaultConfig(), baseNameFor() and isOwnFile()
 * all compare through it, using the platform's case rule for file names.
 */
#include "config/paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString joined(const QString &dir, const QString &name)
{
    // A separator is added only when dir lacks a trailing one: "/home/a" and "x" give "/home/a/x",
    // "/" and "x" give "/x", and an empty dir also gives "/x".
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

} // namespace

QString configHome()
{
    // Only an absolute path counts; a relative one is ignored, as the base
    // directory rules ask.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return joined(QDir::homePath(), QStringLiteral(".config"));
}

QString olderConfigDir()
{
    return joined(QDir::homePath(), QStringLiteral("horalo"));
}

QString configDir()
{
    // APPDATA, when set, wins over both ~/horalo and XDG_CONFIG_HOME; its backslashes become "/"
    // below.
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty()) {
        // Clocks made before horalo moved to the usual place stay where they are.
        const QString older = olderConfigDir();
        // The older folder counts as soon as it exists as a directory; base is then home, so the
        // result is ~/horalo itself.
        base = QFileInfo(older).isDir() ? QDir::homePath() : configHome();
    }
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

bool isAbsoluteFilePath(const QString &path)
{
    return !path.startsWith(u':') && QDir::isAbsolutePath(path);
}

QString absoluteFilePath(const QString &path)
{
    if (isAbsoluteFilePath(path))
        return QFileInfo(path).absoluteFilePath();
    return QFileInfo(joined(QDir::currentPath(), path)).absoluteFilePath();
}

QString resolveConfigName(const QString &text)
{
    QString name = text.trimmed();
    if (name.isEmpty())
        return defaultConfigPath();
    // Only the leading character is replaced, so "~/a" becomes home + "/a", while "~bob" becomes
    // home + "bob".
    if (name.startsWith(u'~'))
        name = QDir::homePath() + name.mid(1);
    // A name with a separator is taken against the working directory, not configDir(); "kitchen"
    // instead becomes configDir()/kitchen.cfg.
    if (name.contains(u'/') || name.contains(u'\\') || isAbsoluteFilePath(name))
        return absoluteFilePath(name);
    // A dot anywhere counts as a suffix, so "my.clock" gets no ".cfg".
    if (!name.contains(u'.'))
        name += QStringLiteral(".cfg");
    return joined(configDir(), name);
}

QString entryPath(const QString &file)
{
    if (file.isEmpty())
        return defaultConfigPath();
    // Relative entries are joined onto configDir() as stored; the working directory plays no part.
    if (!isAbsoluteFilePath(file))
        return joined(configDir(), file);
    return file;
}

QString identityPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString absolute = absoluteFilePath(path);
    const QFileInfo info(absolute);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        // canonicalFilePath() can come back empty, and then the absolute path is used.
        return canonical.isEmpty() ? absolute : canonical;
    }
    // The file may appear later, and its canonical path then has the
    // canonical path of its folder in front: use that from the start.
    QString rest = info.fileName();
    QString dir = info.path();
    // The loop walks upwards and moves each missing folder name into rest. For /a/b/c.cfg with
    // only /a existing, dir goes /a/b and then /a, rest becomes b/c.cfg, and the result is
    // canonical(/a) + "/b/c.cfg".
    for (;;) {
        const QFileInfo folder(dir);
        if (folder.exists()) {
            const QString canonical = folder.canonicalFilePath();
            return canonical.isEmpty() ? absolute : joined(canonical, rest);
        }
        const QString parent = folder.path();
        // The walk stops at the root, where path() no longer changes, or at a nameless folder, and
        // then gives the plain absolute path.
        if (parent == dir || folder.fileName().isEmpty())
            return absolute;
        rest = folder.fileName() + u'/' + rest;
        dir = parent;
    }
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // The comparison ignores case only on Windows; elsewhere "A.cfg" and "a.cfg" are different
    // files.
    return identityPath(a).compare(identityPath(b), kFileNameCase) == 0;
}

QString baseNameFor(const QString &path)
{
    // The default clock's file has no base name of its own, so clockNameFor() shows
    // kDefaultClockName for it.
    if (path.isEmpty() || sameFile(path, defaultConfigPath()))
        return {};
    return QFileInfo(absoluteFilePath(path)).completeBaseName();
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
    // A relative name is the default only when it is exactly kDefaultConfigFile; "./default.cfg"
    // is not.
    if (!isAbsoluteFilePath(path))
        return path == QLatin1String(kDefaultConfigFile);
    return sameFile(path, defaultConfigPath());
}

QString stripCfgSuffix(const QString &text)
{
    QString name = text.trimmed();
    // The test size() > 4 keeps ".cfg" alone as it is. The second trimmed() removes a space left
    // before the suffix, as in "Kitchen .cfg".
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
    QStringList paths {
        joined(configDir(), QLatin1String(kLegacySettingsFile)),
        home + QStringLiteral("/.config/horalo/horalo.cfg"),
        home + QStringLiteral("/.config/tessaly/tessaly.cfg"),
    };
    // The configuration directory may itself be ~/.config/horalo.
    paths.removeDuplicates();
    return paths;
}

QStringList ownFileIdentities()
{
    // Every name is turned into its identity once here, so isOwnFile() needs only the candidate's
    // identityPath().
    QStringList own = legacySettingsPaths();
    own << indexPath() << legacyIndexPath() << joined(configDir(), QLatin1String(kLockFile))
        << joined(configDir(), QLatin1String(kChannelFile));
    for (QString &file : own)
        file = identityPath(file);
    return own;
}

bool isOwnFile(const QString &path, const QStringList &ownIdentities)
{
    if (path.isEmpty())
        return false;
    // Matching by identity also catches a link to the lock file or another spelling of it.
    return ownIdentities.contains(identityPath(path), kFileNameCase);
}

bool isOwnFile(const QString &path)
{
    // This overload works out every identity again on each call and touches the file system for
    // each one.
    return isOwnFile(path, ownFileIdentities());
}

/*
 * Tests the path rules of the configuration layer: where the configuration directory is, how a
 * typed clock name or index entry becomes a file path, how clock names come from paths, and how a
 * file's identity is found through links and other spellings. Each test builds a fresh
 * ConfigSandbox, which supplies the home, root and configuration directories, and most tests are
 * table-driven, with a _data slot filling rows that its partner slot checks one at a time.
 * Expected values use short prefixes such as "C/" or "~", which the partner slot swaps for real
 * sandbox paths before comparing.
 */
#include "config/paths.h"
#include "testing.h"

#include <QTest>

// QTest runs every private slot as a test; init is called before each one and before each data
// row.
class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    // Each slot ending in _data only declares columns and rows; QTest then calls the slot of the
    // same name once per row, with the row's values available through QFETCH.
    void configDirFollowsAppData_data();
    void configDirFollowsAppData();
    void fixedFilesLiveInConfigDir();
    void resolveConfigName_data();
    void resolveConfigName();
    void entryPath_data();
    void entryPath();
    void clockNames_data();
    void clockNames();
    void defaultClockIsRecognisedByIdentity();
    void isDefaultConfig_data();
    void isDefaultConfig();
    void stripCfgSuffix_data();
    void stripCfgSuffix();
    void absolutePaths_data();
    void absolutePaths();
    void identityThroughLinkedFolder_data();
    void identityThroughLinkedFolder();
    void ownFiles_data();
    void ownFiles();
    void legacySettingsPaths();
};

void TestPaths::configDirFollowsAppData_data()
{
    QTest::addColumn<QByteArray>("appData"); // null: unset
    QTest::addColumn<QByteArray>("configHome"); // null: unset; "~" stands for the home directory
    QTest::addColumn<QString>("older"); // what ~/horalo is: "", "folder", "file" or "link"
    QTest::addColumn<QString>("expected"); // "~" stands for the home directory

    // APPDATA wins when set: "/data/roaming" gives "/data/roaming/horalo", whatever
    // XDG_CONFIG_HOME says.
    QTest::newRow("set") << QByteArray("/data/roaming") << QByteArray("~/.config") << ""
                         << "/data/roaming/horalo";
    // The trailing slash does not double: "/data/roaming/" still gives "/data/roaming/horalo".
    QTest::newRow("trailing slash") << QByteArray("/data/roaming/") << QByteArray("~/.config") << ""
                                    << "/data/roaming/horalo";
    // Backslashes in APPDATA come back as forward slashes, so "C:\Users\me\AppData" gives
    // "C:/Users/me/AppData/horalo".
    QTest::newRow("backslashes") << QByteArray("C:\\Users\\me\\AppData") << QByteArray() << ""
                                 << "C:/Users/me/AppData/horalo";
    // An older ~/horalo folder does not override a set APPDATA.
    QTest::newRow("set, an older folder too")
        << QByteArray("/data/roaming") << QByteArray("~/.config") << "folder"
        << "/data/roaming/horalo";
    // An empty APPDATA counts as unset, so the XDG rule decides.
    QTest::newRow("empty") << QByteArray("") << QByteArray("~/.config") << ""
                           << "~/.config/horalo";
    QTest::newRow("unset") << QByteArray() << QByteArray("~/.config") << ""
                           << "~/.config/horalo";
    QTest::newRow("config home elsewhere") << QByteArray() << QByteArray("/srv/me/settings/") << ""
                                           << "/srv/me/settings/horalo";
    QTest::newRow("config home unset") << QByteArray() << QByteArray() << ""
                                       << "~/.config/horalo";
    QTest::newRow("config home empty") << QByteArray() << QByteArray("") << ""
                                       << "~/.config/horalo";
    // A relative XDG_CONFIG_HOME is not used; the default ~/.config applies instead.
    QTest::newRow("config home relative, ignored") << QByteArray() << QByteArray("settings") << ""
                                                   << "~/.config/horalo";
    // Without APPDATA, an existing ~/horalo folder is kept in preference to the XDG location, even
    // when XDG_CONFIG_HOME points elsewhere.
    QTest::newRow("older folder kept") << QByteArray() << QByteArray("~/.config") << "folder"
                                       << "~/horalo";
    QTest::newRow("older folder kept, config home elsewhere")
        << QByteArray() << QByteArray("/srv/me/settings") << "folder"
        << "~/horalo";
    // A symbolic link named ~/horalo that points to a folder counts as the older folder.
    QTest::newRow("older folder through a link")
        << QByteArray() << QByteArray("~/.config") << "link"
        << "~/horalo";
    // A plain file named ~/horalo does not count, so the XDG location is used.
    QTest::newRow("a file named horalo is no folder")
        << QByteArray() << QByteArray("~/.config") << "file"
        << "~/.config/horalo";
}

void TestPaths::configDirFollowsAppData()
{
    QFETCH(QByteArray, appData);
    QFETCH(QByteArray, configHome);
    QFETCH(QString, older);
    QFETCH(QString, expected);
    // The sandbox gives a fresh home and root for this row alone.
    ConfigSandbox sandbox;
    const QString olderPath = sandbox.home() + "/horalo";
    // The older folder gets one file so the test can later prove that finding the directory
    // neither moved nor added anything there.
    if (older == "folder") {
        QVERIFY(QDir().mkpath(olderPath));
        QVERIFY(writeFile(olderPath + "/default.cfg", "{}"));
    } else if (older == "file") {
        QVERIFY(writeFile(olderPath, "{}"));
    } else if (older == "link") {
        // The link target is a real folder outside home, so ~/horalo is a link to a folder rather
        // than a folder.
        QVERIFY(QDir().mkpath(sandbox.root() + "/clocks"));
        QVERIFY(QFile::link(sandbox.root() + "/clocks", olderPath));
    }
    if (appData.isNull())
        qunsetenv("APPDATA");
    else
        qputenv("APPDATA", appData);
    if (configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", configHome.replace('~', sandbox.home().toUtf8()));
    // The expectation gets the same substitution, e.g. "~/horalo" becomes the sandbox home plus
    // "/horalo".
    expected.replace(u'~', sandbox.home());
    QCOMPARE(configDir(), expected);
    // Finding the directory creates and changes nothing.
    QVERIFY(!QFileInfo::exists(sandbox.home() + "/.config/horalo"));
    // The older folder must still hold exactly default.cfg and nothing else.
    if (older == "folder")
        QCOMPARE(QDir(olderPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList {"default.cfg"});
}

void TestPaths::fixedFilesLiveInConfigDir()
{
    ConfigSandbox sandbox;
    // The fixed file names all sit directly in the configuration directory.
    QCOMPARE(defaultConfigPath(), sandbox.configDir() + "/default.cfg");
    QCOMPARE(indexPath(), sandbox.configDir() + "/horalos.cfg");
    QCOMPARE(legacyIndexPath(), sandbox.configDir() + "/clocks.cfg");
    // withCfgSuffix appends ".cfg" to the name as given.
    QCOMPARE(withCfgSuffix("Kitchen"), QString("Kitchen.cfg"));
    // Asking for these paths must not create the configuration directory.
    QVERIFY(!QFileInfo::exists(sandbox.configDir())); // nothing is created
}

// In the expected column, "C/" stands for the configuration directory, "~/"
// for the home directory and "./" for the working directory.
void TestPaths::resolveConfigName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A bare name without a dot lands in the configuration directory with ".cfg" added.
    QTest::newRow("bare name") << "world"
                               << "C/world.cfg";
    // Surrounding blanks and tabs are trimmed before anything else.
    QTest::newRow("blank padded") << "  world \t"
                                  << "C/world.cfg";
    QTest::newRow("with suffix") << "world.cfg"
                                 << "C/world.cfg";
    // A name that already has a dot keeps it as typed, whatever the suffix or its case, so ".cfg"
    // is added only to undotted names.
    QTest::newRow("other suffix") << "world.json"
                                  << "C/world.json";
    QTest::newRow("upper-case suffix kept") << "world.CFG"
                                            << "C/world.CFG";
    QTest::newRow("dotted name") << "my.clock"
                                 << "C/my.clock";
    // Empty or blank text means the default clock's file.
    QTest::newRow("empty") << ""
                           << "C/default.cfg";
    QTest::newRow("blank") << "   "
                           << "C/default.cfg";
    // Text with a slash or backslash is a path, resolved against the working directory, not the
    // configuration directory; a backslash stays as typed.
    QTest::newRow("relative path") << "sub/world"
                                   << "./sub/world";
    QTest::newRow("dot slash") << "./world"
                               << "./world";
    QTest::newRow("backslash path") << "sub\\world"
                                    << "./sub\\world";
    QTest::newRow("absolute") << "/etc/clock"
                              << "/etc/clock";
    // Absolute paths are cleaned, so "/tmp/a/../clock.cfg" becomes "/tmp/clock.cfg".
    QTest::newRow("absolute cleaned") << "/tmp/a/../clock.cfg"
                                      << "/tmp/clock.cfg";
    // A leading tilde means the home directory, both with a following path and alone.
    QTest::newRow("tilde path") << "~/clocks/world.cfg"
                                << "~/clocks/world.cfg";
    QTest::newRow("tilde alone") << "~"
                                 << "~";
    QTest::newRow("non-ASCII bare name") << "Küche"
                                         << "C/Küche.cfg";
    // A leading colon is part of a file name, not the toolkit's resources.
    QTest::newRow("colon name") << ":colon"
                                << "C/:colon.cfg";
    QTest::newRow("colon name with suffix") << ":colon.cfg"
                                            << "C/:colon.cfg";
    // A colon path is an ordinary relative path under the working directory and is cleaned like
    // any other, so ":/sub/../x.cfg" gives "./:/x.cfg".
    QTest::newRow("colon path") << ":/x"
                                << "./:/x";
    QTest::newRow("colon path, dotted") << ":/sub/../x.cfg"
                                        << "./:/x.cfg";
#ifdef Q_OS_WIN
    // On Windows drive and UNC paths are absolute and backslashes become forward slashes.
    QTest::newRow("drive path") << "C:/x"
                                << "C:/x";
    QTest::newRow("drive path, backslashes") << "C:\\clocks\\x.cfg"
                                             << "C:/clocks/x.cfg";
    QTest::newRow("UNC path") << "//server/share/x.cfg"
                              << "//server/share/x.cfg";
#else
    // Elsewhere "C:/x" is relative because of its slash, while "C:x" has none and is a bare name.
    QTest::newRow("drive-like path") << "C:/x"
                                     << "./C:/x";
    QTest::newRow("drive-like name") << "C:x"
                                     << "C/C:x.cfg";
#endif
}

void TestPaths::resolveConfigName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    // mid(1) drops only the marker letter and keeps the slash, e.g. "C/world.cfg" becomes
    // configDir() + "/world.cfg"; "~" alone becomes just the home path.
    if (expected.startsWith("C/"))
        expected = sandbox.configDir() + expected.mid(1);
    else if (expected.startsWith("~"))
        expected = sandbox.home() + expected.mid(1);
    else if (expected.startsWith("./"))
        expected = QDir::currentPath() + expected.mid(1);
    // The leading :: picks the free function, since the slot of the same name would otherwise hide
    // it.
    QCOMPARE(::resolveConfigName(text), expected);
}

void TestPaths::entryPath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // An empty entry file stands for the default clock.
    QTest::newRow("empty is the default clock") << ""
                                                << "C/default.cfg";
    // Relative entries, even with subfolders, are taken from the configuration directory, not the
    // working directory.
    QTest::newRow("relative") << "Kitchen.cfg"
                              << "C/Kitchen.cfg";
    QTest::newRow("relative subfolder") << "more/Kitchen.cfg"
                                        << "C/more/Kitchen.cfg";
    QTest::newRow("absolute") << "/srv/clocks/a.cfg"
                              << "/srv/clocks/a.cfg";
    // A leading colon is kept as part of a name in the configuration directory.
    QTest::newRow("leading colon") << ":colon.cfg"
                                   << "C/:colon.cfg";
}

void TestPaths::entryPath()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    // Only the "C/" marker is replaced; the absolute row contains none and is compared unchanged.
    expected.replace("C/", sandbox.configDir() + "/");
    QCOMPARE(::entryPath(file), expected);
}

void TestPaths::clockNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("clockName");
    // The default clock has an empty base name but the display name "Default".
    QTest::newRow("empty") << ""
                           << ""
                           << "Default";
    QTest::newRow("default clock") << "C/default.cfg"
                                   << ""
                                   << "Default";
    // Another spelling of the default file's path is still recognised as the default clock.
    QTest::newRow("default clock, other spelling") << "C/./sub/../default.cfg"
                                                   << ""
                                                   << "Default";
    QTest::newRow("named clock") << "C/Kitchen.cfg"
                                 << "Kitchen"
                                 << "Kitchen";
    QTest::newRow("dotted name") << "C/my.clock.cfg"
                                 << "my.clock"
                                 << "my.clock";
    // A default.cfg outside the configuration directory is an ordinary clock named "default".
    QTest::newRow("default.cfg elsewhere") << "/tmp/elsewhere/default.cfg"
                                           << "default"
                                           << "default";
    // A missing file still gets its name from the file name without the suffix.
    QTest::newRow("missing file elsewhere") << "/nonexistent/World.cfg"
                                            << "World"
                                            << "World";
}

void TestPaths::clockNames()
{
    QFETCH(QString, path);
    QFETCH(QString, baseName);
    QFETCH(QString, clockName);
    ConfigSandbox sandbox;
    path.replace("C/", sandbox.configDir() + "/");
    QCOMPARE(baseNameFor(path), baseName);
    QCOMPARE(clockNameFor(path), clockName);
}

void TestPaths::defaultClockIsRecognisedByIdentity()
{
    // A symbolic link to the default clock's file names the same file.
    ConfigSandbox sandbox;
    // The default file must exist so the link has a real target to resolve to.
    QVERIFY(writeFile(defaultConfigPath(), "{}"));
    const QString link = sandbox.root() + "/link.cfg";
    QVERIFY(QFile::link(defaultConfigPath(), link));
    // Reached through the link, the path still counts as the default clock, so its base name is
    // empty.
    QCOMPARE(baseNameFor(link), QString());
    QVERIFY(::isDefaultConfig(link));
    // Two different missing files are not the same file.
    QVERIFY(QFile::remove(defaultConfigPath()));
    QCOMPARE(baseNameFor(sandbox.root() + "/other.cfg"), QString("other"));
}

void TestPaths::isDefaultConfig_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << false;
    // Only the exact bare name "default.cfg" matches as relative text; case matters and
    // "./default.cfg" does not match.
    QTest::newRow("relative exact") << "default.cfg" << true;
    QTest::newRow("relative other case") << "Default.cfg" << false;
    QTest::newRow("relative with folder") << "./default.cfg" << false;
    // Absolute paths match only the default file in the configuration directory.
    QTest::newRow("absolute default") << "C/default.cfg" << true;
    QTest::newRow("absolute other") << "C/Kitchen.cfg" << false;
}

void TestPaths::isDefaultConfig()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    ConfigSandbox sandbox;
    path.replace("C/", sandbox.configDir() + "/");
    QCOMPARE(::isDefaultConfig(path), expected);
}

void TestPaths::stripCfgSuffix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Blanks are trimmed and one ".cfg" suffix is removed in any case, e.g. "  Kitchen.CFG " gives
    // "Kitchen".
    QTest::newRow("padded upper case") << "  Kitchen.CFG "
                                       << "Kitchen";
    QTest::newRow("plain") << "Kitchen"
                           << "Kitchen";
    // A suffix with nothing before it is left whole.
    QTest::newRow("suffix alone") << ".cfg"
                                  << ".cfg";
    QTest::newRow("one letter") << "a.cfg"
                                << "a";
    // Blanks left before the removed suffix are trimmed too, so " a .cfg" gives "a".
    QTest::newRow("blank before suffix") << " a .cfg"
                                         << "a";
    // Only the last suffix goes: "a.cfg.cfg" gives "a.cfg".
    QTest::newRow("only last suffix") << "a.cfg.cfg"
                                      << "a.cfg";
    QTest::newRow("other suffix") << "a.json"
                                  << "a.json";
    // Blank text trims to an empty string.
    QTest::newRow("blank") << "   "
                           << "";
}

void TestPaths::stripCfgSuffix()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(::stripCfgSuffix(text), expected);
}

void TestPaths::absolutePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("absolute");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("absolute") << "/abs" << true;
    // Colon and tilde paths are not absolute here, so neither is taken as a resource path or the
    // home directory.
    QTest::newRow("colon name") << ":colon" << false;
    QTest::newRow("colon path") << ":/x" << false;
    QTest::newRow("tilde") << "~/x" << false;
    QTest::newRow("relative") << "a/b" << false;
#ifdef Q_OS_WIN
    // On Windows drive paths with either slash and UNC paths are absolute; elsewhere "C:/x" is
    // not.
    QTest::newRow("drive path") << "C:/x" << true;
    QTest::newRow("drive path, backslash") << "C:\\x" << true;
    QTest::newRow("UNC path") << "//server/share" << true;
#else
    QTest::newRow("drive-like path") << "C:/x" << false;
#endif
}

void TestPaths::absolutePaths()
{
    QFETCH(QString, path);
    QFETCH(bool, absolute);
    QCOMPARE(isAbsoluteFilePath(path), absolute);
    // An empty path is only checked for not being absolute; it has no absolute form to test.
    if (path.isEmpty())
        return;
    // Every other path must come back absolute, and a relative one must sit below the working
    // directory, e.g. "a/b" becomes the current path plus "/a/b", and "~/x" likewise.
    const QString full = absoluteFilePath(path);
    QVERIFY2(isAbsoluteFilePath(full), qPrintable(full));
    if (!absolute)
        QVERIFY2(full.startsWith(QDir::currentPath() + "/"), qPrintable(full));
}

// A configuration directory reached through a symbolic link: every spelling
// of a file, there or not yet, has one identity, and it stays the same once
// the file is written. "L/" stands for the link, "R/" for the real folder.
void TestPaths::identityThroughLinkedFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("identity");
    QTest::newRow("missing file") << "L/a.cfg"
                                  << "R/a.cfg";
    QTest::newRow("missing file, real folder") << "R/a.cfg"
                                               << "R/a.cfg";
    QTest::newRow("missing folder too") << "L/sub/deeper/a.cfg"
                                        << "R/sub/deeper/a.cfg";
    QTest::newRow("dotted spelling") << "L/sub/../a.cfg"
                                     << "R/a.cfg";
    QTest::newRow("colon name") << "L/:colon.cfg"
                                << "R/:colon.cfg";
}

void TestPaths::identityThroughLinkedFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, identity);
    ConfigSandbox sandbox;
    const QString real = sandbox.root() + "/real";
    const QString link = sandbox.root() + "/link";
    QVERIFY(QDir().mkpath(real));
    QVERIFY(QFile::link(real, link));
    // The marker letter is swapped for the link or the real folder and the slash kept, e.g.
    // "L/a.cfg" becomes link + "/a.cfg".
    path = (path.startsWith("L/") ? link : real) + path.mid(1);
    // The expected identity uses the canonical form of the real folder, so it holds even if the
    // sandbox root is itself reached through a link.
    identity = QFileInfo(real).canonicalFilePath() + identity.mid(1);

    // The identity must be found while the file, and for one row its folders, do not exist yet.
    QCOMPARE(identityPath(path), identity);
    // cleanPath removes "sub/.." lexically, so the written file is the one the identity names.
    QVERIFY(writeFile(QDir::cleanPath(path), "{}"));
    // Writing the file must not change its identity.
    QCOMPARE(identityPath(path), identity);
    // sameFile agrees with the identity, and a path one character longer is a different file.
    QVERIFY(sameFile(path, identity));
    QVERIFY(!sameFile(path, identity + "x"));
}

// "C/" stands for the configuration directory, "~/" for the home directory,
// "L/" for a link to the configuration directory. The file is missing, a
// plain file, a link to a file elsewhere, or a link to the index.
void TestPaths::ownFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("made");
    QTest::addColumn<bool>("own");
    QTest::newRow("index") << "C/horalos.cfg"
                           << "" << true;
    QTest::newRow("index, written") << "C/horalos.cfg"
                                    << "file" << true;
    QTest::newRow("index, a link elsewhere") << "C/horalos.cfg"
                                             << "link" << true;
    QTest::newRow("legacy index") << "C/clocks.cfg"
                                  << "" << true;
    // Legacy settings files count at all three of their locations.
    QTest::newRow("legacy settings") << "C/horalo.cfg"
                                     << "file" << true;
    QTest::newRow("older legacy settings") << "~/.config/horalo/horalo.cfg"
                                           << "" << true;
    QTest::newRow("oldest legacy settings") << "~/.config/tessaly/tessaly.cfg"
                                            << "file" << true;
    QTest::newRow("lock") << "C/horalo.lock"
                          << "" << true;
    QTest::newRow("channel") << "C/horalo.channel"
                             << "file" << true;
    // Other spellings and paths through the linked folder still count.
    QTest::newRow("other spelling") << "C/sub/../horalos.cfg"
                                    << "" << true;
    QTest::newRow("through a link") << "L/horalos.cfg"
                                    << "" << true;
    QTest::newRow("through a link, written") << "L/clocks.cfg"
                                             << "file" << true;
    // A link anywhere that points to the index counts as the index.
    QTest::newRow("a link to the index") << "~/alias.cfg"
                                         << "to index" << true;
    QTest::newRow("empty") << ""
                           << "" << false;
    // Clock files, the default clock included, are never the program's own files, even as links.
    QTest::newRow("default clock") << "C/default.cfg"
                                   << "file" << false;
    QTest::newRow("a clock") << "C/Kitchen.cfg"
                             << "" << false;
    QTest::newRow("a clock, a link elsewhere") << "C/Kitchen.cfg"
                                               << "link" << false;
    // The own names count only in their own folder: the index name in home or the legacy name in a
    // subfolder does not match.
    QTest::newRow("index name elsewhere") << "~/horalos.cfg"
                                          << "" << false;
    QTest::newRow("legacy name in a subfolder") << "C/sub/horalo.cfg"
                                                << "" << false;
    QTest::newRow("index name, other suffix") << "C/horalos.json"
                                              << "" << false;
#ifdef Q_OS_WIN
    // The name comparison ignores case on Windows only.
    QTest::newRow("index, other case") << "C/Horalos.CFG"
                                       << "" << true;
#else
    QTest::newRow("index, other case") << "C/Horalos.CFG"
                                       << "" << false;
#endif
}

void TestPaths::ownFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, made);
    QFETCH(bool, own);
    ConfigSandbox sandbox;
    // The configuration directory is created so files can be written in it and the "L/" link
    // points at a real folder.
    QVERIFY(QDir().mkpath(sandbox.configDir()));
    const QString link = sandbox.root() + "/link";
    QVERIFY(QFile::link(sandbox.configDir(), link));
    // Markers become sandbox paths, keeping the slash, e.g. "L/horalos.cfg" becomes link +
    // "/horalos.cfg".
    if (path.startsWith("C/"))
        path = sandbox.configDir() + path.mid(1);
    else if (path.startsWith("L/"))
        path = link + path.mid(1);
    else if (path.startsWith("~/"))
        path = sandbox.home() + path.mid(1);
    if (made == "file") {
        QVERIFY(writeFile(path, "{}"));
    } else if (made == "link") {
        // "link" puts a link at the path that points to a file elsewhere, so ownership is judged
        // by the path's own name and place.
        QVERIFY(writeFile(sandbox.root() + "/elsewhere.json", "{}"));
        QVERIFY(QFile::link(sandbox.root() + "/elsewhere.json", path));
    } else if (made == "to index") {
        // "to index" writes the index first, then makes the path a link to it.
        QVERIFY(writeFile(indexPath(), "{}"));
        QVERIFY(QFile::link(indexPath(), path));
    }
    QCOMPARE(isOwnFile(path), own);
}

void TestPaths::legacySettingsPaths()
{
    ConfigSandbox sandbox;
    // In the sandbox the configuration directory differs from ~/.config/horalo, so three legacy
    // paths are listed, in this order.
    QCOMPARE(::legacySettingsPaths(),
             QStringList({sandbox.configDir() + "/horalo.cfg",
                          sandbox.home() + "/.config/horalo/horalo.cfg",
                          sandbox.home() + "/.config/tessaly/tessaly.cfg"}));
    // Without APPDATA the directory is ~/.config/horalo, and its legacy
    // file is listed once.
    qunsetenv("APPDATA");
    // With APPDATA unset the first and second paths would coincide, and the list holds each path
    // once.
    QCOMPARE(::legacySettingsPaths(),
             QStringList({sandbox.home() + "/.config/horalo/horalo.cfg",
                          sandbox.home() + "/.config/tessaly/tessaly.cfg"}));
}

// QTEST_GUILESS_MAIN gives a main with a non-GUI application object; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"

#include "config/paths.h"
#include "testing.h"

#include <QTest>

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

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
};

void TestPaths::configDirFollowsAppData_data()
{
    QTest::addColumn<QByteArray>("appData");
    QTest::addColumn<QString>("expected"); // "~" stands for the home directory

    QTest::newRow("set") << QByteArray("/data/roaming") << "/data/roaming/horalo";
    QTest::newRow("trailing slash") << QByteArray("/data/roaming/") << "/data/roaming/horalo";
    QTest::newRow("backslashes") << QByteArray("C:\\Users\\me\\AppData")
                                 << "C:/Users/me/AppData/horalo";
    QTest::newRow("empty") << QByteArray("") << "~/horalo";
    QTest::newRow("unset") << QByteArray() << "~/horalo";
}

void TestPaths::configDirFollowsAppData()
{
    QFETCH(QByteArray, appData);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    if (appData.isNull())
        qunsetenv("APPDATA");
    else
        qputenv("APPDATA", appData);
    expected.replace(u'~', sandbox.home());
    QCOMPARE(configDir(), expected);
}

void TestPaths::fixedFilesLiveInConfigDir()
{
    ConfigSandbox sandbox;
    QCOMPARE(defaultConfigPath(), sandbox.configDir() + "/default.cfg");
    QCOMPARE(indexPath(), sandbox.configDir() + "/horalos.cfg");
    QCOMPARE(legacyIndexPath(), sandbox.configDir() + "/clocks.cfg");
    QCOMPARE(withCfgSuffix("Kitchen"), QString("Kitchen.cfg"));
    QVERIFY(!QFileInfo::exists(sandbox.configDir())); // nothing is created
}

// In the expected column, "C/" stands for the configuration directory, "~/"
// for the home directory and "./" for the working directory.
void TestPaths::resolveConfigName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bare name") << "world"
                               << "C/world.cfg";
    QTest::newRow("blank padded") << "  world \t"
                                  << "C/world.cfg";
    QTest::newRow("with suffix") << "world.cfg"
                                 << "C/world.cfg";
    QTest::newRow("other suffix") << "world.json"
                                  << "C/world.json";
    QTest::newRow("upper-case suffix kept") << "world.CFG"
                                            << "C/world.CFG";
    QTest::newRow("dotted name") << "my.clock"
                                 << "C/my.clock";
    QTest::newRow("empty") << ""
                           << "C/default.cfg";
    QTest::newRow("blank") << "   "
                           << "C/default.cfg";
    QTest::newRow("relative path") << "sub/world"
                                   << "./sub/world";
    QTest::newRow("dot slash") << "./world"
                               << "./world";
    QTest::newRow("backslash path") << "sub\\world"
                                    << "./sub\\world";
    QTest::newRow("absolute") << "/etc/clock"
                              << "/etc/clock";
    QTest::newRow("absolute cleaned") << "/tmp/a/../clock.cfg"
                                      << "/tmp/clock.cfg";
    QTest::newRow("tilde path") << "~/clocks/world.cfg"
                                << "~/clocks/world.cfg";
    QTest::newRow("tilde alone") << "~"
                                 << "~";
    QTest::newRow("non-ASCII bare name") << "Küche"
                                         << "C/Küche.cfg";
}

void TestPaths::resolveConfigName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    if (expected.startsWith("C/"))
        expected = sandbox.configDir() + expected.mid(1);
    else if (expected.startsWith("~"))
        expected = sandbox.home() + expected.mid(1);
    else if (expected.startsWith("./"))
        expected = QDir::currentPath() + expected.mid(1);
    QCOMPARE(::resolveConfigName(text), expected);
}

void TestPaths::entryPath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty is the default clock") << ""
                                                << "C/default.cfg";
    QTest::newRow("relative") << "Kitchen.cfg"
                              << "C/Kitchen.cfg";
    QTest::newRow("relative subfolder") << "more/Kitchen.cfg"
                                        << "C/more/Kitchen.cfg";
    QTest::newRow("absolute") << "/srv/clocks/a.cfg"
                              << "/srv/clocks/a.cfg";
}

void TestPaths::entryPath()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    expected.replace("C/", sandbox.configDir() + "/");
    QCOMPARE(::entryPath(file), expected);
}

void TestPaths::clockNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("clockName");
    QTest::newRow("empty") << ""
                           << ""
                           << "Default";
    QTest::newRow("default clock") << "C/default.cfg"
                                   << ""
                                   << "Default";
    QTest::newRow("default clock, other spelling") << "C/./sub/../default.cfg"
                                                   << ""
                                                   << "Default";
    QTest::newRow("named clock") << "C/Kitchen.cfg"
                                 << "Kitchen"
                                 << "Kitchen";
    QTest::newRow("dotted name") << "C/my.clock.cfg"
                                 << "my.clock"
                                 << "my.clock";
    QTest::newRow("default.cfg elsewhere") << "/tmp/elsewhere/default.cfg"
                                           << "default"
                                           << "default";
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
    QVERIFY(writeFile(defaultConfigPath(), "{}"));
    const QString link = sandbox.root() + "/link.cfg";
    QVERIFY(QFile::link(defaultConfigPath(), link));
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
    QTest::newRow("relative exact") << "default.cfg" << true;
    QTest::newRow("relative other case") << "Default.cfg" << false;
    QTest::newRow("relative with folder") << "./default.cfg" << false;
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
    QTest::newRow("padded upper case") << "  Kitchen.CFG "
                                       << "Kitchen";
    QTest::newRow("plain") << "Kitchen"
                           << "Kitchen";
    QTest::newRow("suffix alone") << ".cfg"
                                  << ".cfg";
    QTest::newRow("one letter") << "a.cfg"
                                << "a";
    QTest::newRow("blank before suffix") << " a .cfg"
                                         << "a";
    QTest::newRow("only last suffix") << "a.cfg.cfg"
                                      << "a.cfg";
    QTest::newRow("other suffix") << "a.json"
                                  << "a.json";
    QTest::newRow("blank") << "   "
                           << "";
}

void TestPaths::stripCfgSuffix()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(::stripCfgSuffix(text), expected);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"

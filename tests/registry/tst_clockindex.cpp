/*
 * Tests reading, scanning, saving and looking up the clock index (horalos.cfg in the configuration
 * directory), each test inside a fresh ConfigSandbox. entries() flattens an index into one string,
 * so a whole expected list fits on one data-table line. Reading tests check what survives of
 * malformed, legacy, oversized, duplicated or odd input and that reading never writes. Writing
 * tests check the exact JSON layout, the size limit shared with the reader, and that a failed save
 * leaves the old file and no extra files behind. Lookup tests check matching through canonical
 * paths, symlinks and relative names.
 */
#include "config/paths.h"
#include "registry/clockindex.h"
#include "settings/regularfile.h"
#include "testing.h"
#include "watchdog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// "file|name|1;file|name|0", the entries of an index in order; "|H" follows
// an entry that "Hide all clocks" put away.
QString entries(const ClockIndex &index)
{
    // Each entry becomes file|name|1 or 0 for show, with |H added only when hiddenByHideAll is
    // set; for example, {"a.cfg", "A", false, true} becomes "a.cfg|A|0|H".
    QStringList parts;
    for (const ClockEntry &entry : index.clocks)
        parts.append(entry.file + u'|' + entry.name + u'|' + (entry.show ? u'1' : u'0')
                     + (entry.hiddenByHideAll ? QStringLiteral("|H") : QString()));
    return parts.join(u';');
}

// Creates each file (or, with a trailing slash, directory) in dir.
void createFiles(const QString &dir, const QStringList &names)
{
    // A name ending in '/' becomes a folder made by mkpath; any other name becomes a file holding
    // "{}".
    for (const QString &name : names) {
        if (name.endsWith(u'/'))
            QVERIFY(QDir().mkpath(dir + u'/' + name));
        else
            QVERIFY(writeFile(dir + u'/' + name, "{}"));
    }
}

} // namespace

class TestClockIndex : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, as in the other test classes.
    void init() { failOnUnexpectedWarnings(); }

    void reading_data();
    void reading();
    void defaultIndexScansTheDirectory_data();
    void defaultIndexScansTheDirectory();
    void legacyIndexIsRenamedIntoPlace();
    void currentIndexWinsOverLegacy();
    void writerFormat();
    void writerFormatOfHideAll();
    void roundTrip();
    void saveCreatesTheDirectory();
    void failedSavesKeepTheOldFile();
    void lookups();
    void canonicalPaths();
    void ownFilesAreLeftOut_data();
    void ownFilesAreLeftOut();
    void entryLimit();
    void fifoReadsAsNoIndex();
    void writerKeepsToTheReadersLimit_data();
    void writerKeepsToTheReadersLimit();
    void unreadableIndexIsKeptBeforeSaving();
};

void TestClockIndex::reading_data()
{
    // A null QByteArray means no index is written at all, while QByteArray("") writes an empty
    // file; the two are separate rows.
    QTest::addColumn<QByteArray>("json"); // the index file; null for none
    QTest::addColumn<QStringList>("files"); // other files in the configuration directory
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("hoverDelayMs");

    const QStringList none;
    const QStringList kitchen {"default.cfg", "Kitchen.cfg", "horalo.cfg"};
    // horalo.cfg is one of the program's own files and is skipped by the scan. Scanned clocks
    // other than the default are hidden and are named after the file's base name.
    const QString scanned = "default.cfg|Default|1;Kitchen.cfg|Kitchen|0";

    QTest::newRow("no index") << QByteArray() << kitchen << scanned << 3000;
    QTest::newRow("nothing at all") << QByteArray() << none << "default.cfg|Default|1" << 3000;
    QTest::newRow("malformed") << QByteArray("{\"clocks\": [") << kitchen << scanned << 3000;
    QTest::newRow("not an object")
        << QByteArray("[{\"file\": \"a.cfg\"}]") << kitchen << scanned << 3000;
    QTest::newRow("empty file") << QByteArray("") << kitchen << scanned << 3000;

    // hoverDelayMs is clamped to 0..10000. A value that is not a whole number, including strings,
    // booleans, null and 1.5, falls back to 3000; 2000.0 counts as whole, and 1e300 clamps to
    // 10000.
    const auto hover = [&](const char *row, const char *value, int expected) {
        QTest::newRow(row) << (QByteArray("{\"clocks\": [{\"file\": \"a.cfg\", \"name\": \"A\"}], "
                                          "\"hoverDelayMs\": ")
                               + value + "}")
                           << none << "default.cfg|Default|1;a.cfg|A|1" << expected;
    };
    hover("hover in range", "1250", 1250);
    hover("hover zero", "0", 0);
    hover("hover at the top", "10000", 10000);
    hover("hover above the top", "10001", 10000);
    hover("hover huge", "1e300", 10000);
    hover("hover negative", "-5", 0);
    hover("hover fractional", "1.5", 3000);
    hover("hover whole in float form", "2000.0", 2000);
    hover("hover string", "\"500\"", 3000);
    hover("hover boolean", "true", 3000);
    hover("hover null", "null", 3000);
    // A missing name becomes empty, and a missing show reads as shown.
    QTest::newRow("hover missing") << QByteArray("{\"clocks\": [{\"file\": \"a.cfg\"}]}") << none
                                   << "default.cfg|Default|1;a.cfg||1" << 3000;

    // When the file does not list default.cfg, the default clock is put first, shown and named
    // Default. When it is listed, it keeps its own place, name and show flag, and the file name is
    // compared case-sensitively.
    QTest::newRow("only Kitchen: Default goes first")
        << QByteArray("{\"clocks\": [{\"file\": \"Kitchen.cfg\", \"name\": \"Kitchen\", "
                      "\"show\": false}]}")
        << none << "default.cfg|Default|1;Kitchen.cfg|Kitchen|0" << 3000;
    QTest::newRow("default listed later keeps its place")
        << QByteArray("{\"clocks\": [{\"file\": \"k.cfg\", \"name\": \"K\", \"show\": true}, "
                      "{\"file\": \"default.cfg\", \"name\": \"Mine\", \"show\": false}]}")
        << none << "k.cfg|K|1;default.cfg|Mine|0" << 3000;
    QTest::newRow("default compared exactly")
        << QByteArray("{\"clocks\": [{\"file\": \"Default.cfg\", \"name\": \"D\"}]}") << none
        << "default.cfg|Default|1;Default.cfg|D|1" << 3000;

    // The entries dropped here are absolute paths in Unix or Windows form, paths with a subfolder,
    // empty or blank names, missing or non-string file values, and elements that are not objects.
    // " b.cfg " is trimmed to b.cfg, and the later b.cfg is dropped because the first entry for a
    // file wins.
    QTest::newRow("unusable entries dropped")
        << QByteArray("{\"clocks\": ["
                      "{\"file\": \"/srv/abs.cfg\"},"
                      "{\"file\": \"C:\\\\clocks\\\\win.cfg\"},"
                      "{\"file\": \"sub/rel.cfg\"},"
                      "{\"file\": \"\"},"
                      "{\"file\": \"   \"},"
                      "{\"name\": \"no file\"},"
                      "{\"file\": 7},"
                      "\"b.cfg\", 3, null,"
                      "{\"file\": \" b.cfg \", \"name\": \"B\", \"show\": false},"
                      "{\"file\": \"b.cfg\", \"name\": \"second B\", \"show\": true}"
                      "]}")
        << none << "default.cfg|Default|1;b.cfg|B|0" << 3000;
    // Names keep their spaces; a name that is not a string reads as empty.
    QTest::newRow("names kept as they are")
        << QByteArray("{\"clocks\": [{\"file\": \"a.cfg\", \"name\": \"  Küche \"},"
                      "{\"file\": \"b.cfg\", \"name\": 5}]}")
        << none << "default.cfg|Default|1;a.cfg|  Küche |1;b.cfg||1" << 3000;

    // A boolean show wins; otherwise a boolean autostart is used; otherwise the clock is shown.
    // For example, 5.cfg has show 0, which is not a boolean, so autostart false hides it, while
    // 6.cfg has "no" and no autostart, so it is shown.
    QTest::newRow("show rules")
        << QByteArray("{\"clocks\": ["
                      "{\"file\": \"1.cfg\", \"autostart\": false},"
                      "{\"file\": \"2.cfg\", \"autostart\": false, \"show\": true},"
                      "{\"file\": \"3.cfg\", \"autostart\": true, \"show\": false},"
                      "{\"file\": \"4.cfg\"},"
                      "{\"file\": \"5.cfg\", \"show\": 0, \"autostart\": false},"
                      "{\"file\": \"6.cfg\", \"show\": \"no\"},"
                      "{\"file\": \"7.cfg\", \"show\": false}"
                      "]}")
        << none
        << "default.cfg|Default|1;1.cfg||0;2.cfg||1;3.cfg||0;4.cfg||1;5.cfg||0;6.cfg||1;7.cfg||0"
        << 3000;

    // Only a literal true counts as put away by Hide all. The flag is kept even on an entry that
    // is shown, as 6.cfg shows.
    QTest::newRow("put away by Hide all")
        << QByteArray("{\"clocks\": ["
                      "{\"file\": \"1.cfg\", \"show\": false, \"hiddenByHideAll\": true},"
                      "{\"file\": \"2.cfg\", \"show\": false, \"hiddenByHideAll\": false},"
                      "{\"file\": \"3.cfg\", \"show\": false},"
                      "{\"file\": \"4.cfg\", \"show\": false, \"hiddenByHideAll\": 1},"
                      "{\"file\": \"5.cfg\", \"show\": false, \"hiddenByHideAll\": \"true\"},"
                      "{\"file\": \"6.cfg\", \"hiddenByHideAll\": true}"
                      "]}")
        << none << "default.cfg|Default|1;1.cfg||0|H;2.cfg||0;3.cfg||0;4.cfg||0;5.cfg||0;6.cfg||1|H"
        << 3000;

    // When no usable entry is left, the list comes from the scan, but the file's hoverDelayMs is
    // still read and clamped (20000 becomes 10000).
    QTest::newRow("no usable entry: scan, with the file's hover")
        << QByteArray("{\"clocks\": [], \"hoverDelayMs\": 500}") << kitchen << scanned << 500;
    QTest::newRow("only unusable entries")
        << QByteArray("{\"clocks\": [{\"file\": \"/a/b.cfg\"}], \"hoverDelayMs\": 20000}")
        << kitchen << scanned << 10000;
    QTest::newRow("clocks not an array")
        << QByteArray("{\"clocks\": {\"file\": \"x.cfg\"}, \"hoverDelayMs\": 100}") << kitchen
        << scanned << 100;
    QTest::newRow("clocks missing") << QByteArray("{}") << kitchen << scanned << 3000;
}

void TestClockIndex::reading()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QFETCH(int, hoverDelayMs);

    ConfigSandbox sandbox;
    createFiles(sandbox.configDir(), files);
    // No file is written for the no-index rows, so those rows exercise the scan with nothing on
    // disk.
    if (!json.isNull())
        QVERIFY(writeFile(indexPath(), json));
    const ClockIndex index = loadClockIndex();
    QCOMPARE(entries(index), expected);
    QCOMPARE(index.hoverDelayMs, hoverDelayMs);
    // Reading never writes.
    QCOMPARE(QFileInfo::exists(indexPath()), !json.isNull());
    if (!json.isNull())
        QCOMPARE(readFile(indexPath()), json);
}

// Scanned files are sorted by code unit, so B and Z come before a and b, and ä comes last. A
// clock's name is everything before the final .cfg. The program's own files, folders, and files
// without the exact suffix are skipped; on Windows the suffix and the own-file names match in any
// case.
void TestClockIndex::defaultIndexScansTheDirectory_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no directory") << QStringList() << "default.cfg|Default|1";
    QTest::newRow("own files left out")
        << QStringList {"default.cfg", "horalos.cfg", "clocks.cfg", "horalo.cfg"}
        << "default.cfg|Default|1";
    QTest::newRow("ascending file names")
        << QStringList {"b.cfg", "a.cfg", "B.cfg", "Z.cfg", "ä.cfg"}
        << "default.cfg|Default|1;B.cfg|B|0;Z.cfg|Z|0;a.cfg|a|0;b.cfg|b|0;ä.cfg|ä|0";
#ifdef Q_OS_WIN
    QTest::newRow("suffix in any case")
        << QStringList {"clocks.CFG", "Kitchen.Cfg", "a.cfg", "HORALOS.CFG"}
        << "default.cfg|Default|1;Kitchen.Cfg|Kitchen|0;a.cfg|a|0";
#else
    QTest::newRow("suffix in lower case only")
        << QStringList {"clocks.CFG", "Kitchen.Cfg", "a.cfg", "HORALOS.CFG"}
        << "default.cfg|Default|1;a.cfg|a|0";
#endif
    QTest::newRow("complete base name")
        << QStringList {"my.clock.cfg"} << "default.cfg|Default|1;my.clock.cfg|my.clock|0";
    QTest::newRow("other files and folders ignored")
        << QStringList {"notes.txt", "world.json", "folder.cfg/", "cfg", "kitchen.cfg.bak"}
        << "default.cfg|Default|1";
}

void TestClockIndex::defaultIndexScansTheDirectory()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    createFiles(sandbox.configDir(), files);
    const ClockIndex index = defaultClockIndex();
    QCOMPARE(entries(index), expected);
    // A scanned index always gets the 3000 ms default delay.
    QCOMPARE(index.hoverDelayMs, 3000);
}

// With only the legacy file present, loading moves it to the index path with its bytes unchanged
// and reads autostart false as hidden.
void TestClockIndex::legacyIndexIsRenamedIntoPlace()
{
    ConfigSandbox sandbox;
    const QByteArray legacy = "{\"clocks\": [{\"file\": \"Kitchen.cfg\", \"name\": \"Kitchen\", "
                              "\"autostart\": false}], \"hoverDelayMs\": 750}";
    QVERIFY(writeFile(legacyIndexPath(), legacy));

    const ClockIndex index = loadClockIndex();
    QCOMPARE(entries(index), QString("default.cfg|Default|1;Kitchen.cfg|Kitchen|0"));
    QCOMPARE(index.hoverDelayMs, 750);
    QVERIFY(!QFileInfo::exists(legacyIndexPath()));
    QCOMPARE(readFile(indexPath()), legacy);

    // Written back in the current form, the legacy key is gone.
    QVERIFY(saveClockIndex(index));
    // Saving drops the legacy key, and afterwards horalos.cfg is the only file left in the
    // directory.
    const QByteArray saved = readFile(indexPath());
    QVERIFY(!saved.contains("autostart"));
    QCOMPARE(loadClockIndex(), index);
    QCOMPARE(QDir(sandbox.configDir()).entryList(QDir::Files), QStringList {"horalos.cfg"});
}

// When both files exist, the current one is read and the legacy file stays as it was.
void TestClockIndex::currentIndexWinsOverLegacy()
{
    ConfigSandbox sandbox;
    const QByteArray legacy = "{\"clocks\": [{\"file\": \"Old.cfg\"}]}";
    QVERIFY(writeFile(legacyIndexPath(), legacy));
    QVERIFY(writeFile(indexPath(), "{\"clocks\": [{\"file\": \"New.cfg\", \"name\": \"New\"}]}"));
    QCOMPARE(entries(loadClockIndex()), QString("default.cfg|Default|1;New.cfg|New|1"));
    QCOMPARE(readFile(legacyIndexPath()), legacy);
}

// Keys are written in ascending order with four-space indents, non-ASCII text as raw UTF-8, an
// empty name as "", and a trailing newline.
void TestClockIndex::writerFormat()
{
    ConfigSandbox sandbox;
    ClockIndex index;
    index.hoverDelayMs = 1500;
    index.clocks = {{"default.cfg", "Default", true}, {"Küche.cfg", "", false}};
    QVERIFY(saveClockIndex(index));
    QCOMPARE(readFile(indexPath()),
             QString("{\n"
                     "    \"clocks\": [\n"
                     "        {\n"
                     "            \"file\": \"default.cfg\",\n"
                     "            \"name\": \"Default\",\n"
                     "            \"show\": true\n"
                     "        },\n"
                     "        {\n"
                     "            \"file\": \"Küche.cfg\",\n"
                     "            \"name\": \"\",\n"
                     "            \"show\": false\n"
                     "        }\n"
                     "    ],\n"
                     "    \"hoverDelayMs\": 1500\n"
                     "}\n")
                 .toUtf8());
}

// What "Hide all clocks" put away is one more key, in its place among the
// entry's keys in ascending order, written only while it holds.
void TestClockIndex::writerFormatOfHideAll()
{
    ConfigSandbox sandbox;
    ClockIndex index;
    index.clocks = {{"default.cfg", "Default", false, true}, {"a.cfg", "A", false, false}};
    QVERIFY(saveClockIndex(index));
    QCOMPARE(readFile(indexPath()),
             QByteArray("{\n"
                        "    \"clocks\": [\n"
                        "        {\n"
                        "            \"file\": \"default.cfg\",\n"
                        "            \"hiddenByHideAll\": true,\n"
                        "            \"name\": \"Default\",\n"
                        "            \"show\": false\n"
                        "        },\n"
                        "        {\n"
                        "            \"file\": \"a.cfg\",\n"
                        "            \"name\": \"A\",\n"
                        "            \"show\": false\n"
                        "        }\n"
                        "    ],\n"
                        "    \"hoverDelayMs\": 3000\n"
                        "}\n"));
}

// Quotes and a newline in a name, an empty name, the Hide all flag, a delay of 0 and a default
// clock that is not first must all come back equal.
void TestClockIndex::roundTrip()
{
    ConfigSandbox sandbox;
    ClockIndex index;
    index.hoverDelayMs = 0;
    index.clocks = {{"Work.cfg", "Büro \"1\"", true},
                    {"default.cfg", "", false, true},
                    {"a b.cfg", "a\nb", false}};
    QVERIFY(saveClockIndex(index));
    QCOMPARE(loadClockIndex(), index);
}

void TestClockIndex::saveCreatesTheDirectory()
{
    ConfigSandbox sandbox;
    // APPDATA is pointed at two folder levels that do not exist yet, so the save has to create
    // both.
    qputenv("APPDATA", (sandbox.root() + "/deep/er").toUtf8());
    QVERIFY(!QFileInfo::exists(configDir()));
    QVERIFY(saveClockIndex(defaultClockIndex()));
    QCOMPARE(entries(loadClockIndex()), QString("default.cfg|Default|1"));
}

void TestClockIndex::failedSavesKeepTheOldFile()
{
    ConfigSandbox sandbox;
    ClockIndex old;
    old.clocks = {{"default.cfg", "Default", true}};
    for (int i = 0; i < 10; ++i)
        old.clocks.append({QString("clock%1.cfg").arg(i), QString("Clock %1").arg(i), false});
    QVERIFY(saveClockIndex(old));
    const QByteArray before = readFile(indexPath());
    // More than 200 bytes, so the 100-byte limit below is sure to cut the write short.
    QVERIFY(before.size() > 200);

    // A file-size limit makes the write fail part way, as a full disk would.
    ClockIndex next = old;
    next.clocks.append({"more.cfg", "More", true});
    bool written = true;
    {
        // The limit is scoped so that it is lifted before the file is read back.
        FileSizeLimit limit(100);
        QVERIFY(limit.isActive());
        QTest::ignoreMessage(QtWarningMsg, qPrintable("WARNING: could not save " + indexPath()));
        written = saveClockIndex(next);
    }
    QVERIFY(!written);
    QCOMPARE(readFile(indexPath()), before);
    // A failed save leaves only the index file in the directory, with no partly written file
    // beside it.
    QCOMPARE(QDir(sandbox.configDir()).entryList(QDir::Files), QStringList {"horalos.cfg"});

    // An index path taken by a directory cannot be saved over.
    QVERIFY(QFile::remove(indexPath()));
    // A folder at the index path makes the save fail and stays where it is.
    QVERIFY(QDir().mkpath(indexPath()));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("WARNING: could not save " + indexPath()));
    QVERIFY(!saveClockIndex(old));
    QVERIFY(QFileInfo(indexPath()).isDir());
}

// indexOf compares canonical paths: "./sub/../", a symlink, and a relative entry resolved against
// the config directory all reach Kitchen. An empty path means the default clock, missing files
// compare by cleaned path, and a name in a different case finds nothing. indexOfFile compares the
// stored file text exactly.
void TestClockIndex::lookups()
{
    ConfigSandbox sandbox;
    const QString dir = sandbox.configDir();
    createFiles(dir, {"default.cfg", "Kitchen.cfg"});
    const QString elsewhere = sandbox.root() + "/elsewhere.cfg";
    ClockIndex index;
    index.clocks = {{"default.cfg", "Default", true},
                    {"Kitchen.cfg", "Kitchen", false},
                    {elsewhere, "Away", false},
                    {"Missing.cfg", "Gone", true}};

    QCOMPARE(index.indexOf(dir + "/Kitchen.cfg"), 1);
    QCOMPARE(index.indexOf(dir + "/./sub/../Kitchen.cfg"), 1);
    const QString link = sandbox.root() + "/link.cfg";
    QVERIFY(QFile::link(dir + "/Kitchen.cfg", link));
    QCOMPARE(index.indexOf(link), 1);
    QCOMPARE(index.indexOf(defaultConfigPath()), 0);
    QCOMPARE(index.indexOf(QString()), 0); // the default clock
    QCOMPARE(index.indexOf(elsewhere), 2); // missing files compare by path
    QCOMPARE(index.indexOf(dir + "/Missing.cfg"), 3);
    QCOMPARE(index.indexOf(dir + "/kitchen.cfg"), -1);
    QCOMPARE(index.indexOf(dir + "/Other.cfg"), -1);

    QCOMPARE(index.find(link), std::optional<ClockEntry>(index.clocks.at(1)));
    QVERIFY(!index.find(dir + "/Other.cfg"));

    QCOMPARE(index.indexOfFile("Kitchen.cfg"), 1);
    QCOMPARE(index.indexOfFile("kitchen.cfg"), -1);
    QCOMPARE(index.indexOfFile(dir + "/Kitchen.cfg"), -1);
    QCOMPARE(index.indexOfFile(elsewhere), 2);
    QCOMPARE(index.indexOfFile(QString()), -1);

    // The first of two entries for one file is found.
    index.clocks.append({dir + "/Kitchen.cfg", "Twice", false});
    QCOMPARE(index.indexOf(link), 1);
}

// The expected folder is itself canonicalised, because the temporary root may sit behind a
// symlink.
void TestClockIndex::canonicalPaths()
{
    ConfigSandbox sandbox;
    QVERIFY(QDir().mkpath(sandbox.configDir()));
    const QString dir = QFileInfo(sandbox.configDir()).canonicalFilePath();
    // Missing files: their folder's canonical path and the rest, cleaned.
    QCOMPARE(canonicalPath(QString()), dir + "/default.cfg");
    QCOMPARE(canonicalPath(sandbox.configDir() + "/a/../b//c.cfg"), dir + "/b/c.cfg");
    createFiles(sandbox.configDir(), {"default.cfg"});
    QCOMPARE(canonicalPath(QString()), dir + "/default.cfg");

    createFiles(sandbox.configDir(), {"Kitchen.cfg"});
    const QString link = sandbox.root() + "/link.cfg";
    QVERIFY(QFile::link(sandbox.configDir() + "/Kitchen.cfg", link));
    QCOMPARE(canonicalPath(link), dir + "/Kitchen.cfg");

    // The current directory is restored before any comparison, so a failed QCOMPARE cannot leave
    // later tests in the wrong folder.
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(sandbox.configDir()));
    const QString relative = canonicalPath("Kitchen.cfg");
    const QString missing = canonicalPath("./x/../Missing.cfg");
    QVERIFY(QDir::setCurrent(cwd));
    QCOMPARE(relative, dir + "/Kitchen.cfg");
    QCOMPARE(missing, dir + "/Missing.cfg");
}

// Entries naming any of the program's own files are left out, including a link that resolves to
// the index.
void TestClockIndex::ownFilesAreLeftOut_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("index") << "horalos.cfg";
    QTest::newRow("legacy index") << "clocks.cfg";
    QTest::newRow("legacy settings") << "horalo.cfg";
    QTest::newRow("lock") << "horalo.lock";
    QTest::newRow("channel") << "horalo.channel";
    QTest::newRow("link to the index") << "link.cfg";
}

void TestClockIndex::ownFilesAreLeftOut()
{
    QFETCH(QString, file);
    ConfigSandbox sandbox;
    // The file is listed twice, once with a name and once without; both are left out and one
    // warning is expected.
    const QByteArray json = "{\"clocks\": [{\"file\": \"a.cfg\", \"name\": \"A\"}, "
                            "{\"file\": \""
        + file.toUtf8() + "\", \"name\": \"Own\"}, {\"file\": \"" + file.toUtf8() + "\"}]}";
    QVERIFY(writeFile(indexPath(), json));
    // link.cfg is a symlink to the index in every row, but only the last row lists it, so the
    // check must resolve links to catch it.
    QVERIFY(QFile::link(indexPath(), sandbox.configDir() + "/link.cfg"));

    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("WARNING: " + indexPath() + " lists " + file
                                    + ", one of horalo's own files; it is left out"));
    QCOMPARE(entries(loadClockIndex()), QString("default.cfg|Default|1;a.cfg|A|1"));
}

void TestClockIndex::entryLimit()
{
    ConfigSandbox sandbox;
    QJsonArray clocks;
    // The loop writes kMaxClockEntries + 1 entries, c0 through c<kMaxClockEntries>, which is one
    // past the limit.
    for (int i = 0; i <= kMaxClockEntries; ++i)
        clocks.append(QJsonObject {{"file", QString("c%1.cfg").arg(i)}, {"show", false}});
    clocks.append(QJsonObject {{"file", "c0.cfg"}}); // a late duplicate changes nothing
    QVERIFY(writeFile(indexPath(), QJsonDocument(QJsonObject {{"clocks", clocks}}).toJson()));

    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QString("WARNING: %1 lists more than %2 clocks; the rest are "
                                            "left out")
                                        .arg(indexPath())
                                        .arg(kMaxClockEntries)));
    const ClockIndex index = loadClockIndex();
    // The reader keeps the first kMaxClockEntries entries, so the last one kept is
    // c<kMaxClockEntries - 1>, and the default is added in front.
    QCOMPARE(index.clocks.size(), kMaxClockEntries + 1); // and the default clock first
    QCOMPARE(index.clocks.first().file, QString("default.cfg"));
    QCOMPARE(index.clocks.last().file, QString("c%1.cfg").arg(kMaxClockEntries - 1));

    // Exactly at the limit nothing is left out and nothing is said.
    clocks.removeLast();
    clocks.removeLast();
    QVERIFY(writeFile(indexPath(), QJsonDocument(QJsonObject {{"clocks", clocks}}).toJson()));
    QCOMPARE(loadClockIndex().clocks.size(), kMaxClockEntries + 1);
}

void TestClockIndex::fifoReadsAsNoIndex()
{
    ConfigSandbox sandbox;
    createFiles(sandbox.configDir(), {"Kitchen.cfg"});
    // A FIFO at the index path would block a plain open until a writer appeared; the load must
    // instead fall back to the scan.
    QVERIFY(makeFifo(indexPath()));
    const auto index = resultWithoutBlocking(indexPath(), [] { return loadClockIndex(); });
    QVERIFY2(index, "reading blocked on the FIFO");
    QCOMPARE(entries(*index), QString("default.cfg|Default|1;Kitchen.cfg|Kitchen|0"));
}

void TestClockIndex::writerKeepsToTheReadersLimit_data()
{
    QTest::addColumn<int>("overLimit"); // bytes the written file would have beyond the limit
    QTest::newRow("at the limit") << 0;
    QTest::newRow("one byte over") << 1;
}

void TestClockIndex::writerKeepsToTheReadersLimit()
{
    QFETCH(int, overLimit);
    ConfigSandbox sandbox;

    // A long name brings the written file to the size wanted.
    ClockIndex big = defaultClockIndex();
    big.clocks.append({"long.cfg", QString(), false});
    // Saving with an empty name first measures the size of the file without the name.
    QVERIFY(saveClockIndex(big));
    const qint64 base = QFileInfo(indexPath()).size();
    // Every 'n' adds exactly one byte, so the file comes to kMaxFileSize + overLimit bytes; with a
    // base of 300 and overLimit 1, for example, the name is kMaxFileSize - 299 characters long.
    big.clocks.last().name = QString(kMaxFileSize - base + overLimit, u'n');

    const ClockIndex old = defaultClockIndex();
    QVERIFY(saveClockIndex(old));
    const QByteArray before = readFile(indexPath());
    if (overLimit > 0)
        QTest::ignoreMessage(QtWarningMsg, qPrintable("WARNING: could not save " + indexPath()));
    // The save succeeds at the limit exactly and fails one byte over; on failure the file written
    // before stays byte for byte.
    QCOMPARE(saveClockIndex(big), overLimit <= 0);
    if (overLimit > 0) {
        QCOMPARE(readFile(indexPath()), before);
    } else {
        QCOMPARE(QFileInfo(indexPath()).size(), kMaxFileSize + overLimit);
        QCOMPARE(loadClockIndex(), big); // what is written can be read back
    }
    QCOMPARE(QDir(sandbox.configDir()).entryList(QDir::Files), QStringList {"horalos.cfg"});
}

void TestClockIndex::unreadableIndexIsKeptBeforeSaving()
{
    ConfigSandbox sandbox;
    createFiles(sandbox.configDir(), {"Kitchen.cfg"});
    // The doubled comma makes the JSON invalid, so loading falls back to the scan and Kitchen
    // comes back hidden.
    const QByteArray typo = "{\"clocks\": [{\"file\": \"Kitchen.cfg\", \"show\": true},, "
                            "{\"file\": \"Hall.cfg\"}]}";
    QVERIFY(writeFile(indexPath(), typo));
    const QString copy = indexPath() + ".bad";

    ClockIndex index = loadClockIndex();
    QCOMPARE(entries(index), QString("default.cfg|Default|1;Kitchen.cfg|Kitchen|0"));
    index.clocks[1].show = true;
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("WARNING: could not read " + indexPath()
                                    + "; its contents are kept in " + copy));
    // Before overwriting, the save copies the unreadable bytes to the .bad file; that name does
    // not end in .cfg, so later scans do not list it.
    QVERIFY(saveClockIndex(index));
    QCOMPARE(readFile(copy), typo);
    QCOMPARE(loadClockIndex(), index);
    // The copy is no clock of the directory.
    QCOMPARE(entries(defaultClockIndex()), QString("default.cfg|Default|1;Kitchen.cfg|Kitchen|0"));
}

// Creates a QCoreApplication without a GUI and runs every private slot as a test.
QTEST_GUILESS_MAIN(TestClockIndex)
#include "tst_clockindex.moc"

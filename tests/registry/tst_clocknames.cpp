/*
 * Tests the rules for naming a clock and the file operations behind renaming and copying one.
 * validateClockName is driven by a data table against a fixed set of files and a ClockIndex; it
 * returns an empty string for an accepted name, or otherwise the exact message of the first rule
 * broken. renameClockFile and copyClockFile run in a fresh ConfigSandbox per test. When given an
 * OpenClocks, they must save an open clock before touching its file and move it only after a
 * successful rename. FakeOpenClocks logs each call, so the tests can compare both the calls and
 * their order.
 */
#include "config/paths.h"
#include "registry/clockindex.h"
#include "registry/clocknames.h"
#include "testing.h"

#include <QTest>

#include <string>

namespace {

// Stands in for the clock manager: a set of open clocks whose saveNow()
// writes what is "on screen", and a log of what was asked of it.
class FakeOpenClocks : public OpenClocks
{
public:
    // Canonical paths of the clocks taken as open; isOpen matches by exact string, so tests fill
    // this with canonicalPath results and moveClock swaps one entry for another.
    QStringList open;
    // Bytes that saveNow writes, standing for unsaved changes; a renamed or copied file holding
    // these instead of its old contents proves the save came first.
    QByteArray onScreen = "{\"size\": 321}";
    // One entry per call, "save <path>" or "move <from> -> <to>", so a test can compare the exact
    // sequence of calls with a QStringList.
    QStringList log;

    bool isOpen(const QString &path) const override { return open.contains(path); }
    void saveNow(const QString &path) override
    {
        log.append("save " + path);
        // Writes straight to the path, so a clock that has no file yet gets one here;
        // copyingAnOpenClock relies on this.
        writeFile(path, onScreen);
    }
    void moveClock(const QString &from, const QString &to) override
    {
        // The suffix appears only if the old file still exists when the move is asked for;
        // expected logs carry no suffix, so the move must follow the rename of the file.
        log.append("move " + from + " -> " + to
                   + (QFileInfo::exists(from) ? " (old file still there)" : ""));
        open.removeOne(from);
        open.append(to);
    }
};

// Builds the expected message for one forbidden character, so the loop in validation_data can
// check the exact text for each character.
QString charMessage(const QString &c)
{
    return "A clock's name is its file name too, so it cannot contain " + c
        + ". None of \\ / : * ? \" < > | may be used.";
}

const QString kControl = "A clock's name cannot contain control characters.";
const QString kBeginsWithDot = "A clock's name cannot begin with a dot.";
const QString kEndsWithDot = "A clock's name cannot end with a dot.";
const QString kTooLong = "That name is too long to be a file name.";

// Expected message for a device name; the rows show it quotes the name as typed, minus any
// stripped ".cfg".
QString device(const QString &name)
{
    return name + " is a name Windows keeps for a device, so no file may use it.";
}

// Expected message for a name the program keeps for itself.
QString reserved(const QString &name)
{
    return name + " is a name horalo keeps for itself, so a clock cannot take it.";
}

} // namespace

class TestClockNames : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every test function and data row, so each starts from the same
    // warning check.
    void init() { failOnUnexpectedWarnings(); }

    void validation_data();
    void validation();
    void renaming();
    void renameIsRefused_data();
    void renameIsRefused();
    void renamingAnOpenClock();
    void renamingAnOpenClockThatFails();
    void copying();
    void copyingAnOpenClock();
};

// Each row gives the typed name, the file of the clock being renamed (empty for a new clock) and
// the expected message, where an empty message means the name is accepted.
void TestClockNames::validation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("currentFile");
    QTest::addColumn<QString>("expected");

    // currentFile comes last with an empty default, so most rows can leave it out.
    const auto row = [](const char *name, const QString &typed, const QString &expected,
                        const QString &currentFile = QString()) {
        QTest::newRow(name) << typed << currentFile << expected;
    };

    row("plain", "Garden", "");
    // Surrounding blanks and a ".cfg" suffix in any letter case are removed before any rule is
    // checked.
    row("suffix and blanks removed", "  Garden.CFG ", "");
    row("non-ASCII", "Gartenhäuschen", "");
    row("inner blanks", "My garden clock", "");
    row("empty", "", "A clock needs a name.");
    row("blank", " \t ", "A clock needs a name.");
    // Stripping ".cfg" does not leave an empty name here; the dot rule fires instead of "needs a
    // name".
    row("suffix alone is not shortened", ".cfg", kBeginsWithDot);
    row("suffix alone, padded", "  .CFG  ", kBeginsWithDot);

    row("tab", "Gar\tden", kControl);
    row("newline", "Gar\nden", kControl);
    row("unit separator", QString("Gar") + QChar(0x1f) + "den", kControl);
    // Only characters below 0x20 count as control characters, so 0x7f passes.
    row("delete is no control character here", QString("Gar") + QChar(0x7f) + "den", "");
    const QString forbidden = "/\\:*?\"<>|";
    for (const QChar c : forbidden) {
        const QByteArray name = "character " + QString(c).toUtf8();
        row(name.constData(), "Gar" + QString(c) + "den", charMessage(c));
    }
    // Characters are scanned in order and the first bad one decides the message, whichever rule it
    // breaks.
    row("first bad character wins: control", "a\t:b", kControl);
    row("first bad character wins: colon", "a:\tb", charMessage(":"));
    // Character checks run before the dot and device checks, so ".a:b" and "CON:" report the
    // colon.
    row("characters before dots", ".a:b", charMessage(":"));
    row("characters before devices", "CON:", charMessage(":"));

    row("leading dot", ".hidden", kBeginsWithDot);
    row("dot alone", ".", kBeginsWithDot);
    row("trailing dot", "Garden.", kEndsWithDot);
    row("trailing dot before devices", "con.", kEndsWithDot);

    row("device Com1", "Com1", device("Com1"));
    // A device name matches the part before the first dot, in any letter case; the message quotes
    // the whole name, and only a typed ".cfg" is removed first, as " prn.cfg" shows.
    row("device with a suffix", "com1.backup", device("com1.backup"));
    row("device CON", "CON", device("CON"));
    row("device nul", "nul", device("nul"));
    row("device lpt9", "lpt9", device("lpt9"));
    row("device aux with two suffixes", "Aux.a.b", device("Aux.a.b"));
    row("device typed with suffix", " prn.cfg", device("prn"));
    // Device numbers count only as a single digit from 1 to 9, so COM0 and COM10 are free.
    row("COM10 is no device", "COM10", "");
    row("COM0 is no device", "COM0", "");
    row("Console is no device", "Console", "");
    // A device name after the first dot does not count.
    row("device name later in the name", "my.con", "");

    row("reserved Clocks", "Clocks", reserved("Clocks"));
    row("reserved DEFAULT", "DEFAULT", reserved("DEFAULT"));
    row("reserved horalo", "horalo", reserved("horalo"));
    row("reserved HoraloS typed with suffix", "HoraloS.cfg", reserved("HoraloS"));
    // Reserved names match the whole name in any case after ".cfg" is stripped, so "Defaults" and
    // "default.old" are free.
    row("Defaults is free", "Defaults", "");
    row("default with a suffix of its own", "default.old", "");

    // The limit is 255 UTF-8 bytes including ".cfg": 251 × 1 + 4 = 255 passes; 252 + 4 = 256 is
    // refused.
    row("255 bytes", QString(251, u'x'), "");
    row("256 bytes", QString(252, u'x'), kTooLong);
    // ä takes two bytes: 125 × 2 + 1 + 4 = 255 passes, and 126 × 2 + 4 = 256 is refused.
    row("255 bytes, two-byte characters", QString(125, QChar(0xe4)) + "x", "");
    row("256 bytes, two-byte characters", QString(126, QChar(0xe4)), kTooLong);
    // U+1F570 takes four bytes: 63 × 4 + 4 = 256 is refused; 62 × 4 + 4 = 252 passes.
    row("256 bytes, four-byte characters",
        QString::fromUcs4(std::u32string(63, U'\U0001F570').c_str()), kTooLong);
    row("252 bytes, four-byte characters",
        QString::fromUcs4(std::u32string(62, U'\U0001F570').c_str()), "");

    // Names clash with other entries' names regardless of letter case, non-ASCII letters included,
    // and the message quotes the stored spelling.
    row("another clock's name, other case", "kitchen", "There is already a clock called Kitchen.");
    row("another clock's non-ASCII name", "BÜRO", "There is already a clock called Büro.");
    row("another clock's name with suffix", "Büro.cfg", "There is already a clock called Büro.");
    // currentFile excludes the clock's own entry, so a clock may keep its name or change only its
    // case.
    row("own name in capitals", "KITCHEN", "", "Kitchen.cfg");
    row("own name unchanged", "Kitchen", "", "Kitchen.cfg");
    row("own file, other clock's name", "Büro", "There is already a clock called Büro.",
        "Kitchen.cfg");
    // The entry with an empty name claims no name, but its file exists, so the file check gives
    // the message.
    row("nameless entry takes no name", "Nameless",
        "There is already a file called "
        "Nameless.cfg in the config directory.");
    row("file on disk", "Stray",
        "There is already a file called Stray.cfg in the config directory.");
    row("file on disk, own file", "Stray", "", "Stray.cfg");
    row("file on disk in other case", "stray", ""); // a different file on this file system
}

void TestClockNames::validation()
{
    QFETCH(QString, typed);
    QFETCH(QString, currentFile);
    QFETCH(QString, expected);

    // Every row starts from the same five files; Stray.cfg has no entry in the index.
    ConfigSandbox sandbox;
    for (const char *file :
         {"default.cfg", "Kitchen.cfg", "Office.cfg", "Nameless.cfg", "Stray.cfg"})
        QVERIFY(writeFile(sandbox.configDir() + "/" + file, "{}"));
    ClockIndex index;
    // Office.cfg holds the clock named Büro, so a clash is found by name and not by file name.
    index.clocks = {{"default.cfg", "Default", true},
                    {"Kitchen.cfg", "Kitchen", true},
                    {"Office.cfg", "Büro", false},
                    {"Nameless.cfg", "", false}};
    QCOMPARE(validateClockName(typed, index, currentFile), expected);
}

void TestClockNames::renaming()
{
    ConfigSandbox sandbox;
    const QString dir = sandbox.configDir();
    QVERIFY(writeFile(dir + "/Kitchen.cfg", "kitchen"));

    QString message = "untouched";
    // With no OpenClocks given, the file is simply moved, and success leaves the message
    // untouched.
    QVERIFY(renameClockFile(dir + "/Kitchen.cfg", dir + "/Küche.cfg", &message));
    QCOMPARE(message, QString("untouched"));
    QVERIFY(!QFileInfo::exists(dir + "/Kitchen.cfg"));
    QCOMPARE(readFile(dir + "/Küche.cfg"), QByteArray("kitchen"));

    // Another spelling of the same file: nothing to do.
    QVERIFY(renameClockFile(dir + "/Küche.cfg", dir + "/sub/../Küche.cfg", &message));
    QCOMPARE(readFile(dir + "/Küche.cfg"), QByteArray("kitchen"));

    // A clock never saved has no file to rename.
    QVERIFY(renameClockFile(dir + "/New.cfg", dir + "/Newer.cfg", &message));
    QVERIFY(!QFileInfo::exists(dir + "/New.cfg"));
    QVERIFY(!QFileInfo::exists(dir + "/Newer.cfg"));
    QCOMPARE(message, QString("untouched"));

    // Only letter case changes: a different file on this file system.
    QVERIFY(renameClockFile(dir + "/Küche.cfg", dir + "/KÜCHE.cfg", &message));
    // A change of case alone is carried out as a real rename, leaving no file under the old
    // spelling.
    QCOMPARE(readFile(dir + "/KÜCHE.cfg"), QByteArray("kitchen"));
    QVERIFY(!QFileInfo::exists(dir + "/Küche.cfg"));
}

void TestClockNames::renameIsRefused_data()
{
    // Each row names a target that must make the rename fail and gives the expected message.
    QTest::addColumn<QString>("newName"); // in the configuration directory
    QTest::addColumn<QString>("expected");

    QTest::newRow("file exists, not in the index") << "Other.cfg"
                                                   << "There is already a file called Other.cfg.";
    QTest::newRow("folder exists") << "Folder.cfg"
                                   << "There is already a file called Folder.cfg.";
    // The missing subdirectory makes the rename itself fail; the message names only the file
    // names.
    QTest::newRow("rename fails") << "missing/New.cfg"
                                  << "Kitchen.cfg could not be renamed to New.cfg.";
}

void TestClockNames::renameIsRefused()
{
    QFETCH(QString, newName);
    QFETCH(QString, expected);

    ConfigSandbox sandbox;
    const QString dir = sandbox.configDir();
    QVERIFY(writeFile(dir + "/Kitchen.cfg", "kitchen"));
    QVERIFY(writeFile(dir + "/Other.cfg", "other"));
    QVERIFY(QDir().mkpath(dir + "/Folder.cfg"));
    // Snapshot of the directory, to show that a refused rename creates and removes nothing.
    const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    FakeOpenClocks clocks;
    QString message;
    // The fake has no open clocks, so nothing may be saved or moved, as the empty log checks at
    // the end.
    QVERIFY(!renameClockFile(dir + "/Kitchen.cfg", dir + "/" + newName, &message, &clocks));
    QCOMPARE(message, expected);
    // The message argument may be left out; the call must still fail.
    QVERIFY(!renameClockFile(dir + "/Kitchen.cfg", dir + "/" + newName)); // no message wanted
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(readFile(dir + "/Kitchen.cfg"), QByteArray("kitchen"));
    QCOMPARE(readFile(dir + "/Other.cfg"), QByteArray("other"));
    QVERIFY(clocks.log.isEmpty());
}

void TestClockNames::renamingAnOpenClock()
{
    ConfigSandbox sandbox;
    const QString dir = sandbox.configDir();
    QVERIFY(writeFile(dir + "/Kitchen.cfg", "stale"));
    // Keys in the fake are canonical paths; the call below spells the source differently to show
    // lookups are made canonical first.
    const QString from = canonicalPath(dir + "/Kitchen.cfg");
    const QString to = canonicalPath(dir + "/Küche.cfg");

    FakeOpenClocks clocks;
    // The second open path has no file, so only the Kitchen entry can match.
    clocks.open = {from, canonicalPath(dir + "/Other.cfg")};
    QString message;
    // Another spelling of the file finds the open clock under its key.
    QVERIFY(renameClockFile(dir + "/./Kitchen.cfg", dir + "/Küche.cfg", &message, &clocks));
    QVERIFY(message.isEmpty());
    // Saved first, so the renamed file holds what was on screen; moved after.
    QCOMPARE(clocks.log, QStringList({"save " + from, "move " + from + " -> " + to}));
    // The renamed file holds the on-screen bytes, not "stale", because saving came before the
    // rename.
    QCOMPARE(readFile(dir + "/Küche.cfg"), clocks.onScreen);
    QVERIFY(!QFileInfo::exists(dir + "/Kitchen.cfg"));
    QVERIFY(clocks.open.contains(to) && !clocks.open.contains(from));

    // A clock that is not open is neither saved nor moved.
    QVERIFY(writeFile(dir + "/Spare.cfg", "spare"));
    clocks.log.clear();
    // Spare.cfg is not in the open list, so the log stays empty and the file keeps its contents.
    QVERIFY(renameClockFile(dir + "/Spare.cfg", dir + "/Spare2.cfg", &message, &clocks));
    QVERIFY(clocks.log.isEmpty());
    QCOMPARE(readFile(dir + "/Spare2.cfg"), QByteArray("spare"));
}

void TestClockNames::renamingAnOpenClockThatFails()
{
    // The save happens, the rename fails: the window stays under its old key.
    ConfigSandbox sandbox;
    const QString dir = sandbox.configDir();
    QVERIFY(writeFile(dir + "/Kitchen.cfg", "stale"));
    const QString from = canonicalPath(dir + "/Kitchen.cfg");
    FakeOpenClocks clocks;
    clocks.open = {from};
    QString message;
    // The target directory does not exist, so the rename fails after the save has already run.
    QVERIFY(!renameClockFile(from, dir + "/missing/New.cfg", &message, &clocks));
    QCOMPARE(message, QString("Kitchen.cfg could not be renamed to New.cfg."));
    // No move is logged on failure, so the open clock stays keyed to its old path.
    QCOMPARE(clocks.log, QStringList {"save " + from});
    QCOMPARE(clocks.open, QStringList {from});
    QCOMPARE(readFile(from), clocks.onScreen);
}

void TestClockNames::copying()
{
    ConfigSandbox sandbox;
    const QString dir = sandbox.configDir();
    const QString outside = sandbox.root() + "/outside.cfg";
    QVERIFY(writeFile(dir + "/default.cfg", "default"));
    QVERIFY(writeFile(dir + "/Kitchen.cfg", "kitchen"));
    QVERIFY(writeFile(outside, "outside"));
    QVERIFY(writeFile(dir + "/Taken.cfg", "taken"));
    ClockIndex index;
    // An entry with an empty file stands for default.cfg, an absolute file is used as given, and
    // Unsaved.cfg has no file on disk.
    index.clocks = {{"", "Default", true},
                    {"Kitchen.cfg", "Kitchen", true},
                    {outside, "Outside", false},
                    {"Unsaved.cfg", "Unsaved", false}};

    QVERIFY(copyClockFile(index, "Kitchen.cfg", dir + "/Copy.cfg"));
    QCOMPARE(readFile(dir + "/Copy.cfg"), QByteArray("kitchen"));
    QCOMPARE(readFile(dir + "/Kitchen.cfg"), QByteArray("kitchen"));
    QVERIFY(copyClockFile(index, "", dir + "/Copy2.cfg"));
    QCOMPARE(readFile(dir + "/Copy2.cfg"), QByteArray("default"));
    QVERIFY(copyClockFile(index, outside, dir + "/Copy3.cfg"));
    QCOMPARE(readFile(dir + "/Copy3.cfg"), QByteArray("outside"));

    // Failures: no such entry (the text is compared exactly), no file, or a
    // destination that exists already.
    QVERIFY(!copyClockFile(index, "kitchen.cfg", dir + "/Copy4.cfg"));
    // Entries are matched by their exact file text, so the absolute spelling of Kitchen's path
    // finds no entry.
    QVERIFY(!copyClockFile(index, dir + "/Kitchen.cfg", dir + "/Copy4.cfg"));
    QVERIFY(!copyClockFile(index, "Unsaved.cfg", dir + "/Copy4.cfg"));
    QVERIFY(!QFileInfo::exists(dir + "/Copy4.cfg"));
    // An existing destination is refused and keeps its contents.
    QVERIFY(!copyClockFile(index, "Kitchen.cfg", dir + "/Taken.cfg"));
    QCOMPARE(readFile(dir + "/Taken.cfg"), QByteArray("taken"));
}

void TestClockNames::copyingAnOpenClock()
{
    ConfigSandbox sandbox;
    const QString dir = sandbox.configDir();
    ClockIndex index;
    index.clocks = {{"default.cfg", "Default", true}, {"Kitchen.cfg", "Kitchen", true}};
    FakeOpenClocks clocks;
    clocks.open = {canonicalPath(dir + "/Kitchen.cfg")};

    // An open clock never saved yet: saving it first gives the file to copy.
    QVERIFY(copyClockFile(index, "Kitchen.cfg", dir + "/Copy.cfg", &clocks));
    QCOMPARE(clocks.log, QStringList {"save " + canonicalPath(dir + "/Kitchen.cfg")});
    QCOMPARE(readFile(dir + "/Copy.cfg"), clocks.onScreen);
    // Copying saves but never moves, so the open list still holds just one clock.
    QCOMPARE(clocks.open.size(), 1);

    // A closed clock is copied as its file stands.
    clocks.log.clear();
    QVERIFY(writeFile(dir + "/default.cfg", "default"));
    // default.cfg is not open, so the copy takes the file as written, with nothing logged.
    QVERIFY(copyClockFile(index, "default.cfg", dir + "/Copy2.cfg", &clocks));
    QVERIFY(clocks.log.isEmpty());
    QCOMPARE(readFile(dir + "/Copy2.cfg"), QByteArray("default"));
}

QTEST_GUILESS_MAIN(TestClockNames)
#include "tst_clocknames.moc"

/*
 * Tests the start-at-login functions by writing autostart desktop entries under a temporary
 * XDG_CONFIG_HOME and checking the exact bytes written, how executable paths are quoted on the
 * Exec line, and what refreshStartAtLogin repairs or leaves untouched. Every test builds an
 * AutostartSandbox first, so each entry lands in a fresh folder that disappears afterwards;
 * installedCopyStartsByName also swaps PATH through SearchPath. Checks that a file was not
 * rewritten first backdate it with makeOld and then compare modification times, so a rewrite in
 * the same second still shows. startAtLoginError is read after each call to check that failures
 * set it and that successes clear it.
 */
#include "platform/startatlogin.h"
#include "testing.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Points XDG_CONFIG_HOME at a fresh temporary directory for one test.
class AutostartSandbox
{
public:
    // m_dir is declared first, so the temporary directory exists before the body reads its path;
    // the old value and whether it was set are kept apart so the destructor can tell an unset
    // variable from an empty one.
    AutostartSandbox()
        : m_old(qgetenv("XDG_CONFIG_HOME"))
        , m_hadOld(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        // Only the root is set; autostart/ beneath it does not exist until something writes an
        // entry, which refreshNeverCreatesAnEntry relies on.
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    // The environment is restored in the body, before the member QTemporaryDir is destroyed and
    // its folder removed.
    ~AutostartSandbox()
    {
        if (m_hadOld)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    // Not copyable, so each sandbox restores the environment exactly once, from its own
    // destructor.
    AutostartSandbox(const AutostartSandbox &) = delete;
    AutostartSandbox &operator=(const AutostartSandbox &) = delete;

    QString dir() const { return m_dir.path() + "/autostart"; }
    // The path the code under test writes to, which the tests read back and compare.
    QString entry() const { return dir() + "/horalo.desktop"; }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

// The value of the first Exec key of the file's [Desktop Entry] group.
QString execOf(const QString &path)
{
    // inGroup follows the latest group header, and any header resets it, so Exec keys of action
    // groups are skipped. Lines are matched as they stand, so a spaced "Exec =" or a header ending
    // in \r is not recognised, and an empty string comes back when nothing matches.
    bool inGroup = false;
    for (const QByteArray &line : readFile(path).split('\n')) {
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return {};
}

// Sets the modification time three days back so that a later rewrite shows as a different time,
// even when it happens within the same second as the original write.
void makeOld(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3),
                             QFileDevice::FileModificationTime));
}

QDateTime modified(const QString &path)
{
    return QFileInfo(path).lastModified();
}

// Two distinct absolute paths that need no escaping inside the quotes; neither has to exist, since
// only the text of the entry is checked.
const QString kExe = "/opt/horalo/bin/horalo";
const QString kMovedExe = "/home/me/Programs/horalo";

} // namespace

class TestStartAtLogin : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every test function, so each one starts with this call.
    void init() { failOnUnexpectedWarnings(); }

    void turningOnAndOff();
    void runningExecutableByDefault();
    void execLineQuoting_data();
    void execLineQuoting();
    void installedCopyStartsByName_data();
    void installedCopyStartsByName();
    void refreshFollowsAMovedExecutable();
    void turnedOffByTheUser_data();
    void turnedOffByTheUser();
    void refreshLeavesAMatchingEntryAlone();
    void refreshNeverCreatesAnEntry();
    void refreshRepairsABrokenEntry_data();
    void refreshRepairsABrokenEntry();
    void failures();
};

void TestStartAtLogin::turningOnAndOff()
{
    AutostartSandbox sandbox;
    QVERIFY(startAtLoginAvailable());
    QVERIFY(!startAtLoginEnabled());

    // The first enable creates both the folder and the file; the complete expected layout fixes
    // the order of the keys and the trailing newline.
    QVERIFY(setStartAtLogin(true, kExe));
    QVERIFY(startAtLoginError().isEmpty());
    QVERIFY(startAtLoginEnabled());
    QCOMPARE(readFile(sandbox.entry()),
             QByteArray("[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=horalo\n"
                        "Comment=A transparent analog clock for the "
                        "desktop.\n"
                        "Exec=\"/opt/horalo/bin/horalo\" --daemon\n"
                        "Terminal=false\n"));
    // Written through a save file: nothing else is left in the folder.
    QCOMPARE(QDir(sandbox.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {"horalo.desktop"});

    // Turning it on again replaces the entry.
    QVERIFY(setStartAtLogin(true, kMovedExe));
    // The second enable rewrites Exec with the new path, which the previous entry did not contain.
    QCOMPARE(execOf(sandbox.entry()), "\"" + kMovedExe + "\" --daemon");

    // Turning it off deletes the file rather than marking it hidden.
    QVERIFY(setStartAtLogin(false, kExe));
    QVERIFY(startAtLoginError().isEmpty());
    QVERIFY(!startAtLoginEnabled());
    QVERIFY(!QFileInfo::exists(sandbox.entry()));
    // With no executable given and no file present, turning it off still reports success and
    // leaves the error empty.
    QVERIFY(setStartAtLogin(false)); // nothing to remove
    QVERIFY(!startAtLoginEnabled());
}

// Without an argument, the executable used is the running test binary: both the entry that gets
// written and the refresh compare against the command built from applicationFilePath, so the
// refresh replaces the kExe entry.
void TestStartAtLogin::runningExecutableByDefault()
{
    AutostartSandbox sandbox;
    const QString command = startAtLoginCommand(QCoreApplication::applicationFilePath());
    QVERIFY(command.contains(QCoreApplication::applicationFilePath()));
    QVERIFY(setStartAtLogin(true));
    QCOMPARE(execOf(sandbox.entry()), command);

    QVERIFY(setStartAtLogin(true, kExe));
    refreshStartAtLogin();
    QCOMPARE(execOf(sandbox.entry()), command);
}

// The exec column holds the file's bytes. Inside the double quotes, each of ", \, $ and ` is
// escaped with a backslash, and every backslash is then doubled again as desktop-entry string
// escaping requires, while each % is doubled. For example, a"b becomes a\"b and then a\\"b, and
// a\b becomes a\\b and then a\\\\b. A newline is stored as the two characters \n; spaces, single
// quotes and non-ASCII text pass through unchanged.
void TestStartAtLogin::execLineQuoting_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("exec"); // as the file holds it

    QTest::newRow("plain") << kExe << R"("/opt/horalo/bin/horalo" --daemon)";
    QTest::newRow("blank") << "/home/me/my apps/horalo"
                           << R"("/home/me/my apps/horalo" --daemon)";
    QTest::newRow("single quote") << "/opt/it's/horalo"
                                  << R"("/opt/it's/horalo" --daemon)";
    QTest::newRow("double quote") << R"(/opt/a"b/horalo)"
                                  << R"("/opt/a\\"b/horalo" --daemon)";
    QTest::newRow("backslash") << R"(/opt/a\b/horalo)"
                               << R"("/opt/a\\\\b/horalo" --daemon)";
    QTest::newRow("dollar") << "/opt/$HOME/horalo"
                            << R"("/opt/\\$HOME/horalo" --daemon)";
    QTest::newRow("backtick") << "/opt/`x`/horalo"
                              << R"("/opt/\\`x\\`/horalo" --daemon)";
    QTest::newRow("percent") << "/opt/100%/horalo"
                             << R"("/opt/100%%/horalo" --daemon)";
    QTest::newRow("field code lookalike") << "/opt/%f/horalo"
                                          << R"("/opt/%%f/horalo" --daemon)";
    QTest::newRow("newline") << "/opt/a\nb/horalo"
                             << R"("/opt/a\nb/horalo" --daemon)";
    QTest::newRow("non-ASCII") << "/opt/Uhr 時計/horalo"
                               << R"("/opt/Uhr 時計/horalo" --daemon)";
}

// The command built by startAtLoginCommand and the value read back from the file must match, and a
// refresh with the same path must find the stored value equal to what it would write, so the
// escaping has to read back to the same command.
void TestStartAtLogin::execLineQuoting()
{
    QFETCH(QString, executable);
    QFETCH(QString, exec);
    AutostartSandbox sandbox;
    QCOMPARE(startAtLoginCommand(executable), exec);
    QVERIFY(setStartAtLogin(true, executable));
    QCOMPARE(execOf(sandbox.entry()), exec);
    // The same executable again needs no repair.
    makeOld(sandbox.entry());
    const QDateTime before = modified(sandbox.entry());
    refreshStartAtLogin(executable);
    QCOMPARE(modified(sandbox.entry()), before);
}

namespace {

// Sets PATH for one test.
class SearchPath
{
public:
    // The folders are joined with ':' and encoded with the local file-name encoding; the old value
    // is put back on destruction.
    explicit SearchPath(const QStringList &dirs)
        : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(dirs.join(u':')));
    }
    ~SearchPath() { qputenv("PATH", m_old); }
    SearchPath(const SearchPath &) = delete;
    SearchPath &operator=(const SearchPath &) = delete;

private:
    QByteArray m_old;
};

// Creates a small script with read, write and execute permission for the owner only, and returns
// false if either the write or the permission change fails.
bool makeExecutable(const QString &path)
{
    return writeFile(path, "#!/bin/sh\n")
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// In these rows, the command is the bare file name only when searching PATH for that name reaches
// the running file first, including through a link that resolves to it. A copy found earlier on
// PATH, a file not on PATH, an empty PATH, or a name that would need quoting all give the quoted
// absolute path instead.
void TestStartAtLogin::installedCopyStartsByName_data()
{
    // In a folder "root": bin/ and other/ hold programs; the running one is
    // the first file named. PATH lists folders of root.
    QTest::addColumn<QStringList>("programs"); // files made executable; "a -> b" is a link
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("exec"); // "R/" stands for root

    QTest::newRow("installed") << QStringList {"bin/horalo"} << QStringList {"bin"}
                               << "horalo --daemon";
    QTest::newRow("installed, later on PATH")
        << QStringList {"bin/horalo"} << QStringList {"other", "bin"} << "horalo --daemon";
    QTest::newRow("not on PATH") << QStringList {"build/horalo"} << QStringList {"bin"}
                                 << R"("R/build/horalo" --daemon)";
    QTest::newRow("another copy on PATH") << QStringList {"build/horalo", "bin/horalo"}
                                          << QStringList {"bin"} << R"("R/build/horalo" --daemon)";
    QTest::newRow("another copy earlier on PATH")
        << QStringList {"bin/horalo", "other/horalo"} << QStringList {"other", "bin"}
        << R"("R/bin/horalo" --daemon)";
    QTest::newRow("a link on PATH to it") << QStringList {"opt/horalo", "bin/horalo -> opt/horalo"}
                                          << QStringList {"bin"} << "horalo --daemon";
    QTest::newRow("installed under another name")
        << QStringList {"bin/horalo-dev"} << QStringList {"bin"} << "horalo-dev --daemon";
    QTest::newRow("a name that needs quoting")
        << QStringList {"bin/my horalo"} << QStringList {"bin"} << R"("R/bin/my horalo" --daemon)";
    QTest::newRow("empty PATH") << QStringList {"bin/horalo"} << QStringList {}
                                << R"("R/bin/horalo" --daemon)";
}

void TestStartAtLogin::installedCopyStartsByName()
{
    QFETCH(QStringList, programs);
    QFETCH(QStringList, path);
    QFETCH(QString, exec);
    AutostartSandbox sandbox;
    QTemporaryDir root;
    // An entry of the form "a -> b" splits into the link path and its target; a plain entry splits
    // into one element and becomes a script. Each parent folder is created first.
    for (const QString &program : std::as_const(programs)) {
        const QStringList link = program.split(" -> ");
        const QString file = root.filePath(link.first());
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        if (link.size() == 2)
            QVERIFY(QFile::link(root.filePath(link.last()), file));
        else
            QVERIFY(makeExecutable(file));
    }
    QStringList dirs;
    for (const QString &dir : std::as_const(path))
        dirs << root.filePath(dir);
    // PATH is replaced only after every file exists and is put back when the test ends; the
    // folders keep the row's order, which decides which copy is found first.
    const SearchPath searchPath(dirs);
    exec.replace("R/", root.path() + "/");
    // The running program is the first file listed; in the link row, that is the link's target and
    // not the link itself.
    const QString running = root.filePath(programs.first().split(" -> ").first());

    QCOMPARE(startAtLoginCommand(running), exec);
    QVERIFY(setStartAtLogin(true, running));
    QCOMPARE(execOf(sandbox.entry()), exec);
    // The running copy finds the entry as it would write it.
    makeOld(sandbox.entry());
    const QDateTime before = modified(sandbox.entry());
    refreshStartAtLogin(running);
    QCOMPARE(modified(sandbox.entry()), before);
}

// The entry uses a spaced "Exec =" key, a translated name, a disable switch and a second group.
// The refresh rewrites only the Exec line of [Desktop Entry], written as "Exec=", and keeps every
// other byte, including the Exec line of the action group.
void TestStartAtLogin::refreshFollowsAMovedExecutable()
{
    // The user's own additions to the entry survive the repair.
    AutostartSandbox sandbox;
    const QByteArray entry = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=horalo\n"
                             "Name[de]=Uhr\n"
                             "Exec = \"/opt/horalo/bin/horalo\" --daemon\n"
                             "X-GNOME-Autostart-enabled=false\n"
                             "\n"
                             "[Desktop Action other]\n"
                             "Exec=/bin/true\n";
    QVERIFY(writeFile(sandbox.entry(), entry));
    refreshStartAtLogin(kMovedExe);
    QCOMPARE(readFile(sandbox.entry()),
             QByteArray("[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=horalo\n"
                        "Name[de]=Uhr\n"
                        "Exec=\"/home/me/Programs/horalo\" --daemon\n"
                        "X-GNOME-Autostart-enabled=false\n"
                        "\n"
                        "[Desktop Action other]\n"
                        "Exec=/bin/true\n"));
    // The user turned it off, and it stays off.
    QVERIFY(!startAtLoginEnabled());
    // A refresh that rewrites the file sets no error.
    QVERIFY(startAtLoginError().isEmpty());
}

// An entry counts as off when [Desktop Entry] holds Hidden=true or X-GNOME-Autostart-enabled set
// to false or 0, with spaces around the key or value allowed. Turning it on rewrites those lines
// in place as Hidden=false or X-GNOME-Autostart-enabled=true. A Hidden key in another group, or
// behind #, has no effect. The last row shows that turning it on also replaces an outdated Exec
// line.
void TestStartAtLogin::turnedOffByTheUser_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QByteArray>("turnedOn"); // the file after turning it on

    const QByteArray head = "[Desktop Entry]\nType=Application\nName=horalo\nName[fr]=Horloge\n"
                            "Exec=\"/opt/horalo/bin/horalo\" --daemon\n";
    const QByteArray tail = "Comment=mine\n\n[Desktop Action x]\nHidden=true\n";
    QTest::newRow("Hidden=true") << head + "Hidden=true\n" + tail << false
                                 << head + "Hidden=false\n" + tail;
    QTest::newRow("GNOME switch off") << head + "X-GNOME-Autostart-enabled=false\n" + tail << false
                                      << head + "X-GNOME-Autostart-enabled=true\n" + tail;
    QTest::newRow("both, spaced") << head + "Hidden = true \nX-GNOME-Autostart-enabled= 0\n"
            + tail << false << head + "Hidden=false\nX-GNOME-Autostart-enabled=true\n" + tail;
    QTest::newRow("Hidden=false") << head + "Hidden=false\n" + tail << true
                                  << head + "Hidden=false\n" + tail;
    QTest::newRow("GNOME switch on") << head + "X-GNOME-Autostart-enabled=true\n" + tail << true
                                     << head + "X-GNOME-Autostart-enabled=true\n" + tail;
    QTest::newRow("only another group hidden") << head + tail << true << head + tail;
    QTest::newRow("commented out")
        << head + "#Hidden=true\n" + tail << true << head + "#Hidden=true\n" + tail;
    QTest::newRow("turned off, pointing elsewhere")
        << QByteArray("[Desktop Entry]\nExec=/old/horalo --daemon\nHidden=true\n") << false
        << QByteArray("[Desktop Entry]\nExec=\"/opt/horalo/bin/horalo\" --daemon\nHidden=false\n");
}

// The same file is used for three checks: the state as read, the state after a refresh, and the
// bytes after an explicit enable.
void TestStartAtLogin::turnedOffByTheUser()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, enabled);
    QFETCH(QByteArray, turnedOn);
    AutostartSandbox sandbox;
    QVERIFY(writeFile(sandbox.entry(), entry));
    QCOMPARE(startAtLoginEnabled(), enabled);
    // The start-up refresh never turns it back on.
    refreshStartAtLogin(kExe);
    QCOMPARE(startAtLoginEnabled(), enabled);

    // Turning it on keeps every other line of the user's.
    QVERIFY(setStartAtLogin(true, kExe));
    QVERIFY(startAtLoginEnabled());
    QCOMPARE(readFile(sandbox.entry()), turnedOn);
}

// A leading comment, CRLF line ends and extra spaces after Exec= still count as a match, so the
// refresh keeps both the bytes and the modification time.
void TestStartAtLogin::refreshLeavesAMatchingEntryAlone()
{
    AutostartSandbox sandbox;
    const QByteArray entry = "# written by hand\n"
                             "[Desktop Entry]\r\n"
                             "Exec=  \"/opt/horalo/bin/horalo\" --daemon\r\n"
                             "Hidden=false\r\n";
    QVERIFY(writeFile(sandbox.entry(), entry));
    makeOld(sandbox.entry());
    const QDateTime before = modified(sandbox.entry());
    refreshStartAtLogin(kExe);
    QCOMPARE(modified(sandbox.entry()), before);
    QCOMPARE(readFile(sandbox.entry()), entry);
}

// Neither form of refresh creates the autostart folder when there is no entry.
void TestStartAtLogin::refreshNeverCreatesAnEntry()
{
    AutostartSandbox sandbox;
    refreshStartAtLogin(kExe);
    refreshStartAtLogin();
    QVERIFY(!QFileInfo::exists(sandbox.dir()));
    QVERIFY(!startAtLoginEnabled());
}

// An empty expected value means the repair replaces the file with exactly what
// setStartAtLogin(true, kExe) writes. When a [Desktop Entry] group exists but has no Exec key of
// its own, one is inserted straight after the header and everything else is kept.
void TestStartAtLogin::refreshRepairsABrokenEntry_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("expected"); // empty: a fresh entry

    QTest::newRow("no Exec") << QByteArray("[Desktop Entry]\nName=horalo\n")
                             << QByteArray("[Desktop Entry]\n"
                                           "Exec=\"/opt/horalo/bin/horalo\" --daemon\n"
                                           "Name=horalo\n");
    QTest::newRow("Exec only in another group")
        << QByteArray("[Desktop Entry]\nName=horalo\n[Other]\nExec=\"/opt/horalo/bin/horalo\" "
                      "--daemon\n")
        << QByteArray("[Desktop Entry]\n"
                      "Exec=\"/opt/horalo/bin/horalo\" --daemon\n"
                      "Name=horalo\n[Other]\nExec=\"/opt/horalo/bin/horalo\" --daemon\n");
    QTest::newRow("commented Exec") << QByteArray("[Desktop Entry]\n#Exec=x\n")
                                    << QByteArray("[Desktop Entry]\n"
                                                  "Exec=\"/opt/horalo/bin/horalo\" --daemon\n"
                                                  "#Exec=x\n");
    QTest::newRow("no group") << QByteArray("Exec=\"/opt/horalo/bin/horalo\" --daemon\n")
                              << QByteArray();
    QTest::newRow("empty file") << QByteArray("") << QByteArray();
    // The length is passed because the bytes include a zero, which would otherwise end the literal
    // early.
    QTest::newRow("binary junk") << QByteArray("\xff\xfe\x00\x01", 4) << QByteArray();
}

void TestStartAtLogin::refreshRepairsABrokenEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, expected);
    AutostartSandbox sandbox;
    // The reference entry is written and read back before the broken file overwrites it; done in
    // the other order, the broken bytes would be lost.
    if (expected.isEmpty()) {
        QVERIFY(setStartAtLogin(true, kExe));
        expected = readFile(sandbox.entry());
    }
    QVERIFY(writeFile(sandbox.entry(), entry));
    refreshStartAtLogin(kExe);
    QCOMPARE(readFile(sandbox.entry()), expected);
}

// Each failing call must return false and set its message, and the failures must leave whatever is
// in the way untouched.
void TestStartAtLogin::failures()
{
    AutostartSandbox sandbox;
    // The autostart folder's place is taken by a file.
    QVERIFY(writeFile(sandbox.dir(), "not a folder"));
    QVERIFY(!setStartAtLogin(true, kExe));
    QCOMPARE(startAtLoginError(), QString("could not write the autostart entry"));
    QVERIFY(!startAtLoginEnabled());
    QVERIFY(setStartAtLogin(false, kExe));
    QVERIFY(startAtLoginError().isEmpty());
    QCOMPARE(readFile(sandbox.dir()), QByteArray("not a folder"));

    // The entry's place is taken by a folder: it cannot be removed or written.
    QVERIFY(QFile::remove(sandbox.dir()));
    // mkpath creates a folder at the entry's own path, so both removing and writing the entry
    // fail.
    QVERIFY(QDir().mkpath(sandbox.entry()));
    QVERIFY(!setStartAtLogin(false, kExe));
    QCOMPARE(startAtLoginError(), QString("could not remove the autostart entry"));
    QVERIFY(!setStartAtLogin(true, kExe));
    QCOMPARE(startAtLoginError(), QString("could not write the autostart entry"));
    // The refresh returns nothing; the check that follows only confirms that the folder is still
    // there.
    refreshStartAtLogin(kExe); // fails quietly
    QVERIFY(QFileInfo(sandbox.entry()).isDir());

    // A later success clears the error.
    QVERIFY(QDir(sandbox.entry()).removeRecursively());
    QVERIFY(setStartAtLogin(true, kExe));
    QVERIFY(startAtLoginError().isEmpty());
}

// Creates a QCoreApplication without a GUI, which applicationFilePath in
// runningExecutableByDefault needs.
QTEST_GUILESS_MAIN(TestStartAtLogin)
#include "tst_startatlogin.moc"

/*
 * Tests the horalo command line at two levels. The first is in process: each test builds a
 * QCommandLineParser with setUpCommandLineParser and checks what commandLineOptions and the
 * message functions (requestFor, conflictMessage, requestRefusalMessage, ownFileMessage,
 * timeZoneMessage) return. The second is end to end: the binary named by HORALO_BINARY runs as a
 * child, and the test checks its exit code, stdout, stderr and the files left behind. Every test
 * builds a ConfigSandbox first, so that configDir(), home() and indexPath() point into a private
 * tree before anything is started. Process tests start the child with startHoralo, wait with
 * waitUntilUp until the index file exists, and stop it with endsWithSigterm, in that order. A
 * refused command line is expected to exit with code 2 and leave the configuration directory
 * uncreated.
 */
#include "app/commandline.h"
#include "config/paths.h"
#include "registry/clockindex.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

// Expected stderr for --daemon together with --manage. The "all three" row expects this same text,
// so this conflict is reported ahead of the one involving --hide-all.
const QByteArray kFirstConflict =
    "horalo: --daemon and --manage ask for different things; give one or neither\n";
const QByteArray kSecondConflict = "horalo: --hide-all puts the clocks away; asking for them at "
                                   "the same time does not make sense\n";

// Read afresh on each call, so the test runner must set HORALO_BINARY before any process test
// runs.
QString horaloBinary()
{
    return qEnvironmentVariable("HORALO_BINARY");
}

// Expected stderr for a zone the system does not know. It is shared by the parser-level row and by
// the process test that checks nothing is written.
const QByteArray kUnknownZone = "horalo: \"Mars/Olympus_Mons\" is not a time zone this system "
                                "knows; give an IANA name such as Europe/Paris or "
                                "America/New_York\n";

// The program with a private configuration (the sandbox's APPDATA and HOME)
// and a private XDG_CONFIG_HOME for its start-at-login entry.
void startHoralo(QProcess &process, const ConfigSandbox &sandbox, const QString &program,
                 const QStringList &arguments)
{
    // Copies the test process's environment as it is at this moment, so whatever the sandbox
    // arranged is inherited. Only XDG_CONFIG_HOME is overridden, which means the sandbox must
    // already be constructed when this is called.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", sandbox.home() + "/.config");
    process.setProcessEnvironment(environment);
    // start() returns at once; callers follow it with waitUntilUp or waitForFinished.
    process.start(program, arguments);
}

// Waits until the program has come up, written its index and read its clocks.
bool waitUntilUp(QProcess &process)
{
    // Polls every 20 ms for at most 20 s. An exited child returns false at once, so a crash at
    // start does not cost the full timeout.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        if (process.state() == QProcess::NotRunning)
            return false;
        // The index file is the sign that startup has got far enough. The fixed one-second wait
        // that follows covers the rest of startup, which the file does not signal.
        if (QFileInfo::exists(indexPath())) {
            // The index comes first; the signal handler follows the clocks.
            QTest::qWait(1000);
            // Checked again after the wait, so a child that wrote its index and then died does not
            // count as up.
            return process.state() == QProcess::Running;
        }
        QTest::qWait(20);
    }
    return false;
}

// Sends SIGTERM with POSIX kill. Success needs exit within 10 s, NormalExit and code 0. Death by
// the signal itself would be a crash exit, so the program must catch SIGTERM and quit through its
// own path.
bool endsWithSigterm(QProcess &process)
{
    ::kill(pid_t(process.processId()), SIGTERM);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

// Qt Test class: each private slot is a test function, and each slot ending in _data feeds rows to
// the slot of the same name without the suffix.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every row, so any warning a test has not declared as
    // expected fails it.
    void init() { failOnUnexpectedWarnings(); }

    void parsesOptions_data();
    void parsesOptions();
    void requestsThatCannotTravel_data();
    void requestsThatCannotTravel();
    void conflictsEndTheProgram_data();
    void conflictsEndTheProgram();
    void ownFilesAreNoClocks_data();
    void ownFilesAreNoClocks();
    void ownFilesAreRefusedBeforeAnythingHappens_data();
    void ownFilesAreRefusedBeforeAnythingHappens();
    void helpShowsTheConfigDirectory_data();
    void helpShowsTheConfigDirectory();
    void versionAndUsageErrors_data();
    void versionAndUsageErrors();
    void hideAllWithNothingRunningExitsQuietly();
    void terminationSignalEndsCleanly_data();
    void terminationSignalEndsCleanly();
    void timeZoneOption_data();
    void timeZoneOption();
    void unknownZoneIsRefusedBeforeAnythingIsWritten();
    void timeZoneIsWrittenToTheClocksOpened();
    void secondStartHandsTheZoneOver();
    void runsWithoutZoneDatabase();
};

// The request column holds the mode word first, then the resolved clock paths. With no mode option
// the mode is "manage". A bare name gets the configuration directory and a .cfg suffix, while an
// absolute path such as /tmp/x.cfg is kept as given. Duplicates are dropped and first positions
// kept: "b", "a", "b" give b.cfg then a.cfg, and "world" with "world.cfg" give one path.
void TestCommandLine::parsesOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("paths"); // "C/" stands for the configuration directory
    QTest::addColumn<QStringList>("request");

    QTest::newRow("nothing") << QStringList {} << QStringList {} << QStringList {"manage"};
    QTest::newRow("daemon") << QStringList {"-d"} << QStringList {} << QStringList {"daemon"};
    QTest::newRow("long daemon") << QStringList {"--daemon"} << QStringList {}
                                 << QStringList {"daemon"};
    QTest::newRow("manage") << QStringList {"--manage"} << QStringList {} << QStringList {"manage"};
    QTest::newRow("hide all") << QStringList {"--hide-all"} << QStringList {}
                              << QStringList {"hide-all"};
    QTest::newRow("same clock twice")
        << QStringList {"-c", "world", "-c", "world.cfg"} << QStringList {"C/world.cfg"}
        << QStringList {"manage", "C/world.cfg"};
    QTest::newRow("two clocks in order")
        << QStringList {"--config", "b", "-c", "a", "--config=b"}
        << QStringList {"C/b.cfg", "C/a.cfg"} << QStringList {"manage", "C/b.cfg", "C/a.cfg"};
    QTest::newRow("daemon with clock")
        << QStringList {"-d", "-c", "/tmp/x.cfg"} << QStringList {"/tmp/x.cfg"}
        << QStringList {"daemon", "/tmp/x.cfg"};
}

void TestCommandLine::parsesOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, request);
    ConfigSandbox sandbox;
    // The placeholder can only be replaced here, after the sandbox exists and its configuration
    // directory is known.
    for (QString &p : paths)
        p.replace("C/", sandbox.configDir() + "/");
    for (QString &p : request)
        p.replace("C/", sandbox.configDir() + "/");

    QCommandLineParser parser;
    setUpCommandLineParser(parser);
    // QCommandLineParser treats the first element as the program name, so one is prepended. On
    // failure the parser's own error text is shown.
    QVERIFY2(parser.parse(QStringList {"horalo"} + arguments), qPrintable(parser.errorText()));
    const CommandLineOptions options = commandLineOptions(parser);
    QCOMPARE(options.configPaths, paths);
    QCOMPARE(requestFor(options), request);
    // Every row here is a valid combination, so no conflict message is expected.
    QCOMPARE(conflictMessage(options), QByteArray());
}

// A request handed to a running copy must not contain a line feed in any name and must stay within
// a size limit. A carriage return is kept as part of the name. 200 names pass, 1100 do not, and a
// single name of 300 KiB is also too long.
void TestCommandLine::requestsThatCannotTravel_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message"); // empty: the request can be handed over

    const QByteArray tooMany =
        "horalo: too many or too long --config names to hand to a running copy at once\n";
    QStringList many;
    // Builds the pairs "-c clock0" through "-c clock1099", 2200 arguments in all.
    for (int i = 0; i < 1100; ++i)
        many << "-c" << QStringLiteral("clock%1").arg(i);
    QStringList some;
    for (int i = 0; i < 200; ++i)
        some << "-c" << QStringLiteral("clock%1").arg(i);

    QTest::newRow("line feed inside")
        << QStringList {"-c", "ok", "-c", "x\ny"}
        << QByteArray("horalo: a --config name cannot hold a line feed: \"x\\ny\"\n");
    QTest::newRow("line feed at the end")
        << QStringList {"-c", "x\n"}
        << QByteArray("horalo: a --config name cannot hold a line feed: \"x\\n\"\n");
    QTest::newRow("carriage return is part of the name")
        << QStringList {"-c", "x\ry"} << QByteArray();
    QTest::newRow("200 clocks") << some << QByteArray();
    QTest::newRow("1100 clocks") << many << tooMany;
    // The name is "/" followed by 300 * 1024 = 307200 'a' characters, refused on length alone.
    QTest::newRow("a name too long for a request")
        << QStringList {"-c", "/" + QString(300 * 1024, u'a')} << tooMany;
}

void TestCommandLine::requestsThatCannotTravel()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    ConfigSandbox sandbox;
    QCommandLineParser parser;
    setUpCommandLineParser(parser);
    QVERIFY(parser.parse(QStringList {"horalo"} + arguments));
    // An empty result from requestRefusalMessage means the request could travel.
    QCOMPARE(requestRefusalMessage(commandLineOptions(parser)), message);
}

void TestCommandLine::conflictsEndTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // Each row is run through the real binary to check that a conflict ends the program. When all
    // three modes are given, only the daemon/manage conflict is printed.
    QTest::newRow("daemon manage") << QStringList {"--daemon", "--manage"} << kFirstConflict;
    QTest::newRow("short daemon manage") << QStringList {"-d", "--manage"} << kFirstConflict;
    QTest::newRow("hide-all daemon") << QStringList {"--hide-all", "--daemon"} << kSecondConflict;
    QTest::newRow("hide-all manage") << QStringList {"--hide-all", "--manage"} << kSecondConflict;
    QTest::newRow("all three") << QStringList {"--daemon", "--manage", "--hide-all"}
                               << kFirstConflict;
}

void TestCommandLine::conflictsEndTheProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    ConfigSandbox sandbox;

    QProcess process;
    // The sandbox is built before the start, so the child sees its configuration. A conflict must
    // be refused before that configuration is touched.
    process.start(horaloBinary(), arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Code 2 marks a refusal of the program's own (conflict, own file, unknown zone). Parser
    // errors exit with 1, and --version exits with 0.
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardError(), message);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(!QFileInfo::exists(sandbox.configDir())); // no files touched
}

// "C/" stands for the configuration directory, "~/" for the home directory.
void TestCommandLine::ownFilesAreNoClocks_data()
{
    // value is the argument exactly as typed, quoted back in the message. path is the file it
    // resolves to. The rows show that surrounding spaces are trimmed (" horalos.cfg "). They also
    // show that paths are compared after resolution: "C/../horalo/horalos.cfg" is caught because
    // the configuration directory's last component is horalo.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("value"); // the value refused, or "" for none
    QTest::addColumn<QString>("path");

    QTest::newRow("index") << QStringList {"-c", "horalos"} << "horalos"
                           << "C/horalos.cfg";
    QTest::newRow("index with suffix") << QStringList {"-c", " horalos.cfg "} << " horalos.cfg "
                                       << "C/horalos.cfg";
    QTest::newRow("index by path") << QStringList {"-c", "C/horalos.cfg"} << "C/horalos.cfg"
                                   << "C/horalos.cfg";
    QTest::newRow("index by another spelling")
        << QStringList {"-c", "C/../horalo/horalos.cfg"} << "C/../horalo/horalos.cfg"
        << "C/horalos.cfg";
    QTest::newRow("legacy index") << QStringList {"-d", "-c", "clocks"} << "clocks"
                                  << "C/clocks.cfg";
    QTest::newRow("legacy settings") << QStringList {"-c", "horalo"} << "horalo"
                                     << "C/horalo.cfg";
    QTest::newRow("older legacy settings")
        << QStringList {"-c", "~/.config/tessaly/tessaly.cfg"} << "~/.config/tessaly/tessaly.cfg"
        << "~/.config/tessaly/tessaly.cfg";
    QTest::newRow("lock") << QStringList {"-c", "horalo.lock"} << "horalo.lock"
                          << "C/horalo.lock";
    QTest::newRow("after a clock")
        << QStringList {"-c", "kitchen", "-c", "clocks.cfg"} << "clocks.cfg"
        << "C/clocks.cfg";
    // Ordinary names, longer names and the "default" clock are not refused.
    QTest::newRow("a clock") << QStringList {"-c", "kitchen"} << ""
                             << "";
    QTest::newRow("a longer name") << QStringList {"-c", "horalos2"} << ""
                                   << "";
    // A name written with a "./" prefix is not treated as the index in the configuration
    // directory, so it is allowed.
    QTest::newRow("the name elsewhere") << QStringList {"-c", "./horalos.cfg"} << ""
                                        << "";
    QTest::newRow("the default clock") << QStringList {"-c", "default"} << ""
                                       << "";
#ifndef Q_OS_WIN
    // Left out on Windows, where file names ignore case and "Horalos" would name the index itself.
    QTest::newRow("another file in other case") << QStringList {"-c", "Horalos"} << ""
                                                << "";
#endif
}

void TestCommandLine::ownFilesAreNoClocks()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, value);
    QFETCH(QString, path);
    ConfigSandbox sandbox;
    // Only a leading placeholder is replaced. mid(1) keeps the slash, so "C/x" becomes configDir()
    // + "/x" and "~/x" becomes home() + "/x".
    const auto expand = [&sandbox](QString &text) {
        if (text.startsWith("C/"))
            text = sandbox.configDir() + text.mid(1);
        else if (text.startsWith("~/"))
            text = sandbox.home() + text.mid(1);
    };
    for (QString &argument : arguments)
        expand(argument);
    expand(value);
    expand(path);

    QCommandLineParser parser;
    setUpCommandLineParser(parser);
    QVERIFY(parser.parse(QStringList {"horalo"} + arguments));
    // An empty value means the row expects no refusal. Otherwise the message quotes the typed
    // value and then names the resolved path.
    const QByteArray expected = value.isEmpty() ? QByteArray()
                                                : "horalo: --config \"" + value.toUtf8()
            + "\" names " + path.toUtf8() + ", one of horalo's own files, not a clock\n";
    // With several --config values, the first one that names an own file is reported: in "after a
    // clock", kitchen passes and clocks.cfg is refused.
    QCOMPARE(ownFileMessage(commandLineOptions(parser)), expected);
}

void TestCommandLine::ownFilesAreRefusedBeforeAnythingHappens_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message"); // "C/" stands for the configuration directory
    // When running is true, a daemon is started on the same sandbox first, so the test can show
    // that the refusal happens before any hand-over.
    QTest::addColumn<bool>("running"); // with a copy running on the same directory

    QTest::newRow("index")
        << QStringList {"-c", "horalos"}
        << QByteArray("horalo: --config \"horalos\" names C/horalos.cfg, one of horalo's own "
                      "files, not a clock\n")
        << false;
    QTest::newRow("legacy settings, with a clock")
        << QStringList {"-d", "-c", "kitchen", "-c", "horalo"}
        << QByteArray("horalo: --config \"horalo\" names C/horalo.cfg, one of horalo's own "
                      "files, not a clock\n")
        << false;
    QTest::newRow("index, copy running")
        << QStringList {"-c", "horalos"}
        << QByteArray("horalo: --config \"horalos\" names C/horalos.cfg, one of horalo's own "
                      "files, not a clock\n")
        << true;
    QTest::newRow("legacy index, copy running")
        << QStringList {"-d", "-c", "kitchen", "-c", "clocks"}
        << QByteArray("horalo: --config \"clocks\" names C/clocks.cfg, one of horalo's own "
                      "files, not a clock\n")
        << true;
}

void TestCommandLine::ownFilesAreRefusedBeforeAnythingHappens()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QFETCH(bool, running);
    ConfigSandbox sandbox;
    // Placeholders become the sandbox's configuration directory plus a slash, matching what the
    // program prints.
    message.replace("C/", sandbox.configDir().toUtf8() + "/");

    QProcess primary;
    // The primary's stderr goes straight to the test's own stderr, so its output stays visible
    // without being read here.
    primary.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray indexBefore;
    if (running) {
        startHoralo(primary, sandbox, horaloBinary(), {"-d"});
        QVERIFY(waitUntilUp(primary));
        // Snapshot of the index the primary wrote, compared after the refused start to show that
        // the running copy opened nothing new.
        indexBefore = readFile(indexPath());
    }

    QProcess process;
    startHoralo(process, sandbox, horaloBinary(), arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardError(), message);

    if (running) {
        // Nothing was handed over: the running copy opened no clock.
        QTest::qWait(1000);
        QCOMPARE(readFile(indexPath()), indexBefore);
        QVERIFY(!QFileInfo::exists(sandbox.configDir() + "/kitchen.cfg"));
        QVERIFY(endsWithSigterm(primary));
    } else {
        // Without a running copy, the refusal comes before the configuration directory or the
        // start-at-login directory is created.
        QVERIFY(!QFileInfo::exists(sandbox.configDir()));
        QVERIFY(QDir(sandbox.home() + "/.config").isEmpty());
    }
}

void TestCommandLine::helpShowsTheConfigDirectory_data()
{
    QTest::addColumn<bool>("appData");
    QTest::addColumn<bool>("olderFolder"); // ~/horalo exists
    QTest::addColumn<QString>("expected"); // "~" stands for the home directory
    // "A" stands for the sandbox's configuration directory when APPDATA is set. Without it the XDG
    // location is expected, unless an older ~/horalo folder exists, which then wins.
    QTest::newRow("APPDATA") << true << false << "A";
    QTest::newRow("XDG") << false << false << "~/.config/horalo";
    QTest::newRow("an older folder kept") << false << true << "~/horalo";
}

void TestCommandLine::helpShowsTheConfigDirectory()
{
    QFETCH(bool, appData);
    QFETCH(bool, olderFolder);
    QFETCH(QString, expected);
    ConfigSandbox sandbox;
    // Unsetting APPDATA in this process affects the child, because QProcess passes the current
    // environment on.
    if (!appData)
        qunsetenv("APPDATA");
    if (olderFolder)
        QVERIFY(QDir().mkpath(sandbox.home() + "/horalo"));
    // Resolves the placeholder: "A" becomes configDir(), and "~" becomes the sandbox home.
    expected = expected == "A" ? sandbox.configDir() : expected.replace(u'~', sandbox.home());

    QProcess process;
    process.start(horaloBinary(), {"--help"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // The parser wraps long lines; compare with the white space folded.
    const QString help = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    // On failure, the whole folded help text is printed so that wording differences can be seen.
    QVERIFY2(help.contains("A transparent analog clock for the desktop. Settings live in "
                           + expected
                           + ", one file per clock. Right-click the clock for its menu."),
             qPrintable(help));
    // Each option must appear in its usual help spelling, including the value name for --config.
    for (const char *option : {"-c, --config <name>", "-d, --daemon", "--manage", "--hide-all",
                               "-h, --help", "-v, --version"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QVERIFY(help.contains("so \"world\" means world.cfg"));
}

void TestCommandLine::versionAndUsageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("errors");

    // Adjacent string literals join with the version macro, giving for example "horalo 1.2.3" and
    // a newline.
    const QByteArray version = "horalo " HORALO_PROJECT_VERSION "\n";
    QTest::newRow("version") << QStringList {"--version"} << 0 << version << QByteArray();
    QTest::newRow("short version") << QStringList {"-v"} << 0 << version << QByteArray();
    // --version wins over both conflicts and unknown options. Parser errors exit with 1 and the
    // parser's message prefixed with "horalo: ".
    QTest::newRow("version wins over a conflict")
        << QStringList {"--daemon", "--manage", "--version"} << 0 << version << QByteArray();
    QTest::newRow("version wins over an unknown option")
        << QStringList {"--bogus", "--version"} << 0 << version << QByteArray();
    QTest::newRow("unknown option") << QStringList {"--bogus"} << 1 << QByteArray()
                                    << QByteArray("horalo: Unknown option 'bogus'.\n");
    QTest::newRow("unknown short option") << QStringList {"-d", "-x"} << 1 << QByteArray()
                                          << QByteArray("horalo: Unknown option 'x'.\n");
    QTest::newRow("missing value") << QStringList {"-c"} << 1 << QByteArray()
                                   << QByteArray("horalo: Missing value after '-c'.\n");
    QTest::newRow("value where none is taken")
        << QStringList {"--daemon=yes"} << 1 << QByteArray()
        << QByteArray("horalo: Unexpected value after '--daemon'.\n");
}

// The version and the parser's refusals end the program before it touches
// anything.
void TestCommandLine::versionAndUsageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, errors);
    // Requires the version to have exactly two dots, that is, three parts.
    QVERIFY(QByteArray(HORALO_PROJECT_VERSION).count('.') == 2);
    ConfigSandbox sandbox;

    QProcess process;
    startHoralo(process, sandbox, horaloBinary(), arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.readAllStandardError(), errors);
    QCOMPARE(process.readAllStandardOutput(), output);
    QCOMPARE(process.exitCode(), exitCode);
    // Checks the same no-side-effect rule as the refusals above, for the version output and for
    // parser errors.
    QVERIFY(!QFileInfo::exists(sandbox.configDir()));
    QVERIFY(QDir(sandbox.home() + "/.config").isEmpty());
}

void TestCommandLine::hideAllWithNothingRunningExitsQuietly()
{
    ConfigSandbox sandbox;
    QProcess process;
    // --hide-all with no running copy has nothing to put away. It exits with 0, prints nothing to
    // stderr and creates nothing.
    process.start(horaloBinary(), {"--hide-all"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QVERIFY(!QFileInfo::exists(sandbox.configDir()));
}

void TestCommandLine::terminationSignalEndsCleanly_data()
{
    QTest::addColumn<int>("signal");
    // The SIGHUP-under-nohup row starts the child with SIGHUP ignored and expects it to survive a
    // hangup.
    QTest::addColumn<bool>("ignored"); // the program was started with it ignored
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGHUP under nohup") << int(SIGHUP) << true;
}

void TestCommandLine::terminationSignalEndsCleanly()
{
    // Whether a termination saves what changed is shown in tst_instances;
    // here the program, started on two clocks, ends with exit code 0.
    QFETCH(int, signal);
    QFETCH(bool, ignored);
    ConfigSandbox sandbox;
    const QString clockFile = sandbox.root() + "/mine.cfg";
    // The first clock is an existing file outside the configuration directory, given by absolute
    // path, with two non-default settings to check afterwards.
    QVERIFY(writeFile(clockFile, R"({"size": 120, "hour_color": "#123456"})"));

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (ignored)
        process.setChildProcessModifier([signal] { std::signal(signal, SIG_IGN); });
    // "second" does not exist yet, so its file appearing in the configuration directory is the
    // sign that startup finished.
    process.start(horaloBinary(), {"-d", "-c", clockFile, "-c", "second"});
    QVERIFY(process.waitForStarted());
    // Up once the second clock's file appears: its first save follows its
    // placement.
    const QString second = sandbox.configDir() + "/second.cfg";
    // Polls until the file appears or 20 s pass.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(second), 20000);
    QVERIFY(process.state() == QProcess::Running);

    if (ignored) {
        // Started to outlive its terminal, it keeps running through a hangup.
        ::kill(pid_t(process.processId()), signal);
        // Under an ignored hangup the program must still be running after one second. SIGTERM is
        // then used to end it.
        QVERIFY(!process.waitForFinished(1000));
        signal = SIGTERM;
    }
    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The time from signal to exit is only logged, not asserted.
    qInfo("ended %lld ms after the signal", timer.elapsed());

    // The given file keeps its settings and is written as the full record,
    // keys in order.
    const ClockSettings mine = loadClockSettings(clockFile);
    QCOMPARE(mine.size, 120);
    QCOMPARE(mine.hour_color, QString("#123456"));
    // The file now starts with always_on_top, a key the test never wrote, so the program wrote
    // back its whole settings record rather than the two keys it was given.
    QVERIFY(readFile(clockFile).startsWith("{\n    \"always_on_top\": true,\n"));
}

void TestCommandLine::timeZoneOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    // "-" means the option is absent. An empty string means it was given empty, which sets clocks
    // back to local time.
    QTest::addColumn<QString>("zone"); // "-" for not given
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("not given") << QStringList {"-c", "a"} << "-" << QByteArray();
    QTest::newRow("a zone") << QStringList {"-c", "tokyo", "--time-zone", "Asia/Tokyo"}
                            << "Asia/Tokyo" << QByteArray();
    QTest::newRow("back to local time")
        << QStringList {"-c", "a", "--time-zone="} << "" << QByteArray();
    QTest::newRow("with daemon and two clocks")
        << QStringList {"-d", "-c", "a", "-c", "b", "--time-zone", "UTC"} << "UTC" << QByteArray();
    QTest::newRow("no clock named")
        << QStringList {"--time-zone", "Asia/Tokyo"} << "Asia/Tokyo"
        << QByteArray("horalo: --time-zone sets the clocks named with --config; name at least "
                      "one\n");
    QTest::newRow("hide-all")
        << QStringList {"--hide-all", "-c", "a", "--time-zone", "UTC"} << "UTC"
        << QByteArray("horalo: --hide-all puts the clocks away; --time-zone has no clock to set\n");
    QTest::newRow("unknown zone") << QStringList {"-c", "a", "--time-zone", "Mars/Olympus_Mons"}
                                  << "Mars/Olympus_Mons" << kUnknownZone;
    QTest::newRow("a city alone is no zone")
        << QStringList {"-c", "a", "--time-zone", "tokyo"} << "tokyo"
        << QByteArray("horalo: \"tokyo\" is not a time zone this system knows; give an IANA "
                      "name such as Europe/Paris or America/New_York\n");
    QTest::newRow("a path is no zone")
        << QStringList {"-c", "a", "--time-zone", "Asia/../Asia/Tokyo"} << "Asia/../Asia/Tokyo"
        << QByteArray("horalo: \"Asia/../Asia/Tokyo\" is not a time zone this system knows; give "
                      "an IANA name such as Europe/Paris or America/New_York\n");
}

void TestCommandLine::timeZoneOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, zone);
    QFETCH(QByteArray, message);
    ConfigSandbox sandbox;
    QCommandLineParser parser;
    setUpCommandLineParser(parser);
    QVERIFY2(parser.parse(QStringList {"horalo"} + arguments), qPrintable(parser.errorText()));
    const CommandLineOptions options = commandLineOptions(parser);
    // timeZone is a std::optional-like value: it is empty only when the option was not given, and
    // --time-zone= yields an empty string inside it.
    QCOMPARE(options.timeZone.has_value(), zone != "-");
    if (options.timeZone)
        QCOMPARE(*options.timeZone, zone);
    // The zone must be known to the system and is matched as given: a city such as "tokyo" and a
    // path spelling such as "Asia/../Asia/Tokyo" are refused. The option also needs at least one
    // --config and cannot be combined with --hide-all.
    QCOMPARE(timeZoneMessage(options), message);
}

void TestCommandLine::unknownZoneIsRefusedBeforeAnythingIsWritten()
{
    ConfigSandbox sandbox;
    QProcess process;
    startHoralo(process, sandbox, horaloBinary(),
                {"-d", "-c", "mars", "--time-zone", "Mars/Olympus_Mons"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardError(), kUnknownZone);
    QVERIFY(!QFileInfo::exists(sandbox.configDir()));
    QVERIFY(QDir(sandbox.home() + "/.config").isEmpty());
}

void TestCommandLine::timeZoneIsWrittenToTheClocksOpened()
{
    // "horalo -c tokyo --time-zone Asia/Tokyo" makes a world clock in one
    // line; a clock that exists keeps everything else.
    ConfigSandbox sandbox;
    const QString tokyo = sandbox.configDir() + "/tokyo.cfg";
    // tokyo starts with another zone and extra settings, so the test can show that only the zone
    // is replaced.
    QVERIFY(writeFile(tokyo, R"({"size": 120, "hour_color": "#123456", "time_zone": "UTC"})"));
    const QString other = sandbox.configDir() + "/other.cfg";
    // other is never named on the command line; its zone must stay untouched.
    QVERIFY(writeFile(other, R"({"size": 130, "time_zone": "Europe/London"})"));

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startHoralo(process, sandbox, horaloBinary(),
                {"-d", "-c", "tokyo", "-c", "osaka", "--time-zone", "Asia/Tokyo"});
    QVERIFY(waitUntilUp(process));
    // Written before the clocks open, so they read it.
    QCOMPARE(loadClockSettings(tokyo).time_zone, QString("Asia/Tokyo"));
    QVERIFY(endsWithSigterm(process));

    const ClockSettings t = loadClockSettings(tokyo);
    QCOMPARE(t.time_zone, QString("Asia/Tokyo"));
    QCOMPARE(t.size, 120);
    QCOMPARE(t.hour_color, QString("#123456"));
    QCOMPARE(loadClockSettings(sandbox.configDir() + "/osaka.cfg").time_zone,
             QString("Asia/Tokyo"));
    // A clock the start did not name is left alone.
    QCOMPARE(loadClockSettings(other).time_zone, QString("Europe/London"));

    // An empty id sets a clock back to local time.
    QVERIFY(QFile::remove(indexPath()));
    // The index was removed first so that waitUntilUp has a fresh file to wait for; otherwise it
    // would return at once on the old index.
    QProcess again;
    again.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // An empty separate argument after --time-zone counts as an empty value, the same as
    // --time-zone=.
    startHoralo(again, sandbox, horaloBinary(), {"-d", "-c", "tokyo", "--time-zone", ""});
    QVERIFY(waitUntilUp(again));
    QVERIFY(endsWithSigterm(again));
    QCOMPARE(loadClockSettings(tokyo).time_zone, QString());
}

void TestCommandLine::secondStartHandsTheZoneOver()
{
    // "horalo -c tokyo --time-zone Asia/Tokyo" while a copy runs: the running
    // copy gives the clocks the zone before it opens them, and the second
    // start ends with 0. (tests/e2e/worldclock.sh shows the city appear on
    // the running clock.)
    ConfigSandbox sandbox;
    const QString tokyo = sandbox.configDir() + "/tokyo.cfg";
    const QString osaka = sandbox.configDir() + "/osaka.cfg";
    QVERIFY(writeFile(tokyo, R"({"size": 120, "hour_color": "#123456", "zone_label": true})"));
    QProcess primary;
    primary.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startHoralo(primary, sandbox, horaloBinary(), {"-d", "-c", "tokyo"});
    QVERIFY(waitUntilUp(primary));
    // QTRY_VERIFY polls until the primary lists tokyo.cfg, so the clock is open before the second
    // start.
    QTRY_VERIFY(loadClockIndex().indexOfFile("tokyo.cfg") >= 0); // open, in local time

    QProcess second;
    startHoralo(second, sandbox, horaloBinary(),
                {"-d", "-c", "tokyo", "-c", "osaka", "--time-zone", "Asia/Tokyo"});
    // The second start hands its request to the primary and must then exit with 0 on its own.
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // No line beginning "horalo:" means no refusal was printed, though other output is allowed.
    QVERIFY(!second.readAllStandardError().contains("horalo:"));

    // The open clock saved its zone at once; the other one was written with
    // it and then opened.
    QTRY_COMPARE(loadClockSettings(tokyo).time_zone, QString("Asia/Tokyo"));
    QTRY_VERIFY(loadClockIndex().indexOfFile("osaka.cfg") >= 0);
    QCOMPARE(loadClockSettings(osaka).time_zone, QString("Asia/Tokyo"));
    // A hand-over must not end the primary.
    QCOMPARE(primary.state(), QProcess::Running);

    // The running clock holds the zone itself: what it saves as it closes
    // keeps it, with everything else it had.
    QVERIFY(endsWithSigterm(primary));
    const ClockSettings t = loadClockSettings(tokyo);
    QCOMPARE(t.time_zone, QString("Asia/Tokyo"));
    QCOMPARE(t.size, 120);
    QCOMPARE(t.hour_color, QString("#123456"));
    QVERIFY(t.zone_label);
    QCOMPARE(loadClockSettings(osaka).time_zone, QString("Asia/Tokyo"));
}

void TestCommandLine::runsWithoutZoneDatabase()
{
    // With the zone database gone (hidden behind an empty mount here), a
    // world clock shows local time, says so once, and keeps its zone for the
    // day the database is back.
    if (QProcess::execute("unshare",
                          {"-m", "--", "mount", "-t", "tmpfs", "none", "/usr/share/zoneinfo"})
        != 0)
        QSKIP("needs a private mount namespace (unshare -m as root)");
    ConfigSandbox sandbox;
    const QString tokyo = sandbox.configDir() + "/tokyo.cfg";
    // The clock names a valid zone and shows its label, so the test can check that both survive
    // running without the database.
    QVERIFY(writeFile(tokyo, R"({"size": 120, "time_zone": "Asia/Tokyo", "zone_label": true})"));

    // Under sh -c, the argument after the script becomes $0 and the rest become "$@". The script
    // mounts an empty tmpfs over the zone database and then execs horalo with its arguments inside
    // the same private namespace.
    const QString hide = "mount -t tmpfs none /usr/share/zoneinfo && exec \"$0\" \"$@\"";
    QProcess process;
    startHoralo(process, sandbox, "unshare",
                {"-m", "--", "sh", "-c", hide, horaloBinary(), "-d", "-c", "tokyo"});
    QVERIFY(waitUntilUp(process));
    QVERIFY(endsWithSigterm(process));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    // The warning must appear exactly once, not repeat on every redraw.
    QCOMPARE(errors.count("WARNING: unknown time zone \"Asia/Tokyo\" in " + tokyo
                          + "; the clock shows local time"),
             1);
    // The file still holds the zone after the program saved on exit, so it is kept until the
    // database returns.
    const ClockSettings t = loadClockSettings(tokyo);
    QCOMPARE(t.time_zone, QString("Asia/Tokyo"));
    QVERIFY(t.zone_label);

    // Naming the zone on the command line is refused there, and writes nothing.
    QProcess refused;
    // Without the database, --time-zone cannot be checked, so this start is refused with code 2
    // and osaka.cfg is never created.
    startHoralo(
        refused, sandbox, "unshare",
        {"-m", "--", "sh", "-c", hide, horaloBinary(), "-c", "osaka", "--time-zone", "Asia/Tokyo"});
    QVERIFY(refused.waitForFinished(30000));
    QCOMPARE(refused.exitCode(), 2);
    QVERIFY(!QFileInfo::exists(sandbox.configDir() + "/osaka.cfg"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

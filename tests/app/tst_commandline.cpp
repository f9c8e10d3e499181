#include "app/commandline.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

const QByteArray kFirstConflict =
    "horalo: --daemon and --manage ask for different things; give one or neither\n";
const QByteArray kSecondConflict = "horalo: --hide-all puts the clocks away; asking for them at "
                                   "the same time does not make sense\n";

QString horaloBinary()
{
    return qEnvironmentVariable("HORALO_BINARY");
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void parsesOptions_data();
    void parsesOptions();
    void requestsThatCannotTravel_data();
    void requestsThatCannotTravel();
    void conflictsEndTheProgram_data();
    void conflictsEndTheProgram();
    void helpShowsTheConfigDirectory();
    void hideAllWithNothingRunningExitsQuietly();
    void terminationSignalEndsCleanly();
};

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
    for (QString &p : paths)
        p.replace("C/", sandbox.configDir() + "/");
    for (QString &p : request)
        p.replace("C/", sandbox.configDir() + "/");

    QCommandLineParser parser;
    setUpCommandLineParser(parser);
    QVERIFY2(parser.parse(QStringList {"horalo"} + arguments), qPrintable(parser.errorText()));
    const CommandLineOptions options = commandLineOptions(parser);
    QCOMPARE(options.configPaths, paths);
    QCOMPARE(requestFor(options), request);
    QCOMPARE(conflictMessage(options), QByteArray());
}

void TestCommandLine::requestsThatCannotTravel_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message"); // empty: the request can be handed over

    const QByteArray tooMany =
        "horalo: too many or too long --config names to hand to a running copy at once\n";
    QStringList many;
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
    QCOMPARE(requestRefusalMessage(commandLineOptions(parser)), message);
}

void TestCommandLine::conflictsEndTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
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
    process.start(horaloBinary(), arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardError(), message);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(!QFileInfo::exists(sandbox.configDir())); // no files touched
}

void TestCommandLine::helpShowsTheConfigDirectory()
{
    ConfigSandbox sandbox;
    QProcess process;
    process.start(horaloBinary(), {"--help"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // The parser wraps long lines; compare with the white space folded.
    const QString help = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    QVERIFY2(help.contains("A transparent analog clock for the desktop. Settings live in "
                           + sandbox.configDir()
                           + ", one file per clock. Right-click the clock for its menu."),
             qPrintable(help));
    for (const char *option :
         {"-c, --config <name>", "-d, --daemon", "--manage", "--hide-all", "-h, --help"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QVERIFY(help.contains("so \"world\" means world.cfg"));
}

void TestCommandLine::hideAllWithNothingRunningExitsQuietly()
{
    ConfigSandbox sandbox;
    QProcess process;
    process.start(horaloBinary(), {"--hide-all"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QVERIFY(!QFileInfo::exists(sandbox.configDir()));
}

void TestCommandLine::terminationSignalEndsCleanly()
{
    // Whether SIGTERM saves what changed is shown in tst_instances; here the
    // program, started on two clocks, ends with exit code 0.
    ConfigSandbox sandbox;
    const QString clockFile = sandbox.root() + "/mine.cfg";
    QVERIFY(writeFile(clockFile, R"({"size": 120, "hour_color": "#123456"})"));

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(horaloBinary(), {"-d", "-c", clockFile, "-c", "second"});
    QVERIFY(process.waitForStarted());
    // Up once the second clock's file appears: its first save follows its
    // placement.
    const QString second = sandbox.configDir() + "/second.cfg";
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(second), 20000);
    QVERIFY(process.state() == QProcess::Running);

    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    qInfo("ended %lld ms after SIGTERM", timer.elapsed());

    // The given file keeps its settings and is written as the full record,
    // keys in order.
    const ClockSettings mine = loadClockSettings(clockFile);
    QCOMPARE(mine.size, 120);
    QCOMPARE(mine.hour_color, QString("#123456"));
    QVERIFY(readFile(clockFile).startsWith("{\n    \"always_on_top\": true,\n"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

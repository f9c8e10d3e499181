// Killing the program in the middle of its saves never leaves a corrupt
// file: crashsaver writes the default clock's file and the index in a loop
// through the real writers and is killed with SIGKILL at random moments;
// after each kill both files parse and hold either the version whose save
// was cut short or the one before it.
#include "config/paths.h"
#include "crashsaving.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

namespace {

constexpr int kKills = 240;

// The object a file holds when it parses as a JSON object, strictly.
std::optional<QJsonObject> jsonObjectIn(const QString &path)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(readFile(path), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool readLine(QProcess &process, QByteArray &line)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(20000))
            return false;
    }
    line = process.readLine().trimmed();
    return true;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void killedSavesLeaveOldOrNew();
};

void TestCrashSafety::killedSavesLeaveOldOrNew()
{
    ConfigSandbox sandbox;
    saveClockSettings(settingsVersion(0), QString());
    QVERIFY(saveClockIndex(indexVersion(0)));
    QCOMPARE(loadClockSettings(QString()), settingsVersion(0));
    QCOMPARE(loadClockIndex(), indexVersion(0));

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(HORALO_CRASH_SAVER), QStringList());
    QVERIFY(server.waitForStarted());

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int settingsHeld = 0;
    int indexHeld = 0;
    int inSettingsSave = 0;
    int inIndexSave = 0;
    QStringList leftBehind;
    for (int kill = 0; kill < kKills; ++kill) {
        const int first = std::max(settingsHeld, indexHeld) + 1;
        server.write(QByteArray::number(first) + '\n');
        qint64 saver = -1;
        int announced = -1;
        QByteArray line;
        while (saver < 0 || announced < 0) {
            QVERIFY2(readLine(server, line), "the saver did not start");
            if (line.startsWith("saver "))
                saver = line.mid(6).toLongLong();
            else
                announced = line.toInt();
        }
        // Somewhere in the next few saves, anywhere within one.
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(50000)));
        QCOMPARE(::kill(pid_t(saver), SIGKILL), 0);
        for (;;) {
            QVERIFY2(readLine(server, line), "the saver did not end");
            if (line == "ended")
                break;
            announced = line.toInt();
        }

        // The announced version may have been cut short; the one before it
        // (or what the files held before this saver started) was complete.
        const auto settledOn = [&](int version, int &held) {
            const int before = announced > first ? announced - 1 : held;
            if (version != announced && version != before)
                return false;
            held = version;
            return true;
        };
        const QString context = QStringLiteral("kill %1 (seed %2), saving version %3")
                                    .arg(kill)
                                    .arg(seed)
                                    .arg(announced);
        const std::optional<QJsonObject> settingsObject = jsonObjectIn(defaultConfigPath());
        QVERIFY2(settingsObject, qPrintable(context));
        QVERIFY2(jsonObjectIn(indexPath()), qPrintable(context));
        const ClockSettings settings = clockSettingsFromJson(*settingsObject);
        QVERIFY2(settings == settingsVersion(settingsVersionOf(settings)), qPrintable(context));
        QVERIFY2(settledOn(settingsVersionOf(settings), settingsHeld), qPrintable(context));
        const ClockIndex index = loadClockIndex();
        QVERIFY2(index == indexVersion(indexVersionOf(index)), qPrintable(context));
        QVERIFY2(settledOn(indexVersionOf(index), indexHeld), qPrintable(context));
        if (settingsHeld != announced)
            ++inSettingsSave;
        else if (indexHeld != announced)
            ++inIndexSave;

        // What a killed save may leave behind is no clock file; clear it so
        // that the directory stays small.
        const QStringList files = QDir(sandbox.configDir()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &file : files) {
            if (file != QLatin1String(kDefaultConfigFile) && file != QLatin1String(kIndexFile)) {
                leftBehind.append(file);
                QFile::remove(sandbox.configDir() + u'/' + file);
            }
        }
    }
    server.closeWriteChannel();
    QVERIFY(server.waitForFinished(20000));
    qInfo("%d kills (seed %u), no corrupt file: %d cut the clock file's save short, %d the "
          "index's, %d came between two versions; %d temporary files left behind (%s)",
          kKills, seed, inSettingsSave, inIndexSave, kKills - inSettingsSave - inIndexSave,
          int(leftBehind.size()), qPrintable(leftBehind.mid(0, 3).join(u' ')));
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"

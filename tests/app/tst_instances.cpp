#include "config/paths.h"
#include "platform/singleinstance.h"
#include "registry/clockindex.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace {

QString horaloBinary()
{
    return qEnvironmentVariable("HORALO_BINARY");
}

std::unique_ptr<QProcess> startHoralo(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(horaloBinary(), arguments);
    return process;
}

// Waits until the primary copy has come up and written its clock index.
bool waitUntilUp(QProcess &process)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        if (process.state() == QProcess::NotRunning)
            return false;
        if (QFileInfo::exists(indexPath()) && process.state() == QProcess::Running) {
            QTest::qWait(300); // the clocks are up once the event loop runs
            return true;
        }
        QTest::qWait(20);
    }
    return false;
}

bool finishes(QProcess &process, int exitCode)
{
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == exitCode;
}

bool indexLists(const QString &file)
{
    return loadClockIndex().indexOfFile(file) >= 0;
}

void terminate(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(10000);
    }
}

} // namespace

class TestInstances : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void secondStartHandsOver();
    void killedCopyDoesNotBlock();
    void otherDirectoryIsIndependent();
    void eightStartsAtOnce();
    void terminationSavesWhatChanged();
    void fifoDoesNotHoldUpTheStart_data();
    void fifoDoesNotHoldUpTheStart();
};

void TestInstances::secondStartHandsOver()
{
    ConfigSandbox sandbox;
    auto primary = startHoralo({"-d"});
    QVERIFY(waitUntilUp(*primary));

    auto second = startHoralo({"-d", "-c", "kitchen"});
    QVERIFY(finishes(*second, 0));
    QTRY_VERIFY(indexLists("kitchen.cfg")); // the primary opened it
    QCOMPARE(primary->state(), QProcess::Running);

    // --hide-all reaches the running copy too, and it keeps running.
    auto hide = startHoralo({"--hide-all"});
    QVERIFY(finishes(*hide, 0));
    QTRY_VERIFY(!loadClockIndex().find(defaultConfigPath())->show);
    QCOMPARE(primary->state(), QProcess::Running);
    terminate(*primary);
}

void TestInstances::killedCopyDoesNotBlock()
{
    ConfigSandbox sandbox;
    auto first = startHoralo({"-d"});
    QVERIFY(waitUntilUp(*first));
    first->kill();
    QVERIFY(first->waitForFinished(10000));

    auto next = startHoralo({"-d"});
    QTest::qWait(1000);
    QCOMPARE(next->state(), QProcess::Running); // it became the primary

    auto third = startHoralo({"-d", "-c", "after"});
    QVERIFY(finishes(*third, 0));
    QTRY_VERIFY(indexLists("after.cfg"));
    terminate(*next);
}

void TestInstances::otherDirectoryIsIndependent()
{
    ConfigSandbox sandbox;
    auto first = startHoralo({"-d"});
    QVERIFY(waitUntilUp(*first));

    ConfigSandbox other;
    auto second = startHoralo({"-d"});
    QVERIFY(waitUntilUp(*second));
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(second->state(), QProcess::Running);
    terminate(*second);
    terminate(*first);
}

void TestInstances::eightStartsAtOnce()
{
    ConfigSandbox sandbox;
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < 8; ++i)
        copies.push_back(startHoralo({"-d", "-c", QStringLiteral("clock%1").arg(i)}));

    // Seven hand over and exit; one stays.
    QElapsedTimer timer;
    timer.start();
    auto running = [&copies] {
        int count = 0;
        for (const auto &copy : copies)
            count += copy->state() != QProcess::NotRunning ? 1 : 0;
        return count;
    };
    while (running() > 1 && timer.elapsed() < 30000)
        QTest::qWait(50);
    QCOMPARE(running(), 1);
    QProcess *primary = nullptr;
    for (const auto &copy : copies) {
        if (copy->state() == QProcess::NotRunning) {
            QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy->exitCode(), 0);
        } else {
            primary = copy.get();
        }
    }
    for (int i = 0; i < 8; ++i)
        QTRY_VERIFY2(indexLists(QStringLiteral("clock%1.cfg").arg(i)),
                     qPrintable(QString::number(i)));
    terminate(*primary);
}

void TestInstances::terminationSavesWhatChanged()
{
    ConfigSandbox sandbox;
    ClockIndex index;
    index.clocks = {{"default.cfg", "", false}, {"a.cfg", "A", true}};
    QVERIFY(saveClockIndex(index));
    auto primary = startHoralo({"-d"});
    QVERIFY(waitUntilUp(*primary));

    // A second start opens a fresh clock. Its file is first written by the
    // save that follows its placement half a second later, so a file there
    // right after the signal was written by the termination. A loaded
    // machine may miss that half second; then another fresh clock tries again.
    QString fresh;
    QStringList opened;
    QElapsedTimer timer;
    for (int attempt = 0; attempt < 5 && fresh.isEmpty(); ++attempt) {
        const QString name = QStringLiteral("fresh%1").arg(attempt);
        auto second = startHoralo({"-d", "-c", name});
        QVERIFY(finishes(*second, 0));
        opened.append(name);
        timer.start();
        while (!indexLists(name + ".cfg") && timer.elapsed() < 20000)
            QTest::qWait(5);
        QVERIFY(indexLists(name + ".cfg")); // the primary took the request
        if (!QFileInfo::exists(configDir() + "/" + name + ".cfg"))
            fresh = configDir() + "/" + name + ".cfg";
    }
    if (fresh.isEmpty()) {
        terminate(*primary);
        QSKIP("every fresh clock was saved before the signal could be sent");
    }
    timer.start();
    ::kill(pid_t(primary->processId()), SIGTERM);
    QVERIFY(finishes(*primary, 0));
    qInfo("ended %lld ms after SIGTERM", timer.elapsed());

    const ClockSettings saved = loadClockSettings(fresh);
    QVERIFY2(QFileInfo::exists(fresh), "the fresh clock was not saved on SIGTERM");
    QVERIFY(saved.x && saved.y); // with the place it was given
    QVERIFY(QFileInfo::exists(configDir() + "/a.cfg"));
    QVERIFY(!QFileInfo::exists(configDir() + "/default.cfg")); // never opened
    // Shown flags as they were; the fresh clocks listed and, being up when
    // the program ended, shown.
    for (const QString &name : std::as_const(opened))
        index.clocks.append({name + ".cfg", name, true});
    QCOMPARE(loadClockIndex(), index);
}

void TestInstances::fifoDoesNotHoldUpTheStart_data()
{
    QTest::addColumn<bool>("index"); // the FIFO is the index, else the clock file named with -c
    QTest::newRow("clock file") << false;
    QTest::newRow("index") << true;
}

void TestInstances::fifoDoesNotHoldUpTheStart()
{
    // Reading a FIFO would wait for a writer that never comes: the program
    // must come up regardless, and end at once on SIGTERM.
    QFETCH(bool, index);
    ConfigSandbox sandbox;
    const QString fifo = index ? indexPath() : sandbox.root() + "/x/fifo.cfg";
    QVERIFY(QDir().mkpath(QFileInfo(fifo).absolutePath()));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    auto primary = startHoralo(index ? QStringList {"-d"} : QStringList {"-d", "-c", fifo});
    const auto stop = qScopeGuard([&primary] {
        if (primary->state() != QProcess::NotRunning) {
            primary->kill();
            primary->waitForFinished(10000);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(!publishedServerName(configDir()).isEmpty(), 20000);

    // It reaches its event loop: a second start's clock opens, and its
    // first save follows its placement.
    auto second = startHoralo({"-d", "-c", "probe"});
    QVERIFY(finishes(*second, 0));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(configDir() + "/probe.cfg"), 10000);

    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(primary->processId()), SIGTERM);
    QVERIFY(primary->waitForFinished(5000));
    QCOMPARE(primary->exitStatus(), QProcess::NormalExit);
    QCOMPARE(primary->exitCode(), 0);
    qInfo("ended %lld ms after SIGTERM", timer.elapsed());
}

QTEST_GUILESS_MAIN(TestInstances)
#include "tst_instances.moc"

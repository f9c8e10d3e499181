#include "config/paths.h"
#include "registry/clockindex.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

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
    void terminationSavesEveryClock();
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

void TestInstances::terminationSavesEveryClock()
{
    ConfigSandbox sandbox;
    ClockIndex index;
    index.clocks = {{"default.cfg", "", false}, {"a.cfg", "A", true}, {"b.cfg", "B", true}};
    QVERIFY(saveClockIndex(index));
    auto primary = startHoralo({"-d"});
    QVERIFY(waitUntilUp(*primary));
    QTest::qWait(500);

    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(primary->processId()), SIGTERM);
    QVERIFY(finishes(*primary, 0));
    qInfo("ended %lld ms after SIGTERM", timer.elapsed());

    QVERIFY(QFileInfo::exists(configDir() + "/a.cfg"));
    QVERIFY(QFileInfo::exists(configDir() + "/b.cfg"));
    QVERIFY(!QFileInfo::exists(configDir() + "/default.cfg")); // never opened
    QCOMPARE(loadClockIndex(), index); // shown flags unchanged
}

QTEST_GUILESS_MAIN(TestInstances)
#include "tst_instances.moc"

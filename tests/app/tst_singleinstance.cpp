/*
 * Tests the single-instance mechanism, in which a SingleInstance built on a key is either the
 * primary or a second copy. A second copy's send delivers a word list that the primary emits
 * through received. Each test takes its own key from freshKey, so tests never share a lock file or
 * socket. The checks cover where the lock and socket live and their permissions, that a lock held
 * by a live copy is never taken over, how send behaves while no primary listens, and recovery
 * after a killed primary. The same executable also serves as a helper process: main routes --hold
 * and --send to helperMain instead of running the test suite.
 */
#include "app/singleinstance.h"
#include "testing.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// A key of this test alone, so parallel tests and a running horalo never meet.
QString freshKey()
{
    // The counter with the process id gives a distinct key on each call, e.g. pid 4242 yields
    // horalo-test-4242-1 and then horalo-test-4242-2; the pid keeps test binaries running at the
    // same time apart.
    static int count = 0;
    return QStringLiteral("horalo-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

// Runs this executable in one of its helper modes (see main below).
bool startHelper(QProcess &process, const QStringList &arguments)
{
    // Only stderr is forwarded, so stdout stays readable through the QProcess;
    // killedCopyLeavesNothingInTheWay reads the helper's "primary" line from it.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    return process.waitForStarted(10000);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void instanceKeyFollowsConfigDir();
    void filesLiveInTheRuntimeDir();
    void onePrimaryPerKey();
    void requestsArrive_data();
    void requestsArrive();
    void emptyConnectionsEmitNothing();
    void sendGivesUpWithoutPrimary();
    void sendWaitsForAStartingPrimary();
    void secondCopyInAnotherProcess();
    void killedCopyLeavesNothingInTheWay();
};

void TestSingleInstance::instanceKeyFollowsConfigDir()
{
    ConfigSandbox sandbox;
    // The key follows the configuration directory, steered here through APPDATA; only the expected
    // keys are compared, with no claim on how they are computed.
    qputenv("APPDATA", "/data/roaming");
    QCOMPARE(instanceKey(), QString("horalo-59e11b3fcc9592a9"));
    qputenv("APPDATA", "/data/roaming/");
    QCOMPARE(instanceKey(), QString("horalo-59e11b3fcc9592a9")); // the same directory
    qputenv("APPDATA", "/data/Jürgen");
    QCOMPARE(instanceKey(), QString("horalo-897c3c55798db84b"));
    qunsetenv("APPDATA");
    const QString home = instanceKey();
    // Without APPDATA the key keeps the same form, horalo- and 16 lowercase hex digits, but must
    // differ from the APPDATA key.
    QVERIFY(QRegularExpression("^horalo-[0-9a-f]{16}$").match(home).hasMatch());
    QVERIFY(home != QString("horalo-59e11b3fcc9592a9"));
}

void TestSingleInstance::filesLiveInTheRuntimeDir()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QVERIFY(!runtime.isEmpty());
    // The runtime location reported by QStandardPaths must be XDG_RUNTIME_DIR, so this test needs
    // that variable set.
    QCOMPARE(runtime, qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const QString key = freshKey();
    QCOMPARE(instanceLockPath(key), runtime + "/" + key + ".lock");
    QCOMPARE(instanceServerName(key), runtime + "/" + key);

    SingleInstance primary(key);
    QVERIFY(primary.isPrimary());
    QVERIFY(QFileInfo::exists(instanceLockPath(key)));
    const QFileInfo socket(instanceServerName(key));
    QVERIFY(socket.exists());
    // Only the user may connect.
    QCOMPARE(socket.permissions()
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                    | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
}

void TestSingleInstance::onePrimaryPerKey()
{
    const QString key = freshKey();
    auto first = std::make_unique<SingleInstance>(key);
    QVERIFY(first->isPrimary());
    QCOMPARE(first->key(), key);
    {
        // However old, a lock held by a running copy is never taken over.
        QFile lock(instanceLockPath(key));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        // Two days is far past QLockFile's default stale age of 30 seconds, so the file's age
        // alone would count as stale; the second copy must still see that the holder is alive.
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                 QFileDevice::FileModificationTime));
        lock.close();
        SingleInstance second(key);
        QVERIFY(!second.isPrimary());
        // Another configuration directory is another, independent instance.
        SingleInstance other(freshKey());
        QVERIFY(other.isPrimary());
    }
    // The second copy going away leaves the primary's lock and socket alone.
    QVERIFY(QFileInfo::exists(instanceLockPath(key)));
    QVERIFY(QFileInfo::exists(instanceServerName(key)));

    // Destroying the primary removes both the lock file and the socket, so the next copy on the
    // key is primary at once.
    first.reset();
    QVERIFY(!QFileInfo::exists(instanceLockPath(key)));
    QVERIFY(!QFileInfo::exists(instanceServerName(key)));
    SingleInstance next(key);
    QVERIFY(next.isPrimary());
}

void TestSingleInstance::requestsArrive_data()
{
    QTest::addColumn<QStringList>("request");

    QTest::newRow("one word") << QStringList {"daemon"};
    QTest::newRow("manage and two paths")
        << QStringList {"manage", "/home/me/horalo/world.cfg", "/srv/clocks/b c.cfg"};
    QTest::newRow("non-ASCII path")
        << QStringList {"manage", "/home/jürgen/Uhren/küche 時計 🕰.cfg"};
    // The empty strings must keep their places through sending, so the encoding may not drop empty
    // parts.
    QTest::newRow("empty parts kept") << QStringList {"manage", "", "/a.cfg", ""};
    QTest::newRow("hide-all") << QStringList {"hide-all"};
}

void TestSingleInstance::requestsArrive()
{
    QFETCH(QStringList, request);
    const QString key = freshKey();
    SingleInstance primary(key);
    QVERIFY(primary.isPrimary());
    QSignalSpy spy(&primary, &SingleInstance::received);

    SingleInstance second(key);
    QVERIFY(!second.isPrimary());
    QVERIFY(second.send(request));
    // Delivery goes through the primary's event loop: send returning true means the words left,
    // not that received has fired yet.
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), request);
}

void TestSingleInstance::emptyConnectionsEmitNothing()
{
    const QString key = freshKey();
    SingleInstance primary(key);
    QSignalSpy spy(&primary, &SingleInstance::received);

    // A raw connection that writes nothing must close without any emission.
    QLocalSocket silent;
    silent.connectToServer(instanceServerName(key));
    QVERIFY(silent.waitForConnected(2000));
    silent.disconnectFromServer();

    SingleInstance second(key);
    // An empty list and a single empty string both report as sent yet emit nothing; the later 100
    // ms wait catches any emission arriving after daemon.
    QVERIFY(second.send({}));
    QVERIFY(second.send({""}));
    // A real request after them shows they were handled, and handled as nothing.
    QVERIFY(second.send({"daemon"}));
    QTRY_COMPARE(spy.size(), 1);
    QTest::qWait(100);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), QStringList {"daemon"});
}

void TestSingleInstance::sendGivesUpWithoutPrimary()
{
    // The lock is held but nobody listens, as with a primary that hangs.
    const QString key = freshKey();
    // Holding the lock in this process with no server makes the key look owned by a copy that
    // never answers.
    QLockFile holder(instanceLockPath(key));
    QVERIFY(holder.tryLock(0));
    SingleInstance second(key);
    QVERIFY(!second.isPrimary());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!second.send({"manage"}));
    // send reports failure only after retrying for the whole limit, not at the first refused
    // connection.
    QVERIFY(timer.elapsed() >= kSendTimeLimitMs); // it kept trying until the limit
}

void TestSingleInstance::sendWaitsForAStartingPrimary()
{
    const QString key = freshKey();
    QLockFile holder(instanceLockPath(key));
    QVERIFY(holder.tryLock(0));
    SingleInstance second(key);
    QVERIFY(!second.isPrimary());
    // The second copy has already decided it is not primary; releasing the lock now lets the
    // thread become primary while send is retrying.
    holder.unlock();

    // The primary comes up a moment after the request is on its way.
    QStringList got;
    bool wasPrimary = false;
    // The primary needs its own thread and event loop because the main thread is blocked inside
    // send until the request is delivered.
    std::unique_ptr<QThread> thread(QThread::create([key, &got, &wasPrimary] {
        QThread::msleep(300);
        SingleInstance primary(key);
        wasPrimary = primary.isPrimary();
        QEventLoop loop;
        QObject::connect(&primary, &SingleInstance::received, &loop,
                         [&got, &loop](const QStringList &request) {
                             got = request;
                             loop.quit();
                         });
        // The 10 s timer ends the loop if nothing arrives; if the thread did not become primary,
        // the loop is never entered and got stays empty.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (wasPrimary)
            loop.exec();
    }));
    thread->start();
    QVERIFY(second.send({"daemon", "/a.cfg"}));
    // got and wasPrimary are read only after the thread has finished writing them.
    QVERIFY(thread->wait(20000));
    QVERIFY(wasPrimary);
    QCOMPARE(got, QStringList({"daemon", "/a.cfg"}));
}

void TestSingleInstance::secondCopyInAnotherProcess()
{
    const QString key = freshKey();
    SingleInstance primary(key);
    QVERIFY(primary.isPrimary());
    QSignalSpy spy(&primary, &SingleInstance::received);

    const QStringList request {"manage", "/home/jürgen/a.cfg", "/tmp/b.cfg"};
    QProcess second;
    QVERIFY(startHelper(second, QStringList {"--send", key} + request));
    QVERIFY(spy.wait(10000));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(spy.at(0).at(0).toStringList(), request);
}

void TestSingleInstance::killedCopyLeavesNothingInTheWay()
{
    const QString key = freshKey();
    QProcess killed;
    QVERIFY(startHelper(killed, {"--hold", key}));
    // Waiting for the line guarantees the helper already owns the lock and socket before it is
    // killed.
    QVERIFY(killed.waitForReadyRead(10000));
    QCOMPARE(killed.readLine(), QByteArray("primary\n"));
    // kill sends SIGKILL, so the helper's destructor never runs and its files stay behind.
    killed.kill();
    QVERIFY(killed.waitForFinished(10000));
    // It had no chance to clean up.
    QVERIFY(QFileInfo::exists(instanceLockPath(key)));
    QVERIFY(QFileInfo::exists(instanceServerName(key)));

    // The new copy must take over the leftover lock and socket and then serve requests normally.
    SingleInstance next(key);
    QVERIFY(next.isPrimary());
    QSignalSpy spy(&next, &SingleInstance::received);
    SingleInstance second(key);
    QVERIFY(!second.isPrimary());
    QVERIFY(second.send({"daemon"}));
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), QStringList {"daemon"});
}

// Helper modes, run by the tests above as separate processes:
//   --hold KEY          become the primary, say so, then wait to be killed
//   --send KEY WORD...  as a second copy, send the words; exit 0 when sent
int helperMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Argument 1 is the mode, 2 the key, and from 3 on the words to send; main has already checked
    // that at least the key is present.
    SingleInstance instance(arguments.at(2));
    if (arguments.at(1) == QLatin1String("--hold")) {
        std::fputs(instance.isPrimary() ? "primary\n" : "secondary\n", stdout);
        std::fflush(stdout);
        // The helper sleeps without an event loop, so it holds the lock but answers no connection;
        // returning 1 means nobody killed it within 60 s.
        QThread::sleep(60);
        return 1;
    }
    // Exit code 3 tells the caller this --send copy found no primary and became one itself; 1
    // means send gave up.
    if (instance.isPrimary())
        return 3;
    return instance.send(arguments.mid(3)) ? 0 : 1;
}

int main(int argc, char *argv[])
{
    // The raw argv is checked before any QCoreApplication exists, because helperMain creates its
    // own.
    if (argc >= 3 && (qstrcmp(argv[1], "--hold") == 0 || qstrcmp(argv[1], "--send") == 0))
        return helperMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

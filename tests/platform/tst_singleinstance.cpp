/*
 * Tests SingleInstance, which makes one copy per configuration directory the primary by holding a
 * lock file there. The primary listens on a local socket and writes the socket's name into a
 * channel file beside the lock. Later copies read that file and send their words and options,
 * which the primary emits through its received signal. The tests cover where files and the socket
 * go, permissions, recovery after a kill or after files are removed, and how long send keeps
 * trying. The executable also serves as its own helper process: main hands "--hold" and "--send"
 * runs to helperMain before QtTest sees the arguments.
 */
#include "platform/singleinstance.h"
#include "testing.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Runs this executable in one of its helper modes (see main below).
bool startHelper(QProcess &process, const QStringList &arguments)
{
    // Only standard error is forwarded, so standard output stays readable;
    // killedCopyLeavesNothingInTheWay reads the helper's "primary" line from it.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    return process.waitForStarted(10000);
}

// Sets or clears XDG_RUNTIME_DIR for as long as it lives.
class RuntimeDirSetting
{
public:
    // A null string unsets the variable, so a test can act as if there were no runtime directory;
    // any other string, even a relative one, is set as given.
    explicit RuntimeDirSetting(const QString &dir)
        : m_old(qgetenv("XDG_RUNTIME_DIR"))
    {
        if (dir.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", dir.toUtf8());
    }
    ~RuntimeDirSetting() { qputenv("XDG_RUNTIME_DIR", m_old); }
    RuntimeDirSetting(const RuntimeDirSetting &) = delete;
    RuntimeDirSetting &operator=(const RuntimeDirSetting &) = delete;

private:
    QByteArray m_old;
};

// All group and other bits; a file's permissions masked with this come out empty only when just
// the owner has access.
constexpr QFile::Permissions kGroupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Writes bytes straight to the server without encodeRequest, so tests can hand the primary input a
// sender would never produce. It returns false when no connection comes within 2 s.
bool writeRaw(const QString &server, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(bytes);
    socket.disconnectFromServer();
    // The disconnect may already have completed; otherwise it waits up to 2 s for it.
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(2000);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void instanceKeyFollowsConfigDir();
    void lockAndChannelLiveInTheConfigDir();
    void socketPlace_data();
    void socketPlace();
    void onePrimaryPerDirectory();
    void requestsArrive_data();
    void requestsArrive();
    void malformedRequestsEmitNothing();
    void pathsResolveAgainstTheSendersDirectory();
    void sendGivesUpWithoutPrimary();
    void sendWaitsForAStartingPrimary();
    void secondCopyInAnotherProcess();
    void killedCopyLeavesNothingInTheWay();
    void lockFailureIsReported();
    void channelComesBack();
};

void TestSingleInstance::instanceKeyFollowsConfigDir()
{
    ConfigSandbox sandbox;
    qputenv("APPDATA", "/data/roaming");
    // The key is "horalo-" followed by 16 hex digits derived from the configuration directory.
    // Only equality between directories matters here, not the digits themselves.
    QCOMPARE(instanceKey(), QString("horalo-59e11b3fcc9592a9"));
    // A trailing slash gives the same key, so the directory is normalized before the key is
    // derived.
    qputenv("APPDATA", "/data/roaming/");
    QCOMPARE(instanceKey(), QString("horalo-59e11b3fcc9592a9")); // the same directory
    qputenv("APPDATA", "/data/Jürgen");
    QCOMPARE(instanceKey(), QString("horalo-897c3c55798db84b"));
    // Passing the directory explicitly gives the same key as the default under this APPDATA, so
    // the default here is APPDATA plus "/horalo".
    QCOMPARE(instanceKey("/data/Jürgen/horalo"), QString("horalo-897c3c55798db84b"));
    qunsetenv("APPDATA");
    const QString home = instanceKey();
    QVERIFY(QRegularExpression("^horalo-[0-9a-f]{16}$").match(home).hasMatch());
    QVERIFY(home != QString("horalo-59e11b3fcc9592a9"));
}

void TestSingleInstance::lockAndChannelLiveInTheConfigDir()
{
    QTemporaryDir root;
    // The directory does not exist yet, and publishedServerName gives an empty string while no
    // channel file is there.
    const QString dir = root.filePath("not yet there/horalo");
    QCOMPARE(instanceLockPath(dir), dir + "/horalo.lock");
    QCOMPARE(instanceChannelPath(dir), dir + "/horalo.channel");
    QCOMPARE(publishedServerName(dir), QString());

    auto primary = std::make_unique<SingleInstance>(dir);
    QVERIFY(primary->isPrimary());
    QVERIFY(!primary->lockFailed());
    QCOMPARE(primary->key(), instanceKey(dir));
    // Becoming primary created the missing directory, along with the lock file in it.
    QVERIFY(QFileInfo::exists(instanceLockPath(dir)));
    // The channel file names the socket, which sits in the runtime directory.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QCOMPARE(primary->serverName(), runtime + "/" + primary->key());
    // The channel file holds the server name followed by a line feed.
    QCOMPARE(readFile(instanceChannelPath(dir)), (primary->serverName() + "\n").toUtf8());
    QCOMPARE(publishedServerName(dir), primary->serverName());
    const QFileInfo socket(primary->serverName());
    QVERIFY(socket.exists());
    QCOMPARE(socket.permissions() & kGroupOrOther, QFile::Permissions()); // only the user

    // Destroying the primary removes the lock, the channel file and the socket.
    primary.reset();
    QVERIFY(!QFileInfo::exists(instanceLockPath(dir)));
    QVERIFY(!QFileInfo::exists(instanceChannelPath(dir)));
    QVERIFY(!QFileInfo::exists(socket.filePath()));
}

void TestSingleInstance::socketPlace_data()
{
    QTest::addColumn<QString>("runtime"); // "own": a private one; "shared": one others may enter
    QTest::addColumn<bool>("inRuntime");

    QTest::newRow("private runtime directory") << "own" << true;
    QTest::newRow("no runtime directory") << QString() << false;
    QTest::newRow("relative runtime directory") << "relative" << false;
    QTest::newRow("runtime directory others may enter") << "shared" << false;
    QTest::newRow("runtime directory too deep for a socket") << "deep" << false;
}

void TestSingleInstance::socketPlace()
{
    QFETCH(QString, runtime);
    QFETCH(bool, inRuntime);
    QTemporaryDir root;
    QString runtimeDir = runtime;
    if (runtime == "own" || runtime == "shared" || runtime == "deep") {
        // A 120-character directory name makes the socket path longer than a Unix socket address
        // can hold, forcing a fallback.
        runtimeDir = root.filePath(runtime == "deep" ? QString(120, u'd') : runtime);
        QVERIFY(QDir().mkpath(runtimeDir));
        // The "own" and "deep" rows get owner-only permissions; "shared" gets the listed mode
        // instead.
        QVERIFY(QFile::setPermissions(runtimeDir,
                                      runtime == "shared" ? QFile::Permissions(0x7755)
                                                          : QFile::ReadOwner | QFile::WriteOwner
                                              | QFile::ExeOwner));
    }
    const QString dir = root.filePath("config");
    QString socketDir;
    {
        // The setting is scoped to this block, so the variable is restored, and both instances are
        // destroyed, before the check after it.
        RuntimeDirSetting setting(runtimeDir);
        SingleInstance primary(dir);
        QVERIFY(primary.isPrimary());
        socketDir = QFileInfo(primary.serverName()).absolutePath();
        // Only the "own" row may put the socket straight into the runtime directory; every other
        // row must use another directory.
        QCOMPARE(socketDir == runtimeDir, inRuntime);
        // Wherever it is, the socket is the user's alone and later copies find it.
        const QFileInfo place(socketDir);
        QVERIFY(place.isDir());
        QCOMPARE(place.permissions() & kGroupOrOther, QFile::Permissions());
        QCOMPARE(publishedServerName(dir), primary.serverName());

        QSignalSpy spy(&primary, &SingleInstance::received);
        SingleInstance second(dir);
        QVERIFY(!second.isPrimary());
        // The second copy reaches the primary through the published channel file, wherever the
        // socket ended up.
        QVERIFY(second.send({"daemon"}));
        QTRY_COMPARE(spy.size(), 1);
    }
    if (!inRuntime)
        QVERIFY(!QFileInfo::exists(socketDir)); // the private directory went with it
}

void TestSingleInstance::onePrimaryPerDirectory()
{
    QTemporaryDir root;
    const QString dir = root.filePath("horalo");
    auto first = std::make_unique<SingleInstance>(dir);
    QVERIFY(first->isPrimary());
    QSignalSpy spy(first.get(), &SingleInstance::received);
    {
        // However old, a lock held by a running copy is never taken over.
        QFile lock(instanceLockPath(dir));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                 QFileDevice::FileModificationTime));
        lock.close();

        // Whatever runtime directory a later copy has, it finds the primary.
        QTemporaryDir otherRuntime;
        QVERIFY(QFile::setPermissions(otherRuntime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // One pass uses another private runtime directory and one has none; in both, the second
        // copy must find the primary through the channel file.
        for (const QString &runtime : {otherRuntime.path(), QString()}) {
            RuntimeDirSetting setting(runtime);
            SingleInstance second(dir);
            QVERIFY(!second.isPrimary());
            QVERIFY(second.send({"daemon", "/x.cfg"}));
        }
        // A path to the same directory through a link is the same directory.
        QVERIFY(QFile::link(dir, root.filePath("link")));
        SingleInstance linked(root.filePath("link"));
        QVERIFY(!linked.isPrimary());
        QVERIFY(linked.send({"manage"}));
        // Three requests arrived: two from the loop and one through the link.
        QTRY_COMPARE(spy.size(), 3);

        // Another configuration directory is another, independent instance.
        SingleInstance other(root.filePath("other"));
        QVERIFY(other.isPrimary());
    }
    // The later copies going away leave the primary's files alone.
    QVERIFY(QFileInfo::exists(instanceLockPath(dir)));
    QVERIFY(QFileInfo::exists(first->serverName()));
    QCOMPARE(publishedServerName(dir), first->serverName());

    // Once the first primary is gone, the next copy for the same directory becomes primary.
    first.reset();
    SingleInstance next(dir);
    QVERIFY(next.isPrimary());
}

void TestSingleInstance::requestsArrive_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<RequestOptions>("options");

    QTest::newRow("one word") << QStringList {"daemon"} << RequestOptions {};
    QTest::newRow("manage and two paths")
        << QStringList {"manage", "/home/me/horalo/world.cfg", "/srv/clocks/b c.cfg"}
        << RequestOptions {};
    QTest::newRow("non-ASCII path")
        << QStringList {"manage", "/home/jürgen/Uhren/küche 時計 🕰.cfg"}
        << RequestOptions {};
    QTest::newRow("hide-all") << QStringList {"hide-all"} << RequestOptions {};
    QTest::newRow("a zone") << QStringList {"daemon", "/home/me/horalo/tokyo.cfg"}
                            << RequestOptions {"Asia/Tokyo"};
    QTest::newRow("local time") << QStringList {"manage", "/home/me/horalo/tokyo.cfg"}
                                << RequestOptions {""};
}

void TestSingleInstance::requestsArrive()
{
    QFETCH(QStringList, request);
    QFETCH(RequestOptions, options);
    QTemporaryDir root;
    SingleInstance primary(root.path());
    QVERIFY(primary.isPrimary());
    QSignalSpy spy(&primary, &SingleInstance::received);

    SingleInstance second(root.path());
    QVERIFY(!second.isPrimary());
    QVERIFY(second.send(request, options));
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), request);
    // The second signal argument carries the options, and an empty zone must arrive as empty, not
    // as no zone.
    QVERIFY(spy.at(0).at(1).value<RequestOptions>() == options);
}

void TestSingleInstance::malformedRequestsEmitNothing()
{
    QTemporaryDir root;
    SingleInstance primary(root.path());
    QSignalSpy spy(&primary, &SingleInstance::received);

    // Each raw write is refused by the primary's decoder and produces no signal.
    QVERIFY(writeRaw(primary.serverName(), ""));
    QVERIFY(writeRaw(primary.serverName(), "manage\n/a.cfg")); // no working directory
    QVERIFY(writeRaw(primary.serverName(), "/w\nopen\n/a.cfg"));
    QVERIFY(writeRaw(primary.serverName(), "/w\n--colour=red\nmanage\n/a.cfg"));
    QVERIFY(writeRaw(primary.serverName(), "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"));
    SingleInstance second(root.path());
    // Nor does a sender ever send what the primary would refuse.
    QVERIFY(!second.send({}));
    QVERIFY(!second.send({""}));
    QVERIFY(!second.send({"manage", ""}));
    QVERIFY(!second.send({"manage"}, {"UTC"})); // a zone with no clock
    QVERIFY(!second.send({"hide-all", "/a.cfg"}, {"UTC"}));
    QVERIFY(!second.send({"manage", "/a.cfg"}, {"Asia/../etc"}));
    // A real request after them shows they were handled, and handled as nothing.
    QVERIFY(second.send({"daemon"}));
    QTRY_COMPARE(spy.size(), 1);
    // The extra wait lets any late signal show up before the count is checked again.
    QTest::qWait(100);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), QStringList {"daemon"});
}

void TestSingleInstance::pathsResolveAgainstTheSendersDirectory()
{
    QTemporaryDir root;
    SingleInstance primary(root.path());
    QSignalSpy spy(&primary, &SingleInstance::received);
    // The first line is the sender's directory, so "../up.cfg" resolves to "/srv/up.cfg".
    QVERIFY(writeRaw(primary.serverName(), "/srv/sender\nmanage\nkitchen.cfg\n../up.cfg"));
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(),
             QStringList({"manage", "/srv/sender/kitchen.cfg", "/srv/up.cfg"}));
}

void TestSingleInstance::sendGivesUpWithoutPrimary()
{
    // The lock is held but nobody listens, as with a primary that hangs.
    QTemporaryDir root;
    QLockFile holder(instanceLockPath(root.path()));
    // Holding the lock with no channel file makes the second copy secondary, with no primary ever
    // answering.
    QVERIFY(holder.tryLock(0));
    SingleInstance second(root.path());
    QVERIFY(!second.isPrimary());
    QVERIFY(!second.lockFailed());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!second.send({"manage"}));
    // Compare lockFailureIsReported: there send gives up before the limit, because no lock is
    // held.
    QVERIFY(timer.elapsed() >= kSendTimeLimitMs); // it kept trying until the limit
}

void TestSingleInstance::sendWaitsForAStartingPrimary()
{
    QTemporaryDir root;
    const QString dir = root.path();
    QLockFile holder(instanceLockPath(dir));
    QVERIFY(holder.tryLock(0));
    SingleInstance second(dir);
    QVERIFY(!second.isPrimary());
    // The lock is released so the thread below can become primary while the send is already
    // retrying.
    holder.unlock();

    // The primary comes up a moment after the request is on its way.
    QStringList got;
    bool wasPrimary = false;
    // The primary lives in this thread and runs its own event loop there, quitting on the first
    // request or after 10 s. got and wasPrimary are read only after wait returns.
    std::unique_ptr<QThread> thread(QThread::create([dir, &got, &wasPrimary] {
        QThread::msleep(300);
        SingleInstance primary(dir);
        wasPrimary = primary.isPrimary();
        QEventLoop loop;
        QObject::connect(&primary, &SingleInstance::received, &loop,
                         [&got, &loop](const QStringList &request) {
                             got = request;
                             loop.quit();
                         });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (wasPrimary)
            loop.exec();
    }));
    thread->start();
    QVERIFY(second.send({"daemon", "/a.cfg"}));
    QVERIFY(thread->wait(20000));
    QVERIFY(wasPrimary);
    QCOMPARE(got, QStringList({"daemon", "/a.cfg"}));
}

void TestSingleInstance::secondCopyInAnotherProcess()
{
    QTemporaryDir root;
    SingleInstance primary(root.path());
    QVERIFY(primary.isPrimary());
    QSignalSpy spy(&primary, &SingleInstance::received);

    const QStringList request {"manage", "/home/jürgen/a.cfg", "/tmp/b.cfg"};
    QProcess second;
    // The helper gets "--send", the directory, then the words; exit code 0 means it sent them.
    QVERIFY(startHelper(second, QStringList {"--send", root.path()} + request));
    QVERIFY(spy.wait(10000));
    // The sender may have ended while the spy waited.
    QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(spy.at(0).at(0).toStringList(), request);
}

void TestSingleInstance::killedCopyLeavesNothingInTheWay()
{
    QTemporaryDir root;
    const QString dir = root.path();
    QProcess killed;
    // The helper prints "primary" only after taking the lock and publishing the channel, so
    // reading that line means both are in place before the kill.
    QVERIFY(startHelper(killed, {"--hold", dir}));
    QVERIFY(killed.waitForReadyRead(10000));
    QCOMPARE(killed.readLine(), QByteArray("primary\n"));
    const QString oldSocket = publishedServerName(dir);
    killed.kill();
    QVERIFY(killed.waitForFinished(10000));
    // It had no chance to clean up.
    QVERIFY(QFileInfo::exists(instanceLockPath(dir)));
    QVERIFY(QFileInfo::exists(oldSocket));

    // The leftover lock and socket from the killed process must not stop a new copy from becoming
    // primary and receiving.
    SingleInstance next(dir);
    QVERIFY(next.isPrimary());
    QSignalSpy spy(&next, &SingleInstance::received);
    SingleInstance second(dir);
    QVERIFY(!second.isPrimary());
    QVERIFY(second.send({"daemon"}));
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toStringList(), QStringList {"daemon"});
}

void TestSingleInstance::lockFailureIsReported()
{
    // The configuration directory's place is taken by a file.
    QTemporaryDir root;
    const QString dir = root.filePath("horalo");
    QVERIFY(writeFile(dir, "not a folder"));
    // The expected warning is registered before it is emitted, and QtTest fails the test if it
    // never appears.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("WARNING: could not create the lock file " + dir
                                    + "/horalo.lock (its folder is a file), so another copy of "
                                      "horalo may be running on the same clocks"));
    SingleInstance instance(dir);
    QVERIFY(!instance.isPrimary());
    QVERIFY(instance.lockFailed());
    // With no channel published there is nobody to wait for.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!instance.send({"daemon"}));
    // With the lock failed and no channel file, send returns false well before kSendTimeLimitMs.
    QVERIFY(timer.elapsed() < kSendTimeLimitMs);
}

void TestSingleInstance::channelComesBack()
{
    QTemporaryDir root;
    SingleInstance primary(root.path());
    QSignalSpy spy(&primary, &SingleInstance::received);
    const QString socket = primary.serverName();

    // Someone clears the runtime directory and the configuration directory.
    QVERIFY(QFile::remove(socket));
    QVERIFY(QFile::remove(instanceChannelPath(root.path())));
    // The primary notices the loss on its own and restores the socket and the channel file within
    // three watch periods.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 3 * kChannelWatchMs);
    QTRY_COMPARE_WITH_TIMEOUT(publishedServerName(root.path()), socket, 3 * kChannelWatchMs);
    SingleInstance second(root.path());
    QVERIFY(second.send({"daemon"}));
    QTRY_COMPARE(spy.size(), 1);
}

// Helper modes, run by the tests above as separate processes:
//   --hold DIR          become the primary, say so, then wait to be killed
//   --send DIR WORD...  as a second copy, send the words; exit 0 when sent
int helperMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The directory is the second argument after the program name; main checked that it exists.
    SingleInstance instance(arguments.at(2));
    if (arguments.at(1) == QLatin1String("--hold")) {
        std::fputs(instance.isPrimary() ? "primary\n" : "secondary\n", stdout);
        std::fflush(stdout);
        // The helper sleeps so it is still holding when killed; it returns 1 only if it is never
        // killed.
        QThread::sleep(60);
        return 1;
    }
    // Exit code 3 marks a sender that unexpectedly became primary, which the test's exit-code
    // check then reports.
    if (instance.isPrimary())
        return 3;
    return instance.send(arguments.mid(3)) ? 0 : 1;
}

int main(int argc, char *argv[])
{
    // Helper runs are dispatched before QtTest parses the arguments, so a hand-written main is
    // used here rather than the test main macro.
    if (argc >= 3 && (qstrcmp(argv[1], "--hold") == 0 || qstrcmp(argv[1], "--send") == 0))
        return helperMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

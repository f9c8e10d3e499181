// The real program's instance channel under abuse: copies started with
// other environments, clients that hold connections, send too much, send
// noise, and starts that cannot reach the running copy or its lock.

#include "config/paths.h"
#include "platform/request.h"
#include "platform/requestserver.h"
#include "platform/singleinstance.h"
#include "registry/clockindex.h"
#include "testing.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A configuration sandbox (HOME, APPDATA, XDG_CONFIG_HOME) and the
// environment the program runs with, runtime directory included.
class Sandbox : public ConfigSandbox
{
public:
    Sandbox()
    {
        QDir(root()).mkpath("xdg-config");
        QDir(root()).mkpath("cwd");
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("XDG_CONFIG_HOME", root() + "/xdg-config");
    }

    // A fresh runtime directory that only the user may enter.
    QString newRuntimeDir()
    {
        const QString dir = root() + QStringLiteral("/run%1").arg(++m_runtimeDirs);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, kOwnerOnly);
        return dir;
    }
    // The program's working directory, where nothing may appear.
    QString workingDir() const { return root() + "/cwd"; }

    // Starts the program; a null runtime directory leaves XDG_RUNTIME_DIR unset.
    std::unique_ptr<QProcess> start(const QStringList &arguments,
                                    const QString &runtimeDir = QStringLiteral("inherit"),
                                    std::function<void()> inChild = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = m_environment;
        if (runtimeDir.isNull())
            environment.remove("XDG_RUNTIME_DIR");
        else if (runtimeDir != QLatin1String("inherit"))
            environment.insert("XDG_RUNTIME_DIR", runtimeDir);
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(workingDir());
        if (inChild)
            process->setChildProcessModifier(inChild);
        process->start(qEnvironmentVariable("HORALO_BINARY"), arguments);
        return process;
    }

private:
    QProcessEnvironment m_environment;
    int m_runtimeDirs = 0;
};

// Waits until the primary copy listens and has written its clock index.
bool waitUntilUp(QProcess &process)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && process.state() != QProcess::NotRunning) {
        const QString server = publishedServerName(configDir());
        if (!server.isEmpty() && QFileInfo(indexPath()).isFile()) {
            QLocalSocket probe;
            probe.connectToServer(server);
            if (probe.waitForConnected(1000))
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

void terminate(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(10000))
            process.kill();
    }
}

bool indexLists(const QString &file)
{
    return loadClockIndex().indexOfFile(file) >= 0;
}

// Waits until standard error holds text; returns all of it read so far.
QByteArray waitForError(QProcess &process, const QByteArray &text, int ms = 20000)
{
    QByteArray error;
    QElapsedTimer timer;
    timer.start();
    while (!error.contains(text) && timer.elapsed() < ms) {
        process.waitForReadyRead(50);
        error += process.readAllStandardError();
        if (process.state() == QProcess::NotRunning) {
            error += process.readAllStandardError();
            break;
        }
    }
    return error;
}

// One raw connection to the running copy.
std::unique_ptr<QLocalSocket> connectRaw()
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(publishedServerName(configDir()));
    if (!socket->waitForConnected(2000))
        return nullptr;
    return socket;
}

// Writes bytes in pieces until all are written or the other end closes;
// how many were taken.
qint64 writeUntilClosed(QLocalSocket &socket, const QByteArray &bytes)
{
    constexpr qint64 kPiece = 64 * 1024;
    qint64 written = 0;
    while (written < bytes.size() && socket.state() == QLocalSocket::ConnectedState) {
        const qint64 n =
            socket.write(bytes.constData() + written, qMin(kPiece, bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
        while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState) {
            if (!socket.waitForBytesWritten(5000))
                return written - socket.bytesToWrite();
        }
    }
    return written - socket.bytesToWrite();
}

int openDescriptors(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

} // namespace

class TestChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }
    void init() { failOnUnexpectedWarnings(); }

    void oneCopyWhateverTheEnvironment_data();
    void oneCopyWhateverTheEnvironment();
    void heldConnectionsDoNotStopTheChannel();
    void idleConnectionsAreClosed();
    void channelListensAgain_data();
    void channelListensAgain();
    void unreachableCopySaysSo();
    void requestsAreBounded();
    void lineFeedInConfigIsRefused();
    void lockFailureIsReported_data();
    void lockFailureIsReported();
    void terminationWhileStartingEndsCleanly();
};

void TestChannel::oneCopyWhateverTheEnvironment_data()
{
    QTest::addColumn<bool>("primaryHasRuntimeDir");
    QTest::newRow("primary with a runtime directory") << true;
    QTest::newRow("primary without one") << false;
}

void TestChannel::oneCopyWhateverTheEnvironment()
{
    QFETCH(bool, primaryHasRuntimeDir);
    Sandbox sandbox;
    auto primary =
        sandbox.start({"-d"}, primaryHasRuntimeDir ? sandbox.newRuntimeDir() : QString());
    QVERIFY(waitUntilUp(*primary));
    // Only the user may reach the socket, wherever it is.
    const QFileInfo socket(publishedServerName(configDir()));
    QVERIFY(socket.exists());
    constexpr QFile::Permissions kGroupOrOther = QFile::ReadGroup | QFile::WriteGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(socket.permissions() & kGroupOrOther, QFile::Permissions());
    QCOMPARE(QFileInfo(socket.absolutePath()).permissions() & kGroupOrOther, QFile::Permissions());

    // Copies from an ssh login, a cron job, a root shell: another runtime
    // directory, or none at all.
    auto other = sandbox.start({"-d", "-c", "other"}, sandbox.newRuntimeDir());
    auto none = sandbox.start({"-d", "-c", "none"}, QString());
    auto inherited = sandbox.start({"-d", "-c", "inherited"});
    QVERIFY(finishes(*other, 0));
    QVERIFY(finishes(*none, 0));
    QVERIFY(finishes(*inherited, 0));
    QTRY_VERIFY(indexLists("other.cfg"));
    QTRY_VERIFY(indexLists("none.cfg"));
    QTRY_VERIFY(indexLists("inherited.cfg"));
    QCOMPARE(primary->state(), QProcess::Running);
    terminate(*primary);
    QCOMPARE(primary->exitCode(), 0);
    QVERIFY(!QFileInfo::exists(instanceLockPath(configDir())));
    QVERIFY(!QFileInfo::exists(instanceChannelPath(configDir())));
}

void TestChannel::heldConnectionsDoNotStopTheChannel()
{
    Sandbox sandbox;
    // A descriptor limit that a flood of connections would pass.
    auto primary = sandbox.start({"-d"}, QStringLiteral("inherit"), [] {
        const rlimit limit {256, 256};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    QVERIFY(waitUntilUp(*primary));

    std::vector<std::unique_ptr<QLocalSocket>> held;
    for (int i = 0; i < 400; ++i) {
        auto socket = connectRaw();
        if (socket)
            held.push_back(std::move(socket));
        if (i % 20 == 0)
            QTest::qWait(10); // let the primary take them
    }
    QTest::qWait(500);
    QVERIFY(held.size() > 300);
    // The oldest were let go to make room for the newer ones.
    int closed = 0;
    for (const auto &socket : held) {
        socket->waitForReadyRead(0);
        closed += socket->state() != QLocalSocket::ConnectedState ? 1 : 0;
    }
    QVERIFY2(closed >= int(held.size()) - kMaxConnections, qPrintable(QString::number(closed)));

    // With the flood still holding on, a start still reaches the running copy.
    auto after = sandbox.start({"-d", "-c", "after"});
    QVERIFY(finishes(*after, 0));
    QTRY_VERIFY(indexLists("after.cfg"));
    QCOMPARE(primary->state(), QProcess::Running);
    terminate(*primary);
}

void TestChannel::idleConnectionsAreClosed()
{
    Sandbox sandbox;
    auto primary = sandbox.start({"-d"});
    QVERIFY(waitUntilUp(*primary));

    // Half a request, then nothing: the connection is closed once its time is up.
    auto socket = connectRaw();
    QVERIFY(socket);
    socket->write(encodeRequest({configDir(), "manage", {"half.cfg"}}));
    QVERIFY(socket->waitForBytesWritten(2000));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(socket->state() == QLocalSocket::UnconnectedState
            || socket->waitForDisconnected(kConnectionTimeMs + 5000));
    qInfo("closed after %lld ms", timer.elapsed());
    QVERIFY(timer.elapsed() >= kConnectionTimeMs - 1000);
    QTest::qWait(300);
    QVERIFY(!indexLists("half.cfg")); // an unfinished request is nothing
    terminate(*primary);
}

void TestChannel::channelListensAgain_data()
{
    QTest::addColumn<bool>("runOutOfDescriptors"); // else its socket is removed
    QTest::newRow("socket removed") << false;
    QTest::newRow("descriptors ran out") << true;
}

void TestChannel::channelListensAgain()
{
    QFETCH(bool, runOutOfDescriptors);
    Sandbox sandbox;
    auto primary = sandbox.start({"-d"});
    QVERIFY(waitUntilUp(*primary));
    const QString socket = publishedServerName(configDir());
    const pid_t pid = pid_t(primary->processId());

    if (runOutOfDescriptors) {
        // A few descriptors to spare, and more connections than that: an
        // accept fails and the server stops.
        rlimit old {};
        QVERIFY(prlimit(pid, RLIMIT_NOFILE, nullptr, &old) == 0);
        const rlimit tight {rlim_t(openDescriptors(pid) + 3), old.rlim_max};
        QVERIFY2(prlimit(pid, RLIMIT_NOFILE, &tight, nullptr) == 0, strerror(errno));
        std::vector<std::unique_ptr<QLocalSocket>> held;
        for (int i = 0; i < 12; ++i) {
            if (auto raw = connectRaw())
                held.push_back(std::move(raw));
            QTest::qWait(20);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(socket), 5000); // it stopped
        held.clear();
        QVERIFY(prlimit(pid, RLIMIT_NOFILE, &old, nullptr) == 0);
    } else {
        QVERIFY(QFile::remove(socket));
    }

    auto after = sandbox.start({"-d", "-c", "after"});
    QVERIFY(finishes(*after, 0));
    QTRY_VERIFY(indexLists("after.cfg"));
    QCOMPARE(publishedServerName(configDir()), socket);
    terminate(*primary);
}

void TestChannel::unreachableCopySaysSo()
{
    Sandbox sandbox;
    // A copy holds the lock but never answers.
    QVERIFY(QDir().mkpath(configDir()));
    QLockFile hung(instanceLockPath(configDir()));
    QVERIFY(hung.tryLock(0));

    auto copy = sandbox.start({"-d"});
    const QByteArray warning = "WARNING: the copy of horalo already running on "
        + configDir().toUtf8()
        + " did not take this request within 2 s; carrying on without a channel, so later "
          "starts will not reach this copy\n";
    QByteArray error = waitForError(*copy, warning);
    QVERIFY2(error.contains(warning), error.constData());
    QCOMPARE(copy->state(), QProcess::Running); // it carries on with the clocks
    QTest::qWait(500);
    error += copy->readAllStandardError();
    QCOMPARE(error.count("WARNING:"), 1);
    terminate(*copy);
    QCOMPARE(copy->exitCode(), 0);
}

void TestChannel::requestsAreBounded()
{
    Sandbox sandbox;
    auto primary = sandbox.start({"-d"});
    QVERIFY(waitUntilUp(*primary));
    const ClockIndex before = loadClockIndex();

    // 50 MB that looks like a request: cut off near the limit.
    {
        auto socket = connectRaw();
        QVERIFY(socket);
        QByteArray huge = encodeRequest({configDir(), "manage", {}});
        huge += QByteArray("\n/tmp/x.cfg").repeated(50 * 1000 * 1000 / 11);
        const qint64 taken = writeUntilClosed(*socket, huge);
        qInfo("50 MB request: %lld bytes taken before the close", taken);
        QVERIFY(taken < huge.size());
        QVERIFY(taken < 8 * kMaxRequestBytes); // the limit and what the system buffers
    }
    // More lines than a request may have, each a clock of its own.
    {
        auto socket = connectRaw();
        QVERIFY(socket);
        Request many {configDir(), "manage", {}};
        for (int i = 0; i < kMaxRequestLines; ++i)
            many.paths.append(QStringLiteral("line%1.cfg").arg(i));
        writeUntilClosed(*socket, encodeRequest(many));
        QVERIFY(socket->state() == QLocalSocket::UnconnectedState
                || socket->waitForDisconnected(5000));
    }
    // 64 KB of noise: lines of random bytes, and lines that look like names.
    QRandomGenerator random(20241216);
    for (int round = 0; round < 4; ++round) {
        QByteArray noise;
        while (noise.size() < 16 * 1024) {
            if (random.bounded(2) == 0) {
                noise += "noise" + QByteArray::number(random.bounded(1000)) + ".cfg\n";
            } else {
                QByteArray bytes(random.bounded(1, 80), Qt::Uninitialized);
                for (char &c : bytes)
                    c = char(random.bounded(256));
                noise += bytes + '\n';
            }
        }
        auto socket = connectRaw();
        QVERIFY(socket);
        writeUntilClosed(*socket, noise);
        socket->disconnectFromServer();
    }
    // The design's old form, without a working directory.
    {
        auto socket = connectRaw();
        QVERIFY(socket);
        socket->write("manage\nold.cfg");
        socket->disconnectFromServer();
        QVERIFY(socket->state() == QLocalSocket::UnconnectedState
                || socket->waitForDisconnected(2000));
    }
    // A well-formed request from another directory: its relative path means
    // a file there, never one in the running copy's own working directory.
    {
        auto socket = connectRaw();
        QVERIFY(socket);
        socket->write(encodeRequest({configDir(), "daemon", {"relative.cfg"}}));
        socket->disconnectFromServer();
        QVERIFY(socket->state() == QLocalSocket::UnconnectedState
                || socket->waitForDisconnected(2000));
    }
    QTRY_VERIFY(indexLists("relative.cfg"));

    // The channel still takes real requests.
    auto after = sandbox.start({"-d", "-c", "after"});
    QVERIFY(finishes(*after, 0));
    QTRY_VERIFY(indexLists("after.cfg"));

    const auto files = [](const ClockIndex &index) {
        QStringList list;
        for (const ClockEntry &entry : index.clocks)
            list.append(entry.file);
        return list;
    };
    QCOMPARE(files(loadClockIndex()), files(before) + QStringList({"relative.cfg", "after.cfg"}));
    terminate(*primary);
    QCOMPARE(primary->exitCode(), 0);
    // Nothing landed in the working directory of the running copy.
    QCOMPARE(QDir(sandbox.workingDir())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(QFileInfo(configDir() + "/relative.cfg").isFile());
}

void TestChannel::lineFeedInConfigIsRefused()
{
    Sandbox sandbox;
    const QByteArray message = "horalo: a --config name cannot hold a line feed: \"x\\ny\"\n";

    // Alone: nothing is written.
    auto alone = sandbox.start({"-d", "-c", "x\ny"});
    QVERIFY(finishes(*alone, 2));
    QCOMPARE(alone->readAllStandardError(), message);
    QVERIFY(!QFileInfo::exists(configDir()));

    // With a running copy: nothing is sent.
    auto primary = sandbox.start({"-d"});
    QVERIFY(waitUntilUp(*primary));
    const ClockIndex before = loadClockIndex();
    auto second = sandbox.start({"-c", "fine", "-c", "x\ny"});
    QVERIFY(finishes(*second, 2));
    QCOMPARE(second->readAllStandardError(), message);
    QTest::qWait(500);
    QCOMPARE(loadClockIndex(), before);
    terminate(*primary);
    QCOMPARE(QDir(sandbox.workingDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestChannel::lockFailureIsReported_data()
{
    QTest::addColumn<bool>("full"); // else the configuration directory's place is a file
    QTest::addColumn<QString>("reason");
    QTest::newRow("no room to write the lock") << true << "File too large";
    QTest::newRow("configuration directory is a file") << false << "its folder is a file";
}

void TestChannel::lockFailureIsReported()
{
    QFETCH(bool, full);
    QFETCH(QString, reason);
    Sandbox sandbox;
    std::function<void()> inChild;
    if (full) {
        QVERIFY(QDir().mkpath(configDir()));
        inChild = [] {
            // Every write into a file fails, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {0, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    } else {
        QVERIFY(writeFile(configDir(), "not a folder"));
    }
    auto copy = sandbox.start({"-d"}, QStringLiteral("inherit"), inChild);
    const QByteArray warning = "WARNING: could not create the lock file " + configDir().toUtf8()
        + "/horalo.lock (" + reason.toUtf8()
        + "), so another copy of horalo may be running on the same clocks\n";
    const QByteArray error = waitForError(*copy, warning);
    QVERIFY2(error.contains(warning), error.constData());
    QVERIFY(!error.contains("did not take this request")); // one warning, not two
    terminate(*copy);
}

void TestChannel::terminationWhileStartingEndsCleanly()
{
    Sandbox sandbox;
    // A FIFO in the index's place holds up a start that reads it.
    QVERIFY(QDir().mkpath(configDir()));
    QVERIFY(::mkfifo(QFile::encodeName(indexPath()).constData(), 0600) == 0);
    auto copy = sandbox.start({"-d"});
    QVERIFY(copy->waitForStarted());
    const QString wchan = QStringLiteral("/proc/%1/wchan").arg(copy->processId());
    // Wait until it is stuck on the FIFO, or past the lock towards it.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(wchan).contains("wait_for_partner")
                                 || QFileInfo::exists(instanceLockPath(configDir())),
                             20000);
    ::kill(pid_t(copy->processId()), SIGTERM);
    // If it is still waiting for the FIFO, give it something to read.
    QElapsedTimer timer;
    timer.start();
    while (copy->state() != QProcess::NotRunning && timer.elapsed() < 20000) {
        const int fd = ::open(QFile::encodeName(indexPath()).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            const ssize_t written = ::write(fd, "{}", 2);
            Q_UNUSED(written);
            ::close(fd);
            break;
        }
        copy->waitForFinished(20);
    }
    QVERIFY(copy->state() == QProcess::NotRunning || copy->waitForFinished(20000));
    QCOMPARE(copy->exitStatus(), QProcess::NormalExit); // not killed by the signal
    QCOMPARE(copy->exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestChannel)
#include "tst_channel.moc"

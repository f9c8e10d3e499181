// Throws abuse at the running program's instance channel and counts what
// still gets through: held connections, oversized and endless requests,
// noise, too many lines and bare connects, then well-formed requests during
// and after the flood. Prints the connections and bytes thrown, the
// well-formed requests lost, and the peak resident memory of the program.
//
// Usage: channelflood [HORALO_BINARY] [ROUNDS]
// Build a release binary first: make bench (binary: build/src/horalo)

#include "config/paths.h"
#include "platform/request.h"
#include "platform/singleinstance.h"
#include "registry/clockindex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Counts only the abusive traffic; the well-formed requests in main use a throwaway Tally, so they
// never inflate these figures.
struct Tally
{
    // Raised only when a connect succeeds within connectTo's two seconds.
    qint64 connections = 0;
    qint64 bytesOffered = 0;
    // Filled from throwBytes, so it excludes bytes still queued locally when the program stopped
    // reading or closed.
    qint64 bytesTaken = 0;
};

// Empty until the running program has published a name for this config directory, which main polls
// for at start-up.
QString server()
{
    return publishedServerName(configDir());
}

// Runs this process's pending events between bursts of connects, so socket bookkeeping for the
// growing set of held sockets does not pile up.
void pump()
{
    QCoreApplication::processEvents();
}

// Writes bytes until done or the other end closes; the bytes it took.
qint64 throwBytes(QLocalSocket &socket, const QByteArray &bytes)
{
    // Writing in 64 KiB pieces and waiting up to two seconds for each means a peer that stops
    // reading ends the loop, instead of 50 MB being queued in this process.
    constexpr qint64 kPiece = 64 * 1024;
    qint64 written = 0;
    while (written < bytes.size() && socket.state() == QLocalSocket::ConnectedState) {
        const qint64 n =
            socket.write(bytes.constData() + written, qMin(kPiece, bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
        if (!socket.waitForBytesWritten(2000))
            break;
    }
    // Queued bytes never reached the program, so they are subtracted: 131072 written with 20000
    // still queued reports 111072.
    return written - socket.bytesToWrite();
}

std::unique_ptr<QLocalSocket> connectTo(Tally &tally)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(server());
    // A failed connect returns null and counts nothing, so callers must test the pointer.
    if (!socket->waitForConnected(2000))
        return nullptr;
    ++tally.connections;
    return socket;
}

void sendAndClose(Tally &tally, const QByteArray &bytes)
{
    if (auto socket = connectTo(tally)) {
        tally.bytesOffered += bytes.size();
        tally.bytesTaken += throwBytes(*socket, bytes);
        socket->disconnectFromServer();
        // After disconnectFromServer the socket may still be closing while it flushes, so the wait
        // is capped at 200 ms to keep a slow peer from stalling the flood.
        if (socket->state() != QLocalSocket::UnconnectedState)
            socket->waitForDisconnected(200);
    }
}

// Reads one field of the Linux /proc status file: for "VmHWM:   12345 kB" it returns 12345. It
// returns -1 when the file cannot be opened or has no such field.
qint64 statusKb(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The value is the first space-separated word after the field name, once the name is cut
        // off and the rest trimmed.
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// One round of every kind of abuse.
void flood(Tally &tally, std::vector<std::unique_ptr<QLocalSocket>> &held, QRandomGenerator &random)
{
    // Connections opened and held, never closed by us.
    for (int i = 0; i < 200; ++i) {
        // Held sockets are kept in held across rounds, so each round adds up to 200 more open
        // connections to the program until main clears them.
        if (auto socket = connectTo(tally))
            held.push_back(std::move(socket));
        if (i % 25 == 0)
            pump();
    }
    // Endless requests: 50 MB offered each.
    const QByteArray huge = encodeRequest({"/", "manage", {}})
        + QByteArray("\n/tmp/x.cfg").repeated(50 * 1000 * 1000 / 11);
    // Each payload is the header followed by 50,000,000 / 11 = 4,545,454 copies of an 11-byte path
    // line, about 50 MB.
    for (int i = 0; i < 2; ++i)
        sendAndClose(tally, huge);
    // Noise: 64 KB of random lines.
    for (int i = 0; i < 50; ++i) {
        QByteArray noise;
        while (noise.size() < 64 * 1024) {
            // bounded(1, 120) excludes 120, so lines are 1 to 119 random bytes plus a line feed,
            // and the loop stops at the first size of 64 KiB or more.
            QByteArray line(random.bounded(1, 120), Qt::Uninitialized);
            for (char &c : line)
                c = char(random.bounded(256));
            noise += line + '\n';
        }
        sendAndClose(tally, noise);
    }
    // Well formed but for too many lines.
    Request many {"/", "manage", {}};
    // kMaxRequestLines paths, which together with the lines encodeRequest puts before them exceed
    // the request's line limit.
    for (int i = 0; i < kMaxRequestLines; ++i)
        many.paths.append(QStringLiteral("/tmp/many%1.cfg").arg(i));
    const QByteArray manyBytes = encodeRequest(many);
    for (int i = 0; i < 20; ++i)
        sendAndClose(tally, manyBytes);
    // Bare connects.
    for (int i = 0; i < 500; ++i) {
        // An empty payload connects, counts a connection, offers nothing and closes.
        sendAndClose(tally, {});
        if (i % 50 == 0)
            pump();
    }
}

} // namespace

// The arguments are the program to run, defaulting to ../src/horalo beside this binary, and a
// round count, defaulting to 10; a count that is not a number reads as 0 rounds.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Ignored so that writing to a socket the program has closed fails as a write error instead of
    // ending this process.
    std::signal(SIGPIPE, SIG_IGN);
    const QStringList arguments = app.arguments();
    const QString binary =
        QFileInfo(arguments.value(
                      1, QDir(app.applicationDirPath()).filePath(QStringLiteral("../src/horalo"))))
            .absoluteFilePath();
    const int rounds = arguments.value(2, QStringLiteral("10")).toInt();

    // Home, config, runtime and working directories all point into a temporary tree, so the
    // program under test and this client share one config directory without touching the user's.
    QTemporaryDir sandbox;
    for (const char *dir : {"home", "appdata", "xdg-config", "run", "cwd"})
        QDir(sandbox.path()).mkpath(QLatin1String(dir));
    QFile::setPermissions(sandbox.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", sandbox.filePath("home").toUtf8());
    qputenv("APPDATA", sandbox.filePath("appdata").toUtf8());
    qputenv("XDG_CONFIG_HOME", sandbox.filePath("xdg-config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", sandbox.filePath("run").toUtf8());
    // Offscreen is used only when no platform is already chosen, so the program can start without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QProcess primary;
    primary.setProcessChannelMode(QProcess::ForwardedChannels);
    primary.setWorkingDirectory(sandbox.filePath("cwd"));
    primary.start(binary, {QStringLiteral("-d")});
    primary.waitForStarted(10000);
    QElapsedTimer clock;
    clock.start();
    // The program counts as up once its server name is published and its index file exists, within
    // 30 seconds; the extra 500 ms lets it settle before the peak-memory baseline is read.
    while ((server().isEmpty() || !QFile::exists(indexPath())) && clock.elapsed() < 30000)
        QThread::msleep(20);
    QThread::msleep(500);
    if (primary.state() != QProcess::Running || server().isEmpty()) {
        std::fprintf(stderr, "the program did not come up\n");
        return 1;
    }
    const qint64 pid = primary.processId();
    const qint64 startKb = statusKb(pid, "VmHWM:");

    Tally tally;
    std::vector<std::unique_ptr<QLocalSocket>> held;
    QRandomGenerator random(1216);
    QStringList sent;
    int startsFailed = 0;
    // Sends a daemon request by hand from the config directory naming a bare file, and records the
    // file so main can look for it in the index later.
    const auto wellFormed = [&](const QString &name) {
        Tally ignored;
        sendAndClose(ignored, encodeRequest({configDir(), "daemon", {name + ".cfg"}}));
        sent.append(name + ".cfg");
    };
    // A real second copy, with -c, hands its request to the running one; it counts as failed if it
    // has not ended within 20 seconds or ends non-zero.
    const auto realStart = [&](const QString &name) {
        QProcess start;
        start.start(binary, {QStringLiteral("-d"), QStringLiteral("-c"), name});
        if (!start.waitForFinished(20000) || start.exitCode() != 0)
            ++startsFailed;
        sent.append(name + ".cfg");
    };

    // Abuse alone first, so that the memory it costs shows apart from that
    // of the clocks the well-formed requests open.
    clock.restart();
    for (int round = 0; round < rounds; ++round)
        flood(tally, held, random);
    const qint64 floodKb = statusKb(pid, "VmHWM:");
    for (int round = 0; round < rounds; ++round) {
        flood(tally, held, random);
        wellFormed(QStringLiteral("during%1").arg(round)); // while 200 are held open
        realStart(QStringLiteral("start-during%1").arg(round));
    }
    const qint64 floodMs = clock.elapsed();
    // The descriptors are counted while the held sockets are still open, so the figure includes
    // them.
    const qint64 fds = QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                           .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                           .size();
    // Destroying the held sockets closes every connection this client kept open before the
    // requests that come after the flood.
    held.clear();

    for (int i = 0; i < 10; ++i) {
        wellFormed(QStringLiteral("after%1").arg(i));
        realStart(QStringLiteral("start-after%1").arg(i));
    }
    QStringList lost = sent;
    clock.restart();
    // Each request counts as delivered once its file appears in the index; polling runs every 200
    // ms for up to 60 seconds.
    while (!lost.isEmpty() && clock.elapsed() < 60000) {
        QThread::msleep(200);
        const ClockIndex index = loadClockIndex();
        lost.removeIf([&index](const QString &file) { return index.indexOfFile(file) >= 0; });
    }
    const qint64 endKb = statusKb(pid, "VmHWM:");
    // Liveness is taken before SIGTERM, so a crash during the flood shows as "no".
    const bool alive = primary.state() == QProcess::Running;
    ::kill(pid_t(pid), SIGTERM);
    primary.waitForFinished(20000);

    std::printf("rounds: %d of abuse alone, %d with requests among them, in %lld ms\n", rounds,
                rounds, floodMs);
    std::printf("abusive connections: %lld (held open at once by the client: %d per round)\n",
                tally.connections, 200);
    std::printf("bytes offered: %lld, taken by the program before it closed: %lld\n",
                tally.bytesOffered, tally.bytesTaken);
    std::printf("descriptors open in the program at the end of the flood: %lld\n", fds);
    std::printf("well-formed requests: %lld sent, %lld lost; real starts that failed: %d\n",
                qint64(sent.size()), qint64(lost.size()), startsFailed);
    std::printf("peak resident memory: %lld KiB after start, %lld KiB after the abuse alone, "
                "%lld KiB at the end (with %lld more clocks open)\n",
                startKb, floodKb, endKb, qint64(sent.size()));
    std::printf("program still running before SIGTERM: %s, exit code %d\n", alive ? "yes" : "no",
                primary.exitCode());
    // Success needs every well-formed request delivered, every real start to succeed and the
    // program alive before SIGTERM.
    return lost.isEmpty() && startsFailed == 0 && alive ? 0 : 1;
}

/*
 * Makes one copy serve each configuration directory. The constructor takes a lock file; the copy
 * that gets it becomes primary and starts a RequestServer. Outside Windows it also publishes the
 * socket's path in a channel file for later copies to read, while a timer relistens and
 * republishes should either vanish. A copy without the lock calls send, which finds the primary's
 * name, connects, writes one encoded request and closes the connection, since the close is what
 * ends a request.
 */
#include "platform/singleinstance.h"

#include "config/paths.h"
#include "platform/request.h"
#include "platform/requestserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Why the lock file could not be created, in the system's words where it
// has them: a probe file beside it shows what creating and writing meet.
QString lockFailureReason(const QString &lockPath)
{
    // Each check names the first obstacle met: the folder, then creating a probe file, then
    // writing and flushing it.
    const QFileInfo dir(QFileInfo(lockPath).absolutePath());
    if (!dir.isDir())
        return dir.exists() ? QStringLiteral("its folder is a file")
                            : QStringLiteral("its folder could not be created");
    QTemporaryFile probe(lockPath + QStringLiteral(".XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    const QByteArray bytes(64, '\n');
    if (probe.write(bytes) != bytes.size() || !probe.flush())
        return probe.errorString();
    return QStringLiteral("it could not be written");
}

#ifndef Q_OS_WIN

QString joined(const QString &dir, const char *name)
{
    return dir.endsWith(u'/') ? dir + QLatin1String(name) : dir + u'/' + QLatin1String(name);
}

// The runtime directory when it is one only this user can enter, else "".
QString privateRuntimeDir()
{
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!dir.startsWith(u'/'))
        return {};
    struct stat info = {};
    // Another owner, or any group or other permission bit, rules the directory out.
    if (::stat(QFile::encodeName(dir).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {};
    return dir;
}

// The first line of a small regular file; "" for anything else. Opened
// without blocking, so a FIFO in its place cannot hold up a start.
QByteArray firstLineOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.resize(4096);
        // One read of up to 4096 bytes; with no line feed among them the result is "", so a
        // channel file counts only once its closing line feed is there.
        const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
        bytes.resize(got > 0 ? qsizetype(got) : 0);
    }
    ::close(fd);
    const qsizetype end = bytes.indexOf('\n');
    return end < 0 ? QByteArray() : bytes.left(end);
}

#endif

} // namespace

QString instanceKey(const QString &configDir)
{
    // SHA-1 of the directory's UTF-8 path, cut to its first 16 hex digits, so copies given the
    // same directory meet under one name.
    const QByteArray digest =
        QCryptographicHash::hash(configDir.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("horalo-") + QString::fromLatin1(digest.left(16));
}

QString instanceKey()
{
    return instanceKey(configDir());
}

QString instanceLockPath(const QString &configDir)
{
#ifdef Q_OS_WIN
    return QDir::tempPath() + u'/' + instanceKey(configDir) + QStringLiteral(".lock");
#else
    return joined(configDir, kLockFile);
#endif
}

#ifndef Q_OS_WIN

QString instanceChannelPath(const QString &configDir)
{
    return joined(configDir, kChannelFile);
}

QString publishedServerName(const QString &configDir)
{
    const QByteArray line = firstLineOf(instanceChannelPath(configDir));
    // Only an absolute path without a NUL is taken as a socket name; anything else means no
    // primary is known.
    if (!line.startsWith('/') || line.contains('\0'))
        return {};
    return QFile::decodeName(line);
}

#endif

SingleInstance::SingleInstance(const QString &configDir, QObject *parent)
    : QObject(parent)
    , m_configDir(configDir)
    , m_key(instanceKey(configDir))
    , m_lock(std::make_unique<QLockFile>(instanceLockPath(configDir)))
{
    takeLock();
    if (m_primary)
        startServer();
}

SingleInstance::~SingleInstance()
{
    // Server first and lock last: were the lock released before the channel file was removed, a
    // new primary could publish its file and then lose it here.
    delete m_server;
    m_server = nullptr;
#ifndef Q_OS_WIN
    if (m_primary)
        QFile::remove(instanceChannelPath(m_configDir));
#endif
    m_lock->unlock();
}

QString SingleInstance::serverName() const
{
    return m_server ? m_server->name() : QString();
}

void SingleInstance::takeLock()
{
    const QString path = instanceLockPath(m_configDir);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A lock is stale only when the process that took it is gone, never
    // because of its age.
    m_lock->setStaleLockTime(0);
    m_primary = m_lock->tryLock(kLockWaitMs);
    // LockFailedError means another process holds the lock, the ordinary case for a later copy;
    // any other error means no lock could be made at all.
    if (m_primary || m_lock->error() == QLockFile::LockFailedError)
        return;
    m_lockFailed = true;
    qWarning("WARNING: could not create the lock file %s (%s), so another copy of horalo may "
             "be running on the same clocks",
             qPrintable(QDir::toNativeSeparators(path)), qPrintable(lockFailureReason(path)));
}

void SingleInstance::startServer()
{
    m_server = new RequestServer(this);
    connect(m_server, &RequestServer::received, this, &SingleInstance::received);
#ifdef Q_OS_WIN
    m_server->listen(m_key);
#else
    // The runtime directory is the place for a socket; without a usable one
    // (unset, not private, or a path too long for a socket) a private
    // temporary directory takes its place. Later copies read where it is.
    const QString runtime = privateRuntimeDir();
    // When the runtime directory is unusable or listening there fails, a temporary directory is
    // tried; m_socketDir keeps it, and it is removed along with this object.
    bool listening = !runtime.isEmpty() && m_server->listen(runtime + u'/' + m_key);
    if (!listening) {
        m_socketDir =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/horalo-XXXXXX"));
        listening = m_socketDir->isValid() && m_server->listen(m_socketDir->filePath(m_key));
    }
    if (listening)
        publish();
#endif
    m_watch = new QTimer(this);
    m_watch->setInterval(kChannelWatchMs);
    connect(m_watch, &QTimer::timeout, this, &SingleInstance::onWatch);
    m_watch->start();
}

void SingleInstance::onWatch()
{
    // A channel file that is missing is written again; one that exists is neither read nor
    // compared.
    if (!m_server->keepListening())
        return;
#ifndef Q_OS_WIN
    if (!QFileInfo::exists(instanceChannelPath(m_configDir)))
        publish();
#endif
}

#ifndef Q_OS_WIN

bool SingleInstance::publish()
{
    const QString path = instanceChannelPath(m_configDir);
    // The line feed is needed, because firstLineOf returns nothing without one; QSaveFile renames
    // its temporary on commit, so a reader never sees half a name.
    const QByteArray bytes = QFile::encodeName(m_server->name()) + '\n';
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    qWarning("WARNING: could not save %s", qPrintable(QDir::toNativeSeparators(path)));
    return false;
}

#endif

QString SingleInstance::primaryName() const
{
#ifdef Q_OS_WIN
    return m_key;
#else
    return publishedServerName(m_configDir);
#endif
}

bool SingleInstance::send(const QStringList &request, const RequestOptions &options)
{
    QElapsedTimer clock;
    clock.start();
    QString workingDir = QDir::currentPath();
    if (!isAbsoluteRequestPath(workingDir))
        workingDir = QDir::rootPath();
    const QByteArray bytes =
        encodeRequest(Request {workingDir, request.value(0), request.mid(1), options});
    // Decoding its own bytes refuses at once what the running copy would refuse, such as too many
    // paths or a zone without a path.
    if (!decodeRequest(bytes))
        return false;

    QLocalSocket socket;
    for (;;) {
        // Read anew on each try, because the primary may publish its name while this copy waits.
        const QString name = primaryName();
        // With the lock failed and no name published there is nothing to wait for; with only the
        // name missing, the primary may still be starting.
        if (name.isEmpty() && m_lockFailed)
            return false; // nobody is known to listen
        if (!name.isEmpty()) {
            socket.connectToServer(name, QIODevice::ReadWrite);
            // Each attempt gets only what remains of kSendTimeLimitMs, so all attempts together
            // stay within it.
            if (socket.waitForConnected(int(qMax<qint64>(0, kSendTimeLimitMs - clock.elapsed()))))
                break;
            socket.abort();
        }
        if (clock.elapsed() >= kSendTimeLimitMs)
            return false;
        QThread::msleep(kSendRetryMs);
    }

    if (socket.write(bytes) != bytes.size())
        return false;
    QElapsedTimer writing;
    writing.start();
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(qMax<qint64>(0, kSendTimeLimitMs - writing.elapsed()))))
            return false;
    }
    // The server decodes a request only when its connection closes, so this close is what delivers
    // it.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kSendTimeLimitMs);
    return true;
}

#include "app/singleinstance.h"

#include "config/paths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// The directory that holds the lock and, except on Windows, the socket.
QString instanceDir()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    // The runtime directory belongs to the user alone and is emptied at
    // logout; a bare socket name would otherwise land in the shared /tmp.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
#endif
}

QByteArray requestText(const QStringList &request)
{
    return request.join(u'\n').toUtf8();
}

} // namespace

QString instanceKey()
{
    const QByteArray digest =
        QCryptographicHash::hash(configDir().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("horalo-") + QString::fromLatin1(digest.left(16));
}

QString instanceLockPath(const QString &key)
{
    return instanceDir() + u'/' + key + QStringLiteral(".lock");
}

QString instanceServerName(const QString &key)
{
#ifdef Q_OS_WIN
    return key;
#else
    return instanceDir() + u'/' + key;
#endif
}

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_lock(std::make_unique<QLockFile>(instanceLockPath(key)))
    , m_key(key)
{
    // A lock is stale only when the process that took it is gone, never
    // because of its age.
    m_lock->setStaleLockTime(0);
    m_primary = m_lock->tryLock(kLockWaitMs);
    if (!m_primary)
        return;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = instanceServerName(key);
#ifndef Q_OS_WIN
    // Holding the lock, this is the only copy: a socket still there was
    // left by a copy that was killed, and nobody listens on it.
    QLocalServer::removeServer(name);
#endif
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    m_server->listen(name);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    m_lock->unlock();
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket,
                [socket, buffer] { buffer->append(socket->readAll()); });
        connect(socket, &QLocalSocket::disconnected, this,
                [this, socket, buffer] { finishConnection(socket, buffer.get()); });
        if (socket->state() == QLocalSocket::UnconnectedState)
            finishConnection(socket, buffer.get());
    }
}

void SingleInstance::finishConnection(QLocalSocket *socket, QByteArray *buffer)
{
    buffer->append(socket->readAll());
    const QString text = QString::fromUtf8(*buffer);
    buffer->clear();
    socket->disconnect(this);
    socket->deleteLater();
    if (!text.isEmpty())
        emit received(text.split(u'\n'));
}

bool SingleInstance::send(const QStringList &request)
{
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(instanceServerName(m_key), QIODevice::ReadWrite);
        if (socket.waitForConnected(kSendTimeLimitMs))
            break;
        if (clock.elapsed() >= kSendTimeLimitMs)
            return false;
        QThread::msleep(kSendRetryMs);
    }

    const QByteArray bytes = requestText(request);
    if (socket.write(bytes) != bytes.size())
        return false;
    const QDeadlineTimer deadline(kSendTimeLimitMs);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kSendTimeLimitMs);
    return true;
}

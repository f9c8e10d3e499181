/*
 * Accepts connections on a socket only its user can reach and gathers each one's bytes in a
 * Connection until the sender closes it, then decodes them and emits a well-formed request. A
 * connection is dropped when it passes the limits, when its timer ends, or when a newer one needs
 * its slot; settleOrDrop gives it one last read first.
 */
#include "platform/requestserver.h"

#include "platform/request.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

RequestServer::RequestServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &RequestServer::onNewConnection);
}

RequestServer::~RequestServer()
{
    m_server->close();
    // Disconnected from this object, so that no signal from a socket torn down with the server
    // reaches its handlers.
    for (const Connection &connection : std::as_const(m_connections))
        connection.socket->disconnect(this);
}

bool RequestServer::listen(const QString &name)
{
    m_name = name;
    m_server->close();
#ifndef Q_OS_WIN
    // Only the copy that holds the lock listens: a socket still there was
    // left by one that was killed, and nobody listens on it.
    QLocalServer::removeServer(name);
#endif
    return m_server->listen(name);
}

bool RequestServer::keepListening()
{
    if (m_name.isEmpty())
        return false;
    bool stopped = !m_server->isListening();
#ifndef Q_OS_WIN
    stopped = stopped || !QFileInfo(m_name).exists();
#endif
    // A server still listening is left alone and reports true; otherwise listening starts over
    // under the remembered name.
    return !stopped || listen(m_name);
}

bool RequestServer::isListening() const
{
    return m_server->isListening();
}

void RequestServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        makeRoom();
        m_connections.append(Connection {socket, {}, 0});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this,
                [this, socket] { onDisconnected(socket); });
        QTimer::singleShot(kConnectionTimeMs, socket, [this, socket] { onTimeUp(socket); });
        // A fast sender may have written, or even closed, before the connections above were made;
        // both cases are caught here.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
        if (socket->state() == QLocalSocket::UnconnectedState)
            onDisconnected(socket);
    }
}

void RequestServer::makeRoom()
{
    // Each pass takes the oldest connection out, either settled or dropped, so with 32 open, one
    // leaves before the 33rd is appended.
    while (m_connections.size() >= kMaxConnections)
        settleOrDrop(m_connections.first().socket);
}

void RequestServer::onReadyRead(QLocalSocket *socket)
{
    takeBytes(socket);
}

bool RequestServer::takeBytes(QLocalSocket *socket)
{
    const qsizetype at = indexOf(socket);
    if (at < 0)
        return false;
    Connection &connection = m_connections[at];
    // Never more than one byte past the limit, so an endless sender costs
    // nothing but the limit itself.
    const QByteArray chunk = socket->read(kMaxRequestBytes + 1 - connection.bytes.size());
    connection.bytes += chunk;
    connection.lineFeeds += chunk.count('\n');
    // The line limit matches decodeRequest's: 1024 line feeds mean 1025 lines, one too many, so
    // the connection goes before the rest arrives.
    if (connection.bytes.size() > kMaxRequestBytes || connection.lineFeeds >= kMaxRequestLines) {
        drop(socket);
        return false;
    }
    return true;
}

void RequestServer::onDisconnected(QLocalSocket *socket)
{
    if (!takeBytes(socket))
        return;
    const qsizetype at = indexOf(socket);
    // at is valid because takeBytes just found the socket; the connection leaves the list before
    // the signal, so it is settled only once.
    const QByteArray bytes = m_connections.takeAt(at).bytes;
    socket->disconnect(this);
    socket->deleteLater();
    if (const std::optional<Request> request = decodeRequest(bytes))
        emit received(QStringList {request->mode} + request->paths, request->options);
}

void RequestServer::onTimeUp(QLocalSocket *socket)
{
    settleOrDrop(socket);
}

void RequestServer::settleOrDrop(QLocalSocket *socket)
{
    // When the event loop was held up, a sender may have finished long
    // before its bytes and its close were seen: look once more before
    // giving up on it.
    if (socket->state() == QLocalSocket::ConnectedState)
        socket->waitForReadyRead(0);
    // The wait may have delivered the close, and onDisconnected then settled the connection; only
    // a connection still listed is dropped.
    if (indexOf(socket) >= 0)
        drop(socket);
}

void RequestServer::drop(QLocalSocket *socket)
{
    const qsizetype at = indexOf(socket);
    if (at >= 0)
        m_connections.removeAt(at);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

qsizetype RequestServer::indexOf(const QLocalSocket *socket) const
{
    for (qsizetype i = 0; i < m_connections.size(); ++i) {
        if (m_connections.at(i).socket == socket)
            return i;
    }
    return -1;
}

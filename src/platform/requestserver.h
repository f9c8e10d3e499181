#pragma once

#include "platform/request.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// The running copy's end of the channel. It listens under one name on a
// socket only its user can reach, keeps at most kMaxConnections open at once
// (a new one pushes out the oldest) and each for at most kConnectionTimeMs,
// closes a connection whose bytes pass the request limits, and emits every
// well-formed request once its sender has closed the connection. Should the
// server ever stop (an accept that failed for want of descriptors, its
// socket removed), keepListening() starts it again under the same name.
class RequestServer : public QObject
{
    Q_OBJECT

public:
    explicit RequestServer(QObject *parent = nullptr);
    ~RequestServer() override;

    // Listens under name, taking the place of a socket left there by a copy
    // that is gone; false when it cannot.
    bool listen(const QString &name);
    // Listens again when the server stopped or its socket is gone; true when
    // it is listening afterwards.
    bool keepListening();
    bool isListening() const;
    QString name() const { return m_name; }
    qsizetype openConnections() const { return m_connections.size(); }

signals:
    // A well-formed request: the mode word, then absolute clock file paths;
    // and its options.
    void received(const QStringList &request, const RequestOptions &options);

private:
    struct Connection
    {
        QLocalSocket *socket = nullptr;
        QByteArray bytes;
        qsizetype lineFeeds = 0;
    };

    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void onDisconnected(QLocalSocket *socket);
    void onTimeUp(QLocalSocket *socket);
    // Takes what the socket already holds; false when it passed the limits
    // and the connection was dropped.
    bool takeBytes(QLocalSocket *socket);
    // Makes room for one more connection, settling or dropping the oldest.
    void makeRoom();
    // Gives a connection a last look at what already arrived, then drops it
    // unless that finished its request.
    void settleOrDrop(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    qsizetype indexOf(const QLocalSocket *socket) const;

    QLocalServer *m_server;
    QString m_name;
    QList<Connection> m_connections; // oldest first
};

inline constexpr int kMaxConnections = 32;
inline constexpr int kConnectionTimeMs = 5000;

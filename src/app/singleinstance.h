#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One copy of horalo runs per configuration directory. The copy that takes
// the lock file is the primary and listens on a local socket that only its
// user can reach; every later copy hands its request (a mode word, then
// clock file paths) to it with send() and exits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // Takes the lock (waiting at most kLockWaitMs) and, when it is taken,
    // starts listening for requests.
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    // Closes the server and releases the lock.
    ~SingleInstance() override;

    bool isPrimary() const { return m_primary; }
    QString key() const { return m_key; }

    // Delivers request to the primary, retrying while it cannot be reached
    // yet; true when the whole request was written.
    bool send(const QStringList &request);

signals:
    // A request from a later copy; the primary emits it on its event loop.
    void received(const QStringList &request);

private:
    void acceptConnections();
    void finishConnection(QLocalSocket *socket, QByteArray *buffer);

    QLocalServer *m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock;
    QString m_key;
    bool m_primary = false;
};

// "horalo-" and the first 16 hex digits of the SHA-1 of configDir(): copies
// that share a configuration directory share the key.
QString instanceKey();

// Where the lock file for key lives: the user's runtime directory (the
// temporary directory on Windows or when there is none).
QString instanceLockPath(const QString &key);
// The name the primary listens under: a socket in the user's runtime
// directory, or the plain key as a pipe name on Windows.
QString instanceServerName(const QString &key);

inline constexpr int kLockWaitMs = 200;
inline constexpr int kSendTimeLimitMs = 2000;
inline constexpr int kSendRetryMs = 20;

#pragma once

#include "platform/request.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QLockFile;
class QTemporaryDir;
class QTimer;
class RequestServer;

// One copy of horalo runs per configuration directory. The copy that takes
// the lock file is the primary and listens on a local socket that only its
// user can reach; every later copy hands its request (a mode word, then
// clock file paths) to it with send() and exits.
//
// Except on Windows the lock lives in the configuration directory itself,
// so copies started with different environments (another runtime
// directory, none at all) still find each other: the primary listens in its
// own runtime directory (or a private temporary one) and writes the
// socket's path into the channel file beside the lock, where later copies
// read it. On Windows the lock is in the temporary directory and the pipe
// is named by the key.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // Takes the lock (waiting at most kLockWaitMs) and, when it is taken,
    // starts listening for requests. When the lock file cannot be created at
    // all, a warning on standard error names it and says why.
    explicit SingleInstance(const QString &configDir, QObject *parent = nullptr);
    // Closes the server and releases the lock.
    ~SingleInstance() override;

    bool isPrimary() const { return m_primary; }
    // True when the lock file could not be created, so whether another copy
    // runs is not known.
    bool lockFailed() const { return m_lockFailed; }
    QString key() const { return m_key; }
    // Where the primary listens; "" in other copies.
    QString serverName() const;

    // Delivers request (a mode word, then paths) and its options with this
    // process's working directory to the primary, retrying while it cannot be
    // reached yet; true when the whole request was written. A request the
    // primary would refuse is never sent.
    bool send(const QStringList &request, const RequestOptions &options = {});

signals:
    // A request from a later copy, its paths absolute, and its options; the
    // primary emits it on its event loop.
    void received(const QStringList &request, const RequestOptions &options);

private:
    void takeLock();
    void startServer();
    void onWatch();
#ifndef Q_OS_WIN
    bool publish();
#endif
    // The name to reach the primary under now; "" when none is known.
    QString primaryName() const;

    QString m_configDir;
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QTemporaryDir> m_socketDir;
    RequestServer *m_server = nullptr;
    QTimer *m_watch = nullptr;
    bool m_primary = false;
    bool m_lockFailed = false;
};

// "horalo-" and the first 16 hex digits of the SHA-1 of the configuration
// directory's path: copies that share a configuration directory share it.
QString instanceKey(const QString &configDir);
// The key of configDir().
QString instanceKey();

// Where the lock file for a configuration directory lives.
QString instanceLockPath(const QString &configDir);
#ifndef Q_OS_WIN
// Where the primary writes the path of its socket.
QString instanceChannelPath(const QString &configDir);
// The socket path the primary of configDir wrote down, or "" when there is
// none (or what is there is not a path).
QString publishedServerName(const QString &configDir);
#endif

inline constexpr int kLockWaitMs = 200;
inline constexpr int kSendTimeLimitMs = 2000;
inline constexpr int kSendRetryMs = 20;
// How often the primary makes sure its channel is still there.
inline constexpr int kChannelWatchMs = 1000;

#pragma once

// What the fuzz targets share: quiet Qt messages, a private temporary
// directory for the inputs, and a way to report a broken property as a crash
// so that libFuzzer keeps the input.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

// The readers warn about every malformed input; printing each would cost
// more than reading it. A fatal message still ends the run as a crash.
inline void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "FATAL: %s\n", qPrintable(message));
        std::abort();
    }
}

inline void quietQtMessages()
{
    qInstallMessageHandler(messageHandler);
}

// A directory of the target's own under $TMPDIR, made on first use and kept
// for the whole run.
inline const QString &privateDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/horalo-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary directory in %s\n",
                     qPrintable(QDir::tempPath()));
        std::abort();
    }
    static const QString path = dir.path();
    return path;
}

// Points APPDATA, HOME and XDG_CONFIG_HOME into the private directory, so
// that the configuration directory and the legacy files a reader may look
// at are the target's own even when it runs outside tests/fuzz/run.sh.
inline void privateEnvironment()
{
    const QString root = privateDir();
    for (const char *name : {"appdata", "home/.config"})
        QDir(root).mkpath(QLatin1String(name));
    qputenv("APPDATA", QFile::encodeName(root + QStringLiteral("/appdata")));
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/home/.config")));
}

inline void writeInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// A property of the reader that the input broke.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "PROPERTY BROKEN: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char *what)
{
    if (!holds)
        fail(what);
}

} // namespace fuzzing

#pragma once

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>

// Fails the current test on any warning it did not announce with
// QTest::ignoreMessage(), except the offscreen platform's own notices.
inline void failOnUnexpectedWarnings()
{
    QTest::failOnWarning(QRegularExpression(
        QStringLiteral("^(?!This plugin does not support|QFont::|Populating font family).*"),
        QRegularExpression::DotMatchesEverythingOption));
}

// Swallows the warnings matching pattern while it lives and counts them, for
// warnings whose number depends on timing (a delayed save that may or may
// not run before the one the test causes). Everything else goes on to the
// test framework's own handler.
class CountedWarnings
{
public:
    explicit CountedWarnings(const QString &pattern)
    {
        s_pattern = QRegularExpression(pattern);
        s_count = 0;
        s_previous = qInstallMessageHandler(&CountedWarnings::handle);
    }
    ~CountedWarnings() { qInstallMessageHandler(s_previous); }
    CountedWarnings(const CountedWarnings &) = delete;
    CountedWarnings &operator=(const CountedWarnings &) = delete;

    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg && s_pattern.match(text).hasMatch()) {
            ++s_count;
            return;
        }
        if (s_previous)
            s_previous(type, context, text);
    }

    static inline QRegularExpression s_pattern;
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

// Points APPDATA, HOME and XDG_CONFIG_HOME (<home>/.config) at fresh
// temporary directories for one test, so the configuration directory is
// <tmp>/appdata/horalo and nothing the program writes, the autostart entry
// included, lands in the user's own files. Programs started meanwhile
// inherit the same.
class ConfigSandbox
{
public:
    ConfigSandbox()
        : m_oldAppData(savedVariable("APPDATA"))
        , m_oldHome(savedVariable("HOME"))
        , m_oldConfigHome(savedVariable("XDG_CONFIG_HOME"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("appdata"));
        QDir(m_dir.path()).mkpath(QStringLiteral("home/.config"));
        qputenv("APPDATA", appData().toUtf8());
        qputenv("HOME", home().toUtf8());
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    }
    ~ConfigSandbox()
    {
        restore("APPDATA", m_oldAppData);
        restore("HOME", m_oldHome);
        restore("XDG_CONFIG_HOME", m_oldConfigHome);
    }
    ConfigSandbox(const ConfigSandbox &) = delete;
    ConfigSandbox &operator=(const ConfigSandbox &) = delete;

    QString root() const { return m_dir.path(); }
    QString appData() const { return m_dir.path() + QStringLiteral("/appdata"); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString configHome() const { return home() + QStringLiteral("/.config"); }
    QString configDir() const { return appData() + QStringLiteral("/horalo"); }

private:
    static std::optional<QByteArray> savedVariable(const char *name)
    {
        if (!qEnvironmentVariableIsSet(name))
            return std::nullopt;
        return qgetenv(name);
    }
    static void restore(const char *name, const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    QTemporaryDir m_dir;
    std::optional<QByteArray> m_oldAppData;
    std::optional<QByteArray> m_oldHome;
    std::optional<QByteArray> m_oldConfigHome;
};

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// While it lives, writes past `bytes` into any file fail (with SIGXFSZ
// ignored), as they would on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_active = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_saved;
        tight.rlim_cur = bytes;
        m_active = m_active && setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_saved {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

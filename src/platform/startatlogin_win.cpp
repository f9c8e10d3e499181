/*
 * Keeps the start-at-login entry as the value named horalo under the current user's Run registry
 * key, read and written through QSettings in its native format. Each call opens the key afresh;
 * write and remove sync at once and report success only when QSettings shows no error. Repointing
 * is the same write, since the value holds nothing but the command line.
 */
#include "platform/startatloginbackend.h"

#include <QDir>
#include <QSettings>

namespace {

constexpr char kRunKey[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kValueName[] = "horalo";

// The value "horalo" in the current user's Run key.
class RunKeyBackend final : public StartAtLoginBackend
{
public:
    bool available() const override { return true; }

    QString commandFor(const QString &executable) const override
    {
        // Native separators and surrounding quotes keep a path with spaces as one argument: C:/My
        // Apps/horalo.exe becomes "C:\My Apps\horalo.exe" --daemon.
        return u'"' + QDir::toNativeSeparators(executable) + QStringLiteral("\" --daemon");
    }

    bool exists() const override { return runKey().contains(QLatin1String(kValueName)); }

    QString storedCommand() const override
    {
        return runKey().value(QLatin1String(kValueName)).toString();
    }

    bool write(const QString &command) override
    {
        QSettings key = runKey();
        key.setValue(QLatin1String(kValueName), command);
        key.sync();
        return key.status() == QSettings::NoError;
    }

    bool repoint(const QString &command) override { return write(command); }

    bool remove() override
    {
        QSettings key = runKey();
        key.remove(QLatin1String(kValueName));
        key.sync();
        return key.status() == QSettings::NoError;
    }

    QString writeError() const override
    {
        return QStringLiteral("could not write the registry Run entry");
    }
    QString removeError() const override
    {
        return QStringLiteral("could not remove the registry Run entry");
    }

private:
    static QSettings runKey() { return QSettings(QLatin1String(kRunKey), QSettings::NativeFormat); }
};

} // namespace

StartAtLoginBackend &startAtLoginBackend()
{
    static RunKeyBackend backend;
    return backend;
}

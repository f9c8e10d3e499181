/*
 * Puts the shared rules of start at login on top of the platform's back end. Every function
 * reaches the one back end through startAtLoginBackend(), and calls without an executable use the
 * running program's path. setStartAtLogin() keeps the back end's failure message in one
 * process-wide string that startAtLoginError() returns, and refreshStartAtLogin() only rewrites an
 * entry that is already there.
 */
#include "platform/startatlogin.h"

#include "platform/startatloginbackend.h"

#include <QCoreApplication>

namespace {

QString &lastError()
{
    static QString error;
    return error;
}

QString runningExecutable()
{
    return QCoreApplication::applicationFilePath();
}

} // namespace

bool startAtLoginAvailable()
{
    return startAtLoginBackend().available();
}

bool startAtLoginEnabled()
{
    return startAtLoginBackend().enabled();
}

bool setStartAtLogin(bool on)
{
    return setStartAtLogin(on, runningExecutable());
}

bool setStartAtLogin(bool on, const QString &executable)
{
    StartAtLoginBackend &backend = startAtLoginBackend();
    // Cleared before the change, so a success leaves the message empty.
    lastError().clear();
    if (on && !backend.write(backend.commandFor(executable))) {
        lastError() = backend.writeError();
        return false;
    }
    if (!on && !backend.remove()) {
        lastError() = backend.removeError();
        return false;
    }
    return true;
}

QString startAtLoginError()
{
    return lastError();
}

void refreshStartAtLogin()
{
    refreshStartAtLogin(runningExecutable());
}

void refreshStartAtLogin(const QString &executable)
{
    // Turning the feature on is the user's decision: a missing entry stays missing.
    StartAtLoginBackend &backend = startAtLoginBackend();
    if (!backend.exists())
        return;
    const QString command = backend.commandFor(executable);
    // The stored text is compared with the command exactly as the back end would write it, so an
    // entry already pointing here is not rewritten; repoint's result is dropped.
    if (backend.storedCommand() != command)
        backend.repoint(command);
}

QString startAtLoginCommand(const QString &executable)
{
    return startAtLoginBackend().commandFor(executable);
}

#pragma once

#include <QString>

// Where the start-at-login entry lives. Each platform compiles one back end;
// the shared rules (the last error, when to refresh) sit on top of it.
class StartAtLoginBackend
{
public:
    virtual ~StartAtLoginBackend() = default;

    virtual bool available() const = 0;
    // The command line, as stored, that starts executable with --daemon.
    virtual QString commandFor(const QString &executable) const = 0;
    virtual bool exists() const = 0;
    // Whether the entry exists and would start the program at login.
    virtual bool enabled() const { return exists(); }
    // The command line the existing entry holds; "" when it holds none.
    virtual QString storedCommand() const = 0;
    // Creates the entry, or makes an existing one start the command at
    // login.
    virtual bool write(const QString &command) = 0;
    // Gives an existing entry a new command line, keeping the rest of it.
    virtual bool repoint(const QString &command) = 0;
    // Removes the entry; removing a missing entry succeeds.
    virtual bool remove() = 0;

    virtual QString writeError() const = 0;
    virtual QString removeError() const = 0;
};

// The back end of this platform.
StartAtLoginBackend &startAtLoginBackend();

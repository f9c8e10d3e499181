/*
 * Keeps a freedesktop autostart entry, horalo.desktop in the user's autostart directory, that
 * starts the program with --daemon at login, behind the StartAtLoginBackend interface as one
 * static instance. The Exec value is built in layers: the executable is quoted for Exec syntax,
 * percent signs are doubled, and then the whole value is escaped as a desktop-entry string. write
 * replaces the whole file. storedCommand and repoint instead find the Exec key inside the [Desktop
 * Entry] group, so repoint keeps every other line of an existing entry.
 */
#include "app/startatloginbackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace {

constexpr char kEntryFileName[] = "horalo.desktop";
constexpr char kEntryGroup[] = "[Desktop Entry]";
constexpr char kExecKey[] = "Exec";

QString autostartDir()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Empty when there is no writable configuration location; available() then reports false.
    return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
}

QString autostartEntryPath()
{
    return autostartDir() + u'/' + QLatin1String(kEntryFileName);
}

// One argument of an Exec line, always quoted: inside the quotes a double
// quote, backtick, dollar sign and backslash each take a backslash.
QString quotedExecArgument(const QString &argument)
{
    QString quoted(u'"');
    for (const QChar c : argument) {
        // For example /opt/a$b becomes "/opt/a\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// A string value as a desktop entry stores it. This escaping is undone
// before the Exec line's own quoting, so a backslash inside a quoted
// argument ends up written four times.
QString escapedValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString entryText(const QString &command)
{
    // The command goes in unchanged, so it must already be in the escaped form commandFor returns.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=horalo\n"
                          "Comment=A transparent analog clock for the desktop.\n"
                          "Exec=%1\n"
                          "Terminal=false\n")
        .arg(command);
}

// Where the entry's group header and its Exec line are; -1 when missing.
struct ExecPlace
{
    qsizetype group = -1;
    qsizetype exec = -1;
};

ExecPlace findExec(const QStringList &lines)
{
    ExecPlace place;
    bool inGroup = false;
    // Only the first [Desktop Entry] header is recorded as the group, but an Exec key under a
    // later header of the same name still matches, because inGroup is set again there.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String(kEntryGroup);
            if (inGroup && place.group < 0)
                place.group = i;
        } else if (inGroup && !line.startsWith(u'#')
                   && line.section(u'=', 0, 0).trimmed() == QLatin1String(kExecKey)
                   && line.contains(u'=')) {
            place.exec = i;
            // The first Exec key wins; any later one is left as it is.
            return place;
        }
    }
    return place;
}

QString execLine(const QString &command)
{
    return QLatin1String(kExecKey) + u'=' + command;
}

// The entry's lines, or an empty list when it cannot be read.
QStringList readLines()
{
    QFile in(autostartEntryPath());
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // Split on '\n' with a trailing '\r' dropped, so an entry with CRLF endings is read correctly
    // and is written back with plain '\n'.
    QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

bool saveEntry(const QString &text)
{
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(autostartDir()))
        return false;
    const QByteArray bytes = text.toUtf8();
    // Unbuffered, so a failing write shows in write() and nothing half
    // written is ever committed.
    QSaveFile out(autostartEntryPath());
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the previous entry in place.
    return out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && out.write(bytes) == bytes.size() && out.error() == QFileDevice::NoError && out.commit();
}

// An autostart entry, $XDG_CONFIG_HOME/autostart/horalo.desktop, as the
// freedesktop.org desktops read it at login.
class XdgAutostartBackend final : public StartAtLoginBackend
{
public:
    bool available() const override { return !autostartDir().isEmpty(); }

    QString commandFor(const QString &executable) const override
    {
        // For /opt/a$b, quoting gives "/opt/a\$b" --daemon, and value escaping then doubles that
        // backslash to give "/opt/a\\$b" --daemon.
        QString command = quotedExecArgument(executable) + QStringLiteral(" --daemon");
        // A percent sign starts a field code in an Exec value, so a literal one is written as %%;
        // value escaping afterwards leaves % alone.
        command.replace(u'%', QStringLiteral("%%"));
        return escapedValue(command);
    }

    bool exists() const override { return available() && QFileInfo::exists(autostartEntryPath()); }

    QString storedCommand() const override
    {
        const QStringList lines = readLines();
        const ExecPlace place = findExec(lines);
        if (place.exec < 0)
            return {};
        const QString &line = lines.at(place.exec);
        // The value begins after the first '=' with leading spaces and tabs dropped, and it is
        // returned still escaped, in the same form commandFor produces.
        qsizetype start = line.indexOf(u'=') + 1;
        while (start < line.size() && (line.at(start) == u' ' || line.at(start) == u'\t'))
            ++start;
        return line.mid(start);
    }

    bool write(const QString &command) override
    {
        return available() && saveEntry(entryText(command));
    }

    bool repoint(const QString &command) override
    {
        QStringList lines = readLines();
        const ExecPlace place = findExec(lines);
        // With no [Desktop Entry] group, which includes a missing or unreadable file, the entry is
        // written from scratch.
        if (place.group < 0)
            return write(command);
        if (place.exec >= 0)
            lines[place.exec] = execLine(command);
        else
            lines.insert(place.group + 1, execLine(command));
        return saveEntry(lines.join(u'\n'));
    }

    bool remove() override
    {
        const QFileInfo entry(autostartEntryPath());
        // Nothing to remove counts as success. A dangling symlink still counts as present, because
        // exists() follows the link and isSymLink() does not.
        if (!available() || (!entry.exists() && !entry.isSymLink()))
            return true;
        return QFile::remove(entry.filePath());
    }

    QString writeError() const override
    {
        return QStringLiteral("could not write the autostart entry");
    }
    QString removeError() const override
    {
        return QStringLiteral("could not remove the autostart entry");
    }
};

} // namespace

StartAtLoginBackend &startAtLoginBackend()
{
    // A function-local static: built on first use and shared by every caller.
    static XdgAutostartBackend backend;
    return backend;
}

#include "platform/startatloginbackend.h"

#include "config/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace {

constexpr char kEntryFileName[] = "horalo.desktop";
constexpr char kEntryGroup[] = "[Desktop Entry]";
constexpr char kExecKey[] = "Exec";
constexpr char kHiddenKey[] = "Hidden";
constexpr char kGnomeEnabledKey[] = "X-GNOME-Autostart-enabled";

QString autostartDir()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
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

// Whether executable is what its bare file name starts from the search
// path: the first file of that name on PATH is the same file. Only plain
// names count, so the Exec line needs no quoting for them.
bool foundOnSearchPath(const QString &executable)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9._+-]+$"));
    const QString name = QFileInfo(executable).fileName();
    if (!plainName.match(name).hasMatch())
        return false;
    const QString found = QStandardPaths::findExecutable(name);
    return !found.isEmpty() && sameFile(found, executable);
}

QString entryText(const QString &command)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=horalo\n"
                          "Comment=A transparent analog clock for the desktop.\n"
                          "Exec=%1\n"
                          "Terminal=false\n")
        .arg(command);
}

// The key of a "key=value" line, or "" for a blank line, a comment or a
// group header.
QString keyOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u'[')
        || !trimmed.contains(u'='))
        return {};
    return trimmed.section(u'=', 0, 0).trimmed();
}

QString valueOf(const QString &line)
{
    return line.section(u'=', 1).trimmed();
}

// The line of the entry's group header, or -1.
qsizetype findGroup(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == QLatin1String(kEntryGroup))
            return i;
    }
    return -1;
}

// The line of the first key of the entry's group, or -1.
qsizetype findKey(const QStringList &lines, const char *key)
{
    bool inGroup = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String(kEntryGroup);
        else if (inGroup && keyOf(line) == QLatin1String(key))
            return i;
    }
    return -1;
}

// A boolean as the desktops' key file readers take it.
bool isTrue(const QString &value)
{
    return value == QLatin1String("true") || value == QLatin1String("1");
}

bool isFalse(const QString &value)
{
    return value == QLatin1String("false") || value == QLatin1String("0");
}

QString execLine(const QString &command)
{
    return QLatin1String(kExecKey) + u'=' + command;
}

// Gives the entry's group the command, inserting an Exec line where there
// is none; the group must exist.
void setExec(QStringList &lines, const QString &command)
{
    const qsizetype exec = findKey(lines, kExecKey);
    if (exec >= 0)
        lines[exec] = execLine(command);
    else
        lines.insert(findGroup(lines) + 1, execLine(command));
}

// Whether the user turned the entry off: "Hidden=true" (the entry counts as
// deleted) or GNOME's "X-GNOME-Autostart-enabled=false".
bool turnedOff(const QStringList &lines)
{
    const qsizetype hidden = findKey(lines, kHiddenKey);
    const qsizetype gnome = findKey(lines, kGnomeEnabledKey);
    return (hidden >= 0 && isTrue(valueOf(lines.at(hidden))))
        || (gnome >= 0 && isFalse(valueOf(lines.at(gnome))));
}

// Turns the switches that keep the entry from starting back on, in place.
void turnOn(QStringList &lines)
{
    const qsizetype hidden = findKey(lines, kHiddenKey);
    if (hidden >= 0 && isTrue(valueOf(lines.at(hidden))))
        lines[hidden] = QLatin1String(kHiddenKey) + QStringLiteral("=false");
    const qsizetype gnome = findKey(lines, kGnomeEnabledKey);
    if (gnome >= 0 && isFalse(valueOf(lines.at(gnome))))
        lines[gnome] = QLatin1String(kGnomeEnabledKey) + QStringLiteral("=true");
}

// The entry's lines, or an empty list when it cannot be read.
QStringList readLines()
{
    QFile in(autostartEntryPath());
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

bool saveEntry(const QString &text)
{
    if (!QDir().mkpath(autostartDir()))
        return false;
    const QByteArray bytes = text.toUtf8();
    // Unbuffered, so a failing write shows in write() and nothing half
    // written is ever committed.
    QSaveFile out(autostartEntryPath());
    return out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && out.write(bytes) == bytes.size() && out.error() == QFileDevice::NoError && out.commit();
}

// An autostart entry, $XDG_CONFIG_HOME/autostart/horalo.desktop, as the
// freedesktop.org desktops read it at login.
class XdgAutostartBackend final : public StartAtLoginBackend
{
public:
    bool available() const override { return !autostartDir().isEmpty(); }

    // An installed copy, the one the search path finds under its name, is
    // started by that name ("horalo --daemon"), as one writes the entry by
    // hand; any other copy (a build tree, a copy of one's own) by its
    // absolute path.
    QString commandFor(const QString &executable) const override
    {
        const QString program = foundOnSearchPath(executable) ? QFileInfo(executable).fileName()
                                                              : quotedExecArgument(executable);
        QString command = program + QStringLiteral(" --daemon");
        command.replace(u'%', QStringLiteral("%%"));
        return escapedValue(command);
    }

    bool exists() const override { return available() && QFileInfo::exists(autostartEntryPath()); }

    bool enabled() const override { return exists() && !turnedOff(readLines()); }

    QString storedCommand() const override
    {
        const QStringList lines = readLines();
        const qsizetype exec = findKey(lines, kExecKey);
        if (exec < 0)
            return {};
        const QString &line = lines.at(exec);
        qsizetype start = line.indexOf(u'=') + 1;
        while (start < line.size() && (line.at(start) == u' ' || line.at(start) == u'\t'))
            ++start;
        return line.mid(start);
    }

    bool write(const QString &command) override
    {
        if (!available())
            return false;
        // An entry the user turned off is turned back on in place, with
        // every other line of it kept.
        QStringList lines = readLines();
        if (findGroup(lines) < 0)
            return saveEntry(entryText(command));
        setExec(lines, command);
        turnOn(lines);
        return saveEntry(lines.join(u'\n'));
    }

    bool repoint(const QString &command) override
    {
        if (!available())
            return false;
        QStringList lines = readLines();
        if (findGroup(lines) < 0)
            return saveEntry(entryText(command));
        setExec(lines, command);
        return saveEntry(lines.join(u'\n'));
    }

    bool remove() override
    {
        const QFileInfo entry(autostartEntryPath());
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
    static XdgAutostartBackend backend;
    return backend;
}

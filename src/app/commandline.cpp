/*
 * Defines horalo's command-line options and turns what the parser found into checked settings. The
 * order of calls is: setUpCommandLineParser, then parseCommandLine (which may end early with help,
 * the version or a usage error), then commandLineOptions. After that, each message function
 * returns either one "horalo: " line or an empty array. requestFor and requestOptionsFor build
 * what a second copy hands to the running one, and requestRefusalMessage builds that same request
 * to check that it fits. Every --config value goes through resolveConfigName, so the checks and
 * the request agree on paths.
 */
#include "app/commandline.h"

#include "config/paths.h"
#include "platform/request.h"
#include "settings/timezones.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

namespace {

// The long names are shared by setUpCommandLineParser and commandLineOptions, so an option is read
// under the same name it was declared with.
const QString kConfigOption = QStringLiteral("config");
const QString kDaemonOption = QStringLiteral("daemon");
const QString kManageOption = QStringLiteral("manage");
const QString kHideAllOption = QStringLiteral("hide-all");
const QString kTimeZoneOption = QStringLiteral("time-zone");

} // namespace

void setUpCommandLineParser(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral(
            "A transparent analog clock for the desktop.\n\nSettings live in %1, one file "
            "per clock. Right-click the clock for its menu.")
            .arg(configDir()));
    parser.addHelpOption();
    parser.addVersionOption();
    // The option takes a value and may be given several times; parser.values returns every
    // occurrence in order.
    parser.addOption(QCommandLineOption(
        {QStringLiteral("c"), kConfigOption},
        QStringLiteral(
            "Read and write NAME instead of the default config. A bare name is a file in "
            "the config directory, so \"world\" means world.cfg; anything with a / in it "
            "is a path of your own. Repeat the option to run several clocks at once, one "
            "per config."),
        QStringLiteral("name")));
    parser.addOption(QCommandLineOption(
        {QStringLiteral("d"), kDaemonOption},
        QStringLiteral("Put the clocks up and nothing else. This is what starting at login does, "
                       "where a window asking to be dealt with is the last thing wanted.")));
    parser.addOption(QCommandLineOption(
        kManageOption,
        QStringLiteral(
            "Put the clocks up and open Manage clocks with them. The default, so this is "
            "only needed to say so explicitly -- the Windows taskbar menu uses it.")));
    parser.addOption(QCommandLineOption(
        kHideAllOption,
        QStringLiteral("Put every clock away and leave the program running, which is what the "
                       "taskbar menu's Hide all clocks does. With no copy already running there is "
                       "nothing to hide, and this does nothing.")));
    parser.addOption(QCommandLineOption(
        kTimeZoneOption,
        QStringLiteral("Make the clocks named with --config tell the time of ID, an IANA time "
                       "zone such as Asia/Tokyo, and save it in their files; \"\" sets them back "
                       "to local time."),
        QStringLiteral("id")));
}

CommandLineRequest parseCommandLine(QCommandLineParser &parser, const QStringList &arguments)
{
    // Help and the version win over everything else, as with the parser's
    // own handling; a usage error only counts when neither was asked for.
    const bool parsed = parser.parse(arguments);
    // These flags are checked even when parse failed, so "--help --bogus" still gives Help rather
    // than UsageError.
    if (parser.isSet(QStringLiteral("help")))
        return CommandLineRequest::Help;
    if (parser.isSet(QStringLiteral("version")))
        return CommandLineRequest::Version;
    return parsed ? CommandLineRequest::Run : CommandLineRequest::UsageError;
}

QByteArray versionText()
{
    return "horalo " + QCoreApplication::applicationVersion().toUtf8() + '\n';
}

QByteArray usageErrorMessage(const QCommandLineParser &parser)
{
    return "horalo: " + parser.errorText().toLocal8Bit() + '\n';
}

CommandLineOptions commandLineOptions(const QCommandLineParser &parser)
{
    CommandLineOptions options;
    // The raw values are kept as well as the paths, because the refusal messages quote what the
    // user typed.
    options.configValues = parser.values(kConfigOption);
    options.configPaths = resolveConfigNames(options.configValues);
    options.daemon = parser.isSet(kDaemonOption);
    options.manage = parser.isSet(kManageOption);
    options.hideAll = parser.isSet(kHideAllOption);
    // Without the option, timeZone stays empty; "--time-zone ''" sets it to an empty string, which
    // means local time.
    if (parser.isSet(kTimeZoneOption))
        options.timeZone = parser.value(kTimeZoneOption);
    return options;
}

QByteArray conflictMessage(const CommandLineOptions &options)
{
    // The checks run in order and the first conflict found is the one reported.
    if (options.daemon && options.manage)
        return "horalo: --daemon and --manage ask for different things; give one or neither\n";
    if (options.hideAll && (options.daemon || options.manage))
        return "horalo: --hide-all puts the clocks away; asking for them at the same time does not "
               "make sense\n";
    return {};
}

QByteArray ownFileMessage(const CommandLineOptions &options)
{
    // Each value is resolved again so the message can name both the value as given and the native
    // path it led to; only the first offending value is reported.
    for (const QString &value : options.configValues) {
        const QString path = resolveConfigName(value);
        if (isOwnFile(path))
            return "horalo: --config \"" + value.toLocal8Bit() + "\" names "
                + QDir::toNativeSeparators(path).toLocal8Bit()
                + ", one of horalo's own files, not a clock\n";
    }
    return {};
}

QByteArray requestRefusalMessage(const CommandLineOptions &options)
{
    for (const QString &value : options.configValues) {
        // A line feed is reported before the request is built, and the shown text spells it as \n
        // so the message stays on one line.
        if (value.contains(u'\n')) {
            QString shown = value;
            shown.replace(u'\n', QStringLiteral("\\n"));
            return "horalo: a --config name cannot hold a line feed: \"" + shown.toLocal8Bit()
                + "\"\n";
        }
    }
    const QStringList words = requestFor(options);
    // This builds the request exactly as requestFor would send it (mode word first, then the
    // paths, from the current directory) and asks whether it fits.
    if (!fitsInRequest(
            Request {QDir::currentPath(), words.first(), words.mid(1), requestOptionsFor(options)}))
        return "horalo: too many or too long --config names to hand to a running copy at once\n";
    return {};
}

QByteArray timeZoneMessage(const CommandLineOptions &options)
{
    // Without --time-zone nothing is checked. --hide-all takes precedence over a missing --config.
    // An empty id skips the lookup, because it means local time.
    if (!options.timeZone)
        return {};
    if (options.hideAll)
        return "horalo: --hide-all puts the clocks away; --time-zone has no clock to set\n";
    if (options.configPaths.isEmpty())
        return "horalo: --time-zone sets the clocks named with --config; name at least one\n";
    const QString &id = *options.timeZone;
    if (!id.isEmpty() && !isKnownTimeZone(id))
        return "horalo: \"" + id.toLocal8Bit()
            + "\" is not a time zone this system knows; give an IANA name such as "
              "Europe/Paris or America/New_York\n";
    return {};
}

QStringList requestFor(const CommandLineOptions &options)
{
    // --hide-all wins over --daemon, and with neither the mode is manage, so a bare "horalo" asks
    // for the manage word.
    const char *mode = options.hideAll ? kRequestHideAll
        : options.daemon               ? kRequestDaemon
                                       : kRequestManage;
    return QStringList {QString::fromLatin1(mode)} + options.configPaths;
}

RequestOptions requestOptionsFor(const CommandLineOptions &options)
{
    return RequestOptions {options.timeZone};
}

// Dropping duplicates by resolved path means "world" and "world" yield a single path, while order
// still follows the first occurrence.
QStringList resolveConfigNames(const QStringList &values)
{
    QStringList paths;
    for (const QString &value : values) {
        const QString path = resolveConfigName(value);
        if (!paths.contains(path))
            paths.append(path);
    }
    return paths;
}

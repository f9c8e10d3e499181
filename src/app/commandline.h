#pragma once

#include "platform/request.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// What the command line asks for.
struct CommandLineOptions
{
    QStringList configValues; // as given
    QStringList configPaths; // resolved, duplicates dropped, first occurrence first
    bool daemon = false;
    bool manage = false;
    bool hideAll = false;
    std::optional<QString> timeZone; // --time-zone; "" is local time
};

// Adds the description, the help and version options and horalo's own
// options to parser.
void setUpCommandLineParser(QCommandLineParser &parser);

// What the command line asks before anything else happens.
enum class CommandLineRequest {
    Run, // the options were read; go on
    Help, // print the help and end with 0
    Version, // print versionText() and end with 0
    UsageError, // print usageErrorMessage() and end with 1
};
CommandLineRequest parseCommandLine(QCommandLineParser &parser, const QStringList &arguments);

// "horalo 0.1.0" and a line feed: the program's name and version.
QByteArray versionText();
// The parser's complaint as one line beginning "horalo: ", like every other
// refusal of the command line.
QByteArray usageErrorMessage(const QCommandLineParser &parser);

// Reads the options a processed parser found.
CommandLineOptions commandLineOptions(const QCommandLineParser &parser);

// The line to print (with its newline) when the options conflict, or "".
QByteArray conflictMessage(const CommandLineOptions &options);

// The line to print (with its newline) when a --config value names one of
// the program's own files (its index, a legacy settings file...), or "".
QByteArray ownFileMessage(const CommandLineOptions &options);

// The line to print (with its newline) when the request could not be handed
// to a running copy as it stands: a --config value holds a line feed, which
// would split it, or there are more values than a request carries; or "".
QByteArray requestRefusalMessage(const CommandLineOptions &options);

// The line to print (with its newline) when --time-zone cannot be followed:
// no --config clock to set, --hide-all, or a zone the system does not know; else "".
QByteArray timeZoneMessage(const CommandLineOptions &options);

// The request a second copy hands to the running one: a mode word, then
// paths; and the options that go with it (--time-zone).
QStringList requestFor(const CommandLineOptions &options);
RequestOptions requestOptionsFor(const CommandLineOptions &options);

// Each --config value resolved to a path, each path kept once, order kept.
QStringList resolveConfigNames(const QStringList &values);

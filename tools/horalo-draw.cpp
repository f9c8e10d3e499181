// horalo-draw: draws clock pictures and prints built-in face artwork, for
// developers looking at faces and presets without opening a clock window.
//
//   horalo-draw picture --preset Gradient --size 160 -o gradient.png
//   horalo-draw icon --size 48 -o horalo.png      (and -o horalo.svg)
//   horalo-draw picture --time-zone Asia/Tokyo --zone-label --at 2026-01-15T01:09:23Z -o tokyo.png
//   horalo-draw svg builtin:kaleidoscope:42 --face-color '#3aa0d8' --dominant

#include "drawing/clockpicture.h"
#include "faces/builtinfaces.h"
#include "faces/facepresets.h"
#include "settings/clocksettings.h"
#include "settings/clocksettingsfile.h"
#include "settings/clocktime.h"
#include "settings/facereference.h"
#include "settings/timezones.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <cstdio>
#include <optional>

namespace {

// Exit codes: kUsageError for bad arguments and kFailure for files that cannot be read or written.
// kDefaultSize is also the text default of --size, so the parser reports "256" when the option is
// absent.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr int kDefaultSize = 256;
// An SVG picture's face artwork is an image this many pixels across.
constexpr int kSvgFacePixels = 1024;

// Prints the message to standard error with the program name in front and returns the code, so
// callers can write `return fail(...)`; pictureSize discards the code and signals with 0 instead.
int fail(int code, const QString &message)
{
    std::fprintf(stderr, "horalo-draw: %s\n", qPrintable(message));
    return code;
}

// Linear scan in facePresets() order with a case-insensitive compare, so "gradient" finds
// "Gradient"; the first match wins and the preset is returned by value, or nullopt when none
// matches.
std::optional<FacePreset> findPreset(const QString &name)
{
    for (const FacePreset &preset : facePresets()) {
        if (preset.name.compare(name, Qt::CaseInsensitive) == 0)
            return preset;
    }
    return std::nullopt;
}

// Names joined with ", " in facePresets() order, used only to list the choices when --preset names
// no preset.
QString presetNames()
{
    QStringList names;
    for (const FacePreset &preset : facePresets())
        names << preset.name;
    return names.join(QStringLiteral(", "));
}

// One instance is built in main, given to setUpParser to register, and then given to each command
// so it can query the parser with these same option objects.
struct Options
{
    QCommandLineOption preset {QStringLiteral("preset"),
                               QStringLiteral("picture: start from the preset NAME (any case)."),
                               QStringLiteral("NAME")};
    QCommandLineOption settings {QStringLiteral("settings"),
                                 QStringLiteral("picture: start from the clock settings FILE."),
                                 QStringLiteral("FILE")};
    QCommandLineOption face {
        QStringLiteral("face"),
        QStringLiteral("picture: use the face reference REF (\"\" for the default face, "
                       "builtin:NAME, or an SVG file)."),
        QStringLiteral("REF")};
    // Because this option has a default value, parser.value() yields "256" when --size is absent,
    // and pictureSize still range-checks it.
    QCommandLineOption size {
        {QStringLiteral("s"), QStringLiteral("size")},
        QStringLiteral("picture, icon: width and height in pixels (default 256)."),
        QStringLiteral("N"),
        QString::number(kDefaultSize)};
    // An empty value or "-" sends output to standard output in writeOutput; picture and icon
    // reject an empty value in pictureSize.
    QCommandLineOption output {
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write to FILE (a PNG or an SVG for picture and icon; "
                       "standard output for svg when not given)."),
        QStringLiteral("FILE")};
    QCommandLineOption faceColor {QStringLiteral("face-color"),
                                  QStringLiteral("The face colour, #rrggbb."),
                                  QStringLiteral("COLOR")};
    QCommandLineOption wireColor {QStringLiteral("wire-color"),
                                  QStringLiteral("The wire colour, #rrggbb."),
                                  QStringLiteral("COLOR")};
    // One flag with two uses: picture sets face_color_rolled, and svg passes it to builtinFaceSvg.
    QCommandLineOption dominant {
        QStringLiteral("dominant"),
        QStringLiteral("Give the colour covering most of a kaleidoscope to the face colour "
                       "(picture: marks the face colour as rolled).")};
    QCommandLineOption original {QStringLiteral("original"),
                                 QStringLiteral("picture: draw the artwork as authored instead of "
                                                "recolouring it.")};
    QCommandLineOption recolor {QStringLiteral("recolor"),
                                QStringLiteral("picture: recolour the artwork by tone.")};
    QCommandLineOption timeZone {
        QStringLiteral("time-zone"),
        QStringLiteral("picture: the clock's time zone ID (an IANA name such as Asia/Tokyo; "
                       "\"\" for local time). The hands show the time there at --at."),
        QStringLiteral("ID")};
    QCommandLineOption zoneLabel {QStringLiteral("zone-label"),
                                  QStringLiteral("picture: write the zone's city on the dial.")};
    // Parsed with Qt::ISODate in drawPicture; a string with no offset or Z is read as local time
    // by QDateTime.
    QCommandLineOption at {
        QStringLiteral("at"),
        QStringLiteral("picture: show the time at INSTANT (ISO 8601, such as "
                       "2026-01-15T01:09:23Z) in the clock's zone; the default is now with a "
                       "zone, else 10:09:23."),
        QStringLiteral("INSTANT")};
};

// The positional arguments are declared only for --help; the parser does not enforce their count,
// so main and printSvg check it themselves.
void setUpParser(QCommandLineParser &parser, const Options &o)
{
    parser.setApplicationDescription(QStringLiteral(
        "Draws horalo clock pictures and prints built-in face artwork.\n"
        "\n"
        "Commands:\n"
        "  picture   Draw a clock into a PNG, or an SVG when the output ends in .svg.\n"
        "            The look comes from --preset or --settings (else the defaults),\n"
        "            then --face, the colours and --original/--recolor change it;\n"
        "            --time-zone and --zone-label set its zone. It shows 10:09:23, or\n"
        "            with a zone or --at the time of that zone (local time without\n"
        "            one) now or at --at.\n"
        "  icon      Draw the program's icon as installed (its built-in look, whatever\n"
        "            icon clock the configuration holds) into a PNG or an SVG.\n"
        "  svg REF   Print the SVG text of a built-in face: REF is builtin:NAME or NAME\n"
        "            (icon, silver, spiral, honeycomb, kaleidoscope:SEED), or \"\" for the\n"
        "            default face; --face-color, --wire-color and --dominant matter only\n"
        "            for the kaleidoscope.\n"
        "  presets   List the presets with their descriptions."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("picture, icon, svg or presets."));
    parser.addPositionalArgument(QStringLiteral("REF"), QStringLiteral("svg: the face."),
                                 QStringLiteral("[REF]"));
    parser.addOptions({o.preset, o.settings, o.face, o.size, o.output, o.faceColor, o.wireColor,
                       o.dominant, o.original, o.recolor, o.timeZone, o.zoneLabel, o.at});
}

// Success on standard output needs every byte written and a successful flush; the flush runs even
// after a short write. A file is opened WriteOnly, which truncates it, and must take the whole
// byte count.
bool writeOutput(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty() || path == QLatin1String("-")) {
        const bool ok =
            std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == size_t(bytes.size());
        return std::fflush(stdout) == 0 && ok;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes the picture as an SVG when path ends in .svg, else as a PNG. In an
// SVG the marks and hands are paths and the face an embedded image.
bool writePicture(const ClockSettings &settings, int size, const QString &path,
                  const QTime &time = QTime(10, 9, 23))
{
    // The suffix test ignores case, so "Clock.SVG" becomes an SVG; any other path, whatever its
    // extension, gets PNG bytes because the format is forced.
    if (!path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return clockPicture(settings, size, time).save(path, "PNG");

    // The SVG is rendered into memory first so its header can be rewritten before anything reaches
    // the output.
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(size, size));
    // A view box equal to the size makes one user unit one pixel, so the paths keep the
    // coordinates used for a PNG of the same size.
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle(QStringLiteral("horalo"));
    svg.setDescription(QStringLiteral("A clock drawn by horalo-draw"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    // The face artwork is always rasterised at kSvgFacePixels, whatever the requested size, so
    // small SVGs can still be scaled up.
    paintClockPicture(painter, settings, size, kSvgFacePixels, time);
    if (!painter.end())
        return false;
    // The generator gives the size in millimetres; icons want it in pixels.
    QString text = QString::fromUtf8(buffer.data());
    // Compiled once. It matches the root element's width and height attributes; for size 48 the
    // header becomes <svg width="48" height="48".
    static const QRegularExpression millimetres(
        QStringLiteral("<svg width=\"[^\"]*\" height=\"[^\"]*\""));
    text.replace(millimetres, QStringLiteral("<svg width=\"%1\" height=\"%1\"").arg(size));
    return writeOutput(path, text.toUtf8());
}

// The size and output options of picture and icon; 0 after printing the error.
int pictureSize(const QCommandLineParser &parser, const Options &o)
{
    // 0 works as the error value because every valid size is at least 1. The output is checked
    // first, so a missing -o is reported before a bad --size.
    if (parser.value(o.output).isEmpty()) {
        fail(kUsageError, QStringLiteral("picture and icon need --output FILE.png or FILE.svg"));
        return 0;
    }
    bool ok = false;
    const int size = parser.value(o.size).toInt(&ok);
    // toInt rejects text such as "abc" or "12px"; values outside 1 to 8192 are refused as well.
    if (!ok || size < 1 || size > 8192) {
        fail(kUsageError, QStringLiteral("--size must be a number from 1 to 8192"));
        return 0;
    }
    return size;
}

int drawIcon(const QCommandLineParser &parser, const Options &o)
{
    // The icon ignores --preset, --settings, --face and the colour options; it always uses
    // builtinIconSettings() at the default 10:09:23.
    const int size = pictureSize(parser, o);
    if (size == 0)
        return kUsageError;
    const QString output = parser.value(o.output);
    if (!writePicture(builtinIconSettings(), size, output))
        return fail(kFailure, QStringLiteral("could not write %1").arg(output));
    return 0;
}

int drawPicture(const QCommandLineParser &parser, const Options &o)
{
    // The conflicting-option checks come before pictureSize, so they are reported even when -o or
    // --size is also wrong.
    if (parser.isSet(o.preset) && parser.isSet(o.settings))
        return fail(kUsageError, QStringLiteral("--preset and --settings do not go together"));
    if (parser.isSet(o.original) && parser.isSet(o.recolor))
        return fail(kUsageError, QStringLiteral("--original and --recolor do not go together"));
    const int size = pictureSize(parser, o);
    if (size == 0)
        return kUsageError;
    const QString output = parser.value(o.output);

    // A default-constructed ClockSettings is the base when neither --preset nor --settings is
    // given.
    ClockSettings settings;
    if (parser.isSet(o.preset)) {
        const std::optional<FacePreset> preset = findPreset(parser.value(o.preset));
        if (!preset)
            return fail(kUsageError,
                        QStringLiteral("no preset named \"%1\"; the presets are: %2")
                            .arg(parser.value(o.preset), presetNames()));
        settings = preset->settings;
    } else if (parser.isSet(o.settings)) {
        const QString path = parser.value(o.settings);
        // A missing path or a directory fails here with kFailure rather than reaching
        // loadClockSettings.
        if (!QFileInfo(path).isFile())
            return fail(kFailure, QStringLiteral("no settings file %1").arg(path));
        settings = loadClockSettings(path);
    }
    // Overrides are applied after the base look so that they win over it. An empty REF selects the
    // default face by setting face_default.
    if (parser.isSet(o.face)) {
        settings.face_svg = parser.value(o.face);
        settings.face_default = settings.face_svg.isEmpty();
    }
    // The colour strings are stored as given; they are not parsed or checked here.
    if (parser.isSet(o.faceColor))
        settings.face_color = parser.value(o.faceColor);
    if (parser.isSet(o.wireColor))
        settings.wire_color = parser.value(o.wireColor);
    if (parser.isSet(o.dominant))
        settings.face_color_rolled = true;
    // At most one of these two can be set, because drawPicture refused the pair earlier.
    if (parser.isSet(o.original))
        settings.face_recolor = false;
    if (parser.isSet(o.recolor))
        settings.face_recolor = true;

    if (parser.isSet(o.timeZone)) {
        settings.time_zone = parser.value(o.timeZone);
        // An empty ID is accepted and means local time; only a non-empty ID must be known to the
        // system.
        if (!settings.time_zone.isEmpty() && !isKnownTimeZone(settings.time_zone))
            return fail(kUsageError,
                        QStringLiteral("\"%1\" is not a time zone this system knows")
                            .arg(settings.time_zone));
    }
    if (parser.isSet(o.zoneLabel))
        settings.zone_label = true;

    // Ten past ten unless a zone or an instant asks for a time of day.
    QTime time(10, 9, 23);
    // Built after --time-zone has been applied, so it uses the overridden zone. With --time-zone
    // Asia/Tokyo --at 2026-01-15T01:09:23Z, the instant 01:09:23 UTC is 10:09:23 in Tokyo (UTC+9).
    const ClockTime clock(settings.time_zone);
    if (parser.isSet(o.at)) {
        const QDateTime instant = QDateTime::fromString(parser.value(o.at), Qt::ISODate);
        if (!instant.isValid())
            return fail(kUsageError,
                        QStringLiteral("--at needs an ISO 8601 instant such as "
                                       "2026-01-15T01:09:23Z, not \"%1\"")
                            .arg(parser.value(o.at)));
        time = clock.at(instant.toMSecsSinceEpoch()).time();
    } else if (clock.isZoned()) {
        time = clock.now().time();
    }

    if (!writePicture(settings, size, output, time))
        return fail(kFailure, QStringLiteral("could not write %1").arg(output));
    return 0;
}

int printSvg(const QCommandLineParser &parser, const Options &o)
{
    // The positional list still holds the command at index 0, so exactly two entries means "svg
    // REF".
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        return fail(kUsageError, QStringLiteral("svg needs one face reference"));
    QString name = args.at(1);
    // The built-in prefix is optional; stripping it from a bare prefix leaves an empty name, which
    // selects the default face.
    if (name.startsWith(QLatin1String(kBuiltinPrefix)))
        name = name.mid(int(qstrlen(kBuiltinPrefix)));

    const QByteArray svg = name.isEmpty()
        ? defaultFaceSvg()
        : builtinFaceSvg(name, parser.value(o.faceColor), parser.value(o.wireColor),
                         parser.isSet(o.dominant));
    // An empty result from either call is taken to mean the name is not a built-in face.
    if (svg.isEmpty())
        return fail(kFailure, QStringLiteral("%1 is not a built-in face").arg(args.at(1)));
    // Without -o the value is empty, so writeOutput prints the SVG text to standard output.
    if (!writeOutput(parser.value(o.output), svg))
        return fail(kFailure, QStringLiteral("could not write the SVG text"));
    return 0;
}

int listPresets()
{
    // %-14s left-aligns each name in 14 columns; a longer name pushes its description further
    // right instead of being cut.
    for (const FacePreset &preset : facePresets())
        std::printf("%-14s %s\n", qPrintable(preset.name), qPrintable(preset.description));
    return 0;
}

} // namespace

// QT_QPA_PLATFORM is set before QGuiApplication is constructed because the platform plugin is
// chosen then; a value already in the environment is left alone.
int main(int argc, char *argv[])
{
    // Pictures need no screen; run headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("horalo-draw"));

    QCommandLineParser parser;
    const Options options;
    setUpParser(parser, options);
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    // Only svg takes a second positional argument. Because this check runs before dispatch, an
    // unknown command given with an extra argument is reported as an unexpected argument.
    if (command != QLatin1String("svg") && args.size() > 1)
        return fail(kUsageError, QStringLiteral("unexpected argument %1").arg(args.at(1)));
    if (command == QLatin1String("picture"))
        return drawPicture(parser, options);
    if (command == QLatin1String("icon"))
        return drawIcon(parser, options);
    if (command == QLatin1String("svg"))
        return printSvg(parser, options);
    if (command == QLatin1String("presets"))
        return listPresets();
    // No command at all gets its own message pointing to --help.
    if (command.isEmpty())
        return fail(kUsageError, QStringLiteral("no command; see horalo-draw --help"));
    return fail(kUsageError,
                QStringLiteral("unknown command %1; see horalo-draw --help").arg(command));
}

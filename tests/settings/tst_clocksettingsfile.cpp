/*
 * Tests how a clock's settings are read from and written to their JSON file. clockSettingsFromJson
 * turns a JSON object into ClockSettings, applying legacy keys and ranges field by field and
 * dropping values that do not fit. clockSettingsToJson is its inverse, and field() reads one value
 * back through it so a row can state the expected result as JSON text. loadClockSettings and
 * saveClockSettings add file handling: an empty path means the default clock's file, legacy
 * locations are searched only on load, and unusable files read as defaults. A failed save keeps
 * the old file, a save obeys kMaxFileSize, and an unreadable file is copied to ".bad" before it is
 * first saved over.
 */
#include "config/paths.h"
#include "settings/clocksettingsfile.h"
#include "settings/regularfile.h"
#include "testing.h"
#include "watchdog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// One field of a record as the file would hold it.
QJsonValue field(const ClockSettings &s, const QString &key)
{
    // Reading through the writer compares each value in the exact form it is saved, after all the
    // reader's ranges have been applied.
    return clockSettingsToJson(s).value(key);
}

QJsonValue json(const char *text)
{
    // The text is wrapped in an array so that a bare value such as 40, "x" or null parses too;
    // element 0 is that value.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

} // namespace

class TestClockSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void defaults();
    void copiesAreIndependent();
    void readerRules_data();
    void readerRules();
    void displaysAreReadPerRule();
    void badFilesGiveDefaults_data();
    void badFilesGiveDefaults();
    void legacyLocations_data();
    void legacyLocations();
    void unknownZoneWarnsOncePerFile();
    void roundTrip();
    void writerFormat();
    void saveIntoMissingDirectories();
    void unwritableDirectoryKeepsNothingBroken();
    void failedWriteKeepsOldFile();
    void outOfRangeNumbersFallBackAlone_data();
    void outOfRangeNumbersFallBackAlone();
    void nonRegularFilesReadAsDefaults_data();
    void nonRegularFilesReadAsDefaults();
    void writerKeepsToTheReadersLimit_data();
    void writerKeepsToTheReadersLimit();
    void unreadableFileIsKeptBeforeSaving_data();
    void unreadableFileIsKeptBeforeSaving();
    void unreadableFileIsNotSavedOverWithoutACopy();
};

void TestClockSettingsFile::defaults()
{
    // Pins the documented defaults, which other tests compare against through ClockSettings().
    const ClockSettings s;
    QVERIFY(s.face_default);
    QVERIFY(s.face_svg.isEmpty());
    QVERIFY(s.always_on_top);
    QVERIFY(s.show_second);
    QVERIFY(s.face_recolor);
    QCOMPARE(s.size, 0);
    // center, x and y are unset by default; the writer puts them out as null.
    QVERIFY(!s.center && !s.x && !s.y);
    QCOMPARE(s.second_color, QString("#8b0000"));
    QCOMPARE(s.hour_color, QString("#363d45"));
    QCOMPARE(s.minute_mark_scale, 50);
    QCOMPARE(s.face_regen_minutes, 2);
    // The free function must agree with a default-constructed value.
    QVERIFY(s == defaultClockSettings());
}

void TestClockSettingsFile::copiesAreIndependent()
{
    ClockSettings a;
    // Gives a the nested maps so the copy below has something to share.
    a.displays.insert("d", DisplayPlacement {SavedPosition {1, 2, 100}, {}, {}});
    ClockSettings b = a;
    b.face_color = "#010203";
    // Writing into b's nested modes map must leave a's untouched; a shared copy would show up in
    // the check on a below.
    b.displays["d"].modes.insert("m", SavedPosition {3, 4, 0});
    b.layout_screen.insert("l", "d");
    // "#ffffff" is the default face colour.
    QCOMPARE(a.face_color, QString("#ffffff"));
    QVERIFY(a.displays["d"].modes.isEmpty());
    QVERIFY(a.layout_screen.isEmpty());
}

void TestClockSettingsFile::readerRules_data()
{
    // Each row is a file's text, one key and the expected value of that key as the writer would
    // save it, in JSON.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // JSON text of the value read

    // renames and copies
    QTest::newRow("ship_color") << QByteArray(R"({"ship_color": "#abcdef"})") << "face_color"
                                << R"("#abcdef")";
    // A current key beats its legacy name when both are present.
    QTest::newRow("face_color wins over ship_color")
        << QByteArray(R"({"ship_color": "#abcdef", "face_color": "#111111"})") << "face_color"
        << R"("#111111")";
    // A legacy wire_color fills each mark colour that is missing; one that is present stays.
    QTest::newRow("wire colour to hour marks")
        << QByteArray(R"({"wire_color": "#223344"})") << "hour_mark_color"
        << R"("#223344")";
    QTest::newRow("wire colour to minute marks")
        << QByteArray(R"({"wire_color": "#223344"})") << "minute_mark_color"
        << R"("#223344")";
    QTest::newRow("present hour mark colour kept")
        << QByteArray(R"({"wire_color": "#223344", "hour_mark_color": "#999999"})")
        << "hour_mark_color"
        << R"("#999999")";
    QTest::newRow("missing minute mark colour copied")
        << QByteArray(R"({"wire_color": "#223344", "hour_mark_color": "#999999"})")
        << "minute_mark_color"
        << R"("#223344")";
    // A wire_color that is not a string is ignored, leaving the minute mark colour at its default,
    // which is "#000000".
    QTest::newRow("wire colour that is no string")
        << QByteArray(R"({"wire_color": 5})") << "minute_mark_color"
        << R"("#000000")";
    // opacities
    QTest::newRow("legacy opacity face") << QByteArray(R"({"opacity": 40})") << "face_opacity"
                                         << "40";
    // A legacy "opacity" seeds every opacity that has no key of its own.
    QTest::newRow("legacy opacity marks") << QByteArray(R"({"opacity": 40})") << "mark_opacity"
                                          << "40";
    // With sync_face_wire, the wire takes the face's opacity (70), while the hands keep the legacy
    // 40.
    QTest::newRow("sync face wire: face")
        << QByteArray(R"({"opacity": 40, "face_opacity": 70, "sync_face_wire": true})")
        << "face_opacity"
        << "70";
    QTest::newRow("sync face wire: wire")
        << QByteArray(R"({"opacity": 40, "face_opacity": 70, "sync_face_wire": true})")
        << "wire_opacity"
        << "70";
    QTest::newRow("sync face wire: hands")
        << QByteArray(R"({"opacity": 40, "face_opacity": 70, "sync_face_wire": true})")
        << "hand_opacity"
        << "40";
    // sync_hands_marks makes the marks take the hands' value; the number 1 counts as true.
    QTest::newRow("sync hands marks")
        << QByteArray(R"({"hand_opacity": 30, "mark_opacity": 90, "sync_hands_marks": 1})")
        << "mark_opacity"
        << "30";
    // face_transparent gives a face opacity of 0 only when no face_opacity is given; an explicit
    // one wins.
    QTest::newRow("face_transparent")
        << QByteArray(R"({"face_transparent": true})") << "face_opacity"
        << "0";
    QTest::newRow("face_transparent with face_opacity")
        << QByteArray(R"({"face_transparent": true, "face_opacity": 55})") << "face_opacity"
        << "55";
    QTest::newRow("ship_transparent")
        << QByteArray(R"({"ship_transparent": true})") << "face_opacity"
        << "0";
    // face_transparent false overrides ship_transparent, leaving the default 100.
    QTest::newRow("face_transparent beats ship_transparent")
        << QByteArray(R"({"ship_transparent": true, "face_transparent": false})") << "face_opacity"
        << "100";
    // Any face_opacity key, even one that is not a number, turns off face_transparent; the bad
    // value then falls back to 100.
    QTest::newRow("face_transparent with bad face_opacity")
        << QByteArray(R"({"face_transparent": true, "face_opacity": "x"})") << "face_opacity"
        << "100";
    // Opacities are held to 0 to 100: the legacy 400 becomes 100 for the wire too.
    QTest::newRow("opacity above range") << QByteArray(R"({"opacity": 400})") << "wire_opacity"
                                         << "100";
    // ranged integers
    QTest::newRow("hand_scale low") << QByteArray(R"({"hand_scale": 10})") << "hand_scale"
                                    << "25";
    // Numeric strings are parsed, surrounding blanks included, and fractions round half away from
    // zero: 62.5 → 63 and -2.5 → -3; 10 is raised to hand_scale's minimum of 25.
    QTest::newRow("hand_scale string") << QByteArray(R"({"hand_scale": "150"})") << "hand_scale"
                                       << "150";
    QTest::newRow("hand_scale float string")
        << QByteArray(R"({"hand_scale": " 62.5 "})") << "hand_scale"
        << "63";
    // An unparsable string falls back to the default 100.
    QTest::newRow("hand_scale bad string") << QByteArray(R"({"hand_scale": "big"})") << "hand_scale"
                                           << "100";
    QTest::newRow("hand_scale half up") << QByteArray(R"({"hand_scale": 62.5})") << "hand_scale"
                                        << "63";
    QTest::newRow("face_spin half away from zero")
        << QByteArray(R"({"face_spin": -2.5})") << "face_spin"
        << "-3";
    QTest::newRow("face_spin low") << QByteArray(R"({"face_spin": -250})") << "face_spin"
                                   << "-100";
    // face_spin is held to -100 to 100, so both -250 and 1e300 land on a bound.
    QTest::newRow("face_spin huge") << QByteArray(R"({"face_spin": 1e300})") << "face_spin"
                                    << "100";
    // "inf" and "nan" as strings, null and booleans all give the default.
    QTest::newRow("infinite string") << QByteArray(R"({"mark_scale": "inf"})") << "mark_scale"
                                     << "100";
    QTest::newRow("nan string") << QByteArray(R"({"mark_scale": "nan"})") << "mark_scale"
                                << "100";
    QTest::newRow("null number") << QByteArray(R"({"mark_scale": null})") << "mark_scale"
                                 << "100";
    QTest::newRow("bool is no number") << QByteArray(R"({"mark_scale": true})") << "mark_scale"
                                       << "100";
    // face_regen_minutes runs from 1 to 999; minute_mark_scale stops at 200.
    QTest::newRow("regen minutes low")
        << QByteArray(R"({"face_regen_minutes": 0})") << "face_regen_minutes"
        << "1";
    QTest::newRow("regen minutes high")
        << QByteArray(R"({"face_regen_minutes": 5000})") << "face_regen_minutes"
        << "999";
    QTest::newRow("minute mark scale")
        << QByteArray(R"({"minute_mark_scale": 201})") << "minute_mark_scale"
        << "200";
    // size
    QTest::newRow("size small") << QByteArray(R"({"size": 20})") << "size"
                                << "50";
    // A size below 50 is raised to 50, negatives included; 0 stays 0 and is the default.
    QTest::newRow("size negative") << QByteArray(R"({"size": -5})") << "size"
                                   << "50";
    QTest::newRow("size string") << QByteArray(R"({"size": "300"})") << "size"
                                 << "300";
    // Size strings must be plain integers within range; "3e2" and one too large for an int give 0.
    QTest::newRow("size exponent string") << QByteArray(R"({"size": "3e2"})") << "size"
                                          << "0";
    QTest::newRow("size too large string") << QByteArray(R"({"size": "99999999999"})") << "size"
                                           << "0";
    QTest::newRow("size zero") << QByteArray(R"({"size": 0})") << "size"
                               << "0";
    // Sizes truncate toward zero, so 120.9 → 120 and 0.7 → 0; that 0 is kept rather than raised to
    // 50.
    QTest::newRow("size truncated") << QByteArray(R"({"size": 120.9})") << "size"
                                    << "120";
    QTest::newRow("size fraction below one") << QByteArray(R"({"size": 0.7})") << "size"
                                             << "0";
    QTest::newRow("size bool") << QByteArray(R"({"size": true})") << "size"
                               << "0";
    // booleans and strings
    QTest::newRow("smooth_minute") << QByteArray(R"({"smooth_minute": true})") << "smooth_sweep"
                                   << "true";
    // smooth_sweep beats its legacy name smooth_minute.
    QTest::newRow("smooth_sweep wins")
        << QByteArray(R"({"smooth_minute": true, "smooth_sweep": false})") << "smooth_sweep"
        << "false";
    // For booleans a string never counts, a number is true when nonzero, and null keeps the
    // default.
    QTest::newRow("string is no bool") << QByteArray(R"({"show_second": "false"})") << "show_second"
                                       << "true";
    QTest::newRow("zero is false") << QByteArray(R"({"show_second": 0})") << "show_second"
                                   << "false";
    QTest::newRow("number is true") << QByteArray(R"({"reverse_time": 0.5})") << "reverse_time"
                                    << "true";
    QTest::newRow("null bool") << QByteArray(R"({"always_on_top": null})") << "always_on_top"
                               << "true";
    // Colours must be strings, and they are kept as written, not normalised: "Red" stays "Red".
    QTest::newRow("number is no colour") << QByteArray(R"({"hour_color": 12})") << "hour_color"
                                         << R"("#363d45")";
    QTest::newRow("colour kept as written")
        << QByteArray(R"({"hour_color": "Red"})") << "hour_color"
        << R"("Red")";
    // An empty face_svg forces face_default back to true.
    QTest::newRow("empty face means default")
        << QByteArray(R"({"face_svg": "", "face_default": false})") << "face_default"
        << "true";
    QTest::newRow("face kept") << QByteArray(
        R"({"face_svg": "builtin:icon", "face_default": false})")
                               << "face_default"
                               << "false";
    // centre and position
    QTest::newRow("center outside") << QByteArray(R"({"center": [0.5, 1.2]})") << "center"
                                    << "null";
    // center needs at least two numbers, each from 0 to 1 inclusive; extra elements are dropped,
    // and anything else gives null.
    QTest::newRow("center corners") << QByteArray(R"({"center": [0, 1]})") << "center"
                                    << "[0, 1]";
    QTest::newRow("center extra elements")
        << QByteArray(R"({"center": [0.25, 0.75, 9]})") << "center"
        << "[0.25, 0.75]";
    QTest::newRow("center one element") << QByteArray(R"({"center": [0.5]})") << "center"
                                        << "null";
    QTest::newRow("center strings") << QByteArray(R"({"center": ["0.5", "0.5"]})") << "center"
                                    << "null";
    QTest::newRow("center object") << QByteArray(R"({"center": {"x": 0.5, "y": 0.5}})") << "center"
                                   << "null";
    QTest::newRow("center null") << QByteArray(R"({"center": null})") << "center"
                                 << "null";
    // x and y truncate toward zero (-12.8 → -12) and take only numbers; otherwise they are null. A
    // lone y is kept at top level.
    QTest::newRow("x truncated") << QByteArray(R"({"x": -12.8})") << "x"
                                 << "-12";
    QTest::newRow("x null") << QByteArray(R"({"x": null})") << "x"
                            << "null";
    QTest::newRow("x string") << QByteArray(R"({"x": "5"})") << "x"
                              << "null";
    QTest::newRow("y alone") << QByteArray(R"({"y": 7})") << "y"
                             << "7";
    // layout_screen and last_display
    QTest::newRow("layout_screen filters")
        << QByteArray(R"({"layout_screen": {"a": "X", "": "Y", "b": "", "c": 3}})")
        << "layout_screen"
        << R"({"a": "X"})";
    // layout_screen keeps only entries with a nonempty key and a nonempty string value; a value
    // that is not an object gives an empty map.
    QTest::newRow("layout_screen not an object")
        << QByteArray(R"({"layout_screen": ["a"]})") << "layout_screen"
        << "{}";
    QTest::newRow("last_display") << QByteArray(R"({"last_display": "DEL @ 1"})") << "last_display"
                                  << R"("DEL @ 1")";
    // A last_display that is not a string becomes an empty string.
    QTest::newRow("last_display number") << QByteArray(R"({"last_display": 1})") << "last_display"
                                         << R"("")";
    // time_zone and zone_label
    QTest::newRow("time_zone missing") << QByteArray("{}") << "time_zone"
                                       << R"("")";
    QTest::newRow("time_zone") << QByteArray(R"({"time_zone": "Asia/Tokyo"})") << "time_zone"
                               << R"("Asia/Tokyo")";
    // A time_zone that is not a string, or is null, becomes empty, meaning local time.
    QTest::newRow("time_zone number") << QByteArray(R"({"time_zone": 9})") << "time_zone"
                                      << R"("")";
    QTest::newRow("time_zone null") << QByteArray(R"({"time_zone": null})") << "time_zone"
                                    << R"("")";
    QTest::newRow("time_zone empty") << QByteArray(R"({"time_zone": ""})") << "time_zone"
                                     << R"("")";
    // Kept, so the clock finds its zone again once the zone database has it.
    QTest::newRow("time_zone unknown kept")
        << QByteArray(R"({"time_zone": "Mars/Olympus_Mons"})") << "time_zone"
        << R"("Mars/Olympus_Mons")";
    // zone_label defaults to false; a string does not count, but the number 1 does.
    QTest::newRow("zone_label missing") << QByteArray("{}") << "zone_label"
                                        << "false";
    QTest::newRow("zone_label") << QByteArray(R"({"zone_label": true})") << "zone_label"
                                << "true";
    QTest::newRow("zone_label string") << QByteArray(R"({"zone_label": "true"})") << "zone_label"
                                       << "false";
    QTest::newRow("zone_label number") << QByteArray(R"({"zone_label": 1})") << "zone_label"
                                       << "true";
}

void TestClockSettingsFile::readerRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QJsonDocument doc = QJsonDocument::fromJson(file);
    // Guards the row itself: its text must parse as an object before the reader is judged.
    QVERIFY(doc.isObject());
    const ClockSettings s = clockSettingsFromJson(doc.object());
    // Both sides are JSON values, so the expected column is written as the writer would save it.
    QCOMPARE(field(s, key), json(expected.toUtf8().constData()));
}

void TestClockSettingsFile::displaysAreReadPerRule()
{
    // Display entries drop out when their name is empty, they are not objects, or nothing valid is
    // left in them. A position needs both x and y, and mode or layout entries with empty keys,
    // missing coordinates or a wrong type are dropped.
    const QByteArray file = R"({"displays": {
        "only empty modes": {"modes": {}},
        "x without y": {"x": 5},
        "": {"x": 1, "y": 2},
        "not an object": 7,
        "A": {"x": 10.9, "y": -3, "size": 20,
              "modes": {"1920x1080": {"x": 1, "y": 2, "size": 300}, "bad": {"x": 1}, "": {"x": 1, "y": 1}},
              "layouts": {"L1": {"m": {"x": 4, "y": 5}}, "L2": {"m": {"y": 5}}, "L3": 5}},
        "B": {"layouts": {"L": {"m": {"x": 0, "y": 0, "size": "400"}}}}
    }})";
    const ClockSettings s = clockSettingsFromJson(QJsonDocument::fromJson(file).object());
    // Only A and B keep anything valid, so every other display is gone.
    QCOMPARE(s.displays.keys(), (QStringList {"A", "B"}));

    const DisplayPlacement a = s.displays.value("A");
    QVERIFY(a.position.has_value());
    // x truncates from 10.9 to 10, and size is raised from 20 to 50 as at top level.
    QCOMPARE(*a.position, (SavedPosition {10, -3, 50}));
    QCOMPARE(a.modes.keys(), QStringList {"1920x1080"});
    QCOMPARE(a.modes.value("1920x1080"), (SavedPosition {1, 2, 300}));
    // L2 lacks x and L3 is not an object, so only L1 stays.
    QCOMPARE(a.layouts.keys(), QStringList {"L1"});
    QCOMPARE(a.layouts.value("L1").value("m"), (SavedPosition {4, 5, 0}));

    // B has no position of its own but is kept for its one layout entry.
    const DisplayPlacement b = s.displays.value("B");
    QVERIFY(!b.position.has_value());
    QCOMPARE(b.layouts.value("L").value("m"),
             (SavedPosition {0, 0, 0})); // a string size is no size
}

void TestClockSettingsFile::badFilesGiveDefaults_data()
{
    // Each row is a file that does not parse as a JSON object, or is over kMaxFileSize.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << QByteArray("  \n ");
    QTest::newRow("truncated") << QByteArray(R"({"size": 300, "hand_scale": )");
    QTest::newRow("array") << QByteArray(R"([{"size": 300}])");
    QTest::newRow("number") << QByteArray("300");
    QTest::newRow("string") << QByteArray(R"("size")");
    QTest::newRow("trailing garbage") << QByteArray(R"({"size": 300} x)");
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919 + 13) % 256);
    QTest::newRow("binary") << binary;
    // 100000 levels of nesting must still end in defaults.
    QTest::newRow("deep nesting") << (QByteArray(100000, '[') + QByteArray(100000, ']'));
    // A single pad of kMaxFileSize bytes pushes the file over the limit even though it parses.
    QByteArray huge = R"({"size": 300, "pad": ")" + QByteArray(kMaxFileSize, 'x') + "\"}";
    QTest::newRow("huge") << huge;
}

void TestClockSettingsFile::badFilesGiveDefaults()
{
    QFETCH(QByteArray, bytes);
    ConfigSandbox sandbox;
    // The path is no clock in the config directory, so no legacy location is searched.
    const QString path = sandbox.root() + "/bad.cfg";
    QVERIFY(writeFile(path, bytes));
    QVERIFY(loadClockSettings(path) == ClockSettings());
    QCOMPARE(readFile(path), bytes); // reading changes nothing
}

void TestClockSettingsFile::legacyLocations_data()
{
    // Each row lists the files present; the colour read shows which one won. C/ stands for the
    // config directory and ~/ for the sandbox home.
    QTest::addColumn<QStringList>("present"); // files that exist, C/ and ~/ as elsewhere
    QTest::addColumn<QString>("expectedColor");

    // Candidates are tried in the order of the colors map below, and the first present one is
    // read.
    QTest::newRow("default.cfg wins") << QStringList {"C/default.cfg", "C/horalo.cfg"} << "#000001";
    QTest::newRow("horalo.cfg in config dir")
        << QStringList {"C/horalo.cfg", "~/.config/horalo/horalo.cfg"} << "#000002";
    QTest::newRow("old config home")
        << QStringList {"~/.config/horalo/horalo.cfg", "~/.config/tessaly/tessaly.cfg"}
        << "#000003";
    QTest::newRow("tessaly") << QStringList {"~/.config/tessaly/tessaly.cfg"} << "#000004";
    // With no file at all the default colour comes back.
    QTest::newRow("none") << QStringList {} << "#ffffff";
}

void TestClockSettingsFile::legacyLocations()
{
    QFETCH(QStringList, present);
    QFETCH(QString, expectedColor);
    ConfigSandbox sandbox;
    // Each candidate holds its own face colour, so the colour loaded names the file that was read.
    const QMap<QString, QByteArray> colors {{"C/default.cfg", "#000001"},
                                            {"C/horalo.cfg", "#000002"},
                                            {"~/.config/horalo/horalo.cfg", "#000003"},
                                            {"~/.config/tessaly/tessaly.cfg", "#000004"}};
    QStringList written;
    for (QString p : present) {
        const QByteArray color = colors.value(p);
        // Expands the row's shorthand into real paths inside the sandbox.
        p.replace("C/", sandbox.configDir() + "/").replace("~/", sandbox.home() + "/");
        QVERIFY(writeFile(p, R"({"face_color": ")" + color + "\"}"));
        written << p;
    }
    // Both the empty path and the explicit default path search the legacy locations.
    QCOMPARE(loadClockSettings(QString()).face_color, expectedColor);
    QCOMPARE(loadClockSettings(defaultConfigPath()).face_color, expectedColor);
    // Other clocks never read the legacy files.
    QCOMPARE(loadClockSettings(sandbox.configDir() + "/other.cfg").face_color, QString("#ffffff"));

    // Saving the default clock writes default.cfg and leaves the legacy file alone.
    ClockSettings s = loadClockSettings(QString());
    // The size is changed so the check below can tell which files the save wrote to.
    s.size = 222;
    saveClockSettings(s, QString());
    // Reading back 222 shows default.cfg now exists and wins over any legacy file.
    QCOMPARE(loadClockSettings(QString()).size, 222);
    // Any legacy file must still hold its old contents.
    for (const QString &p : written) {
        if (!p.endsWith("default.cfg"))
            QVERIFY(!readFile(p).contains("222"));
    }
}

void TestClockSettingsFile::unknownZoneWarnsOncePerFile()
{
    ConfigSandbox sandbox;
    const QString mars = sandbox.root() + "/mars.cfg";
    const QString tokyo = sandbox.root() + "/tokyo.cfg";
    const QString local = sandbox.root() + "/local.cfg";
    QVERIFY(writeFile(mars, R"({"time_zone": "Mars/Olympus_Mons", "size": 120})"));
    QVERIFY(writeFile(tokyo, R"({"time_zone": "Asia/Tokyo"})"));
    QVERIFY(writeFile(local, R"({"time_zone": ""})"));

    // ignoreMessage takes one occurrence, so a second warning for the same file would be
    // unexpected.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("WARNING: unknown time zone \"Mars/Olympus_Mons\" in " + mars
                                    + "; the clock shows local time"));
    // The unknown zone is kept as written and the rest of the file still counts.
    const ClockSettings s = loadClockSettings(mars);
    QCOMPARE(s.time_zone, QString("Mars/Olympus_Mons"));
    QCOMPARE(s.size, 120); // the rest of the file still counts
    // Read again (the icon, a second window): no second warning.
    QCOMPARE(loadClockSettings(mars).time_zone, QString("Mars/Olympus_Mons"));
    // Known and empty zones say nothing.
    QCOMPARE(loadClockSettings(tokyo).time_zone, QString("Asia/Tokyo"));
    // An empty zone stays empty and raises no warning.
    QCOMPARE(loadClockSettings(local).time_zone, QString());
}

void TestClockSettingsFile::roundTrip()
{
    ConfigSandbox sandbox;
    // Every field is moved off its default, so a field the writer or reader lost would break the
    // equality check.
    ClockSettings s;
    s.size = 333;
    s.hand_scale = 150;
    s.mark_scale = 0;
    s.mark_position = 180;
    s.minute_mark_scale = 10;
    s.face_opacity = 12;
    s.wire_opacity = 34;
    s.hand_opacity = 56;
    s.mark_opacity = 78;
    s.quarter_marks_only = true;
    s.always_on_top = false;
    s.face_svg = "/home/me/faces/Ünïcode face.svg";
    s.face_default = false;
    s.second_color = "#010203";
    s.show_second = false;
    s.minute_same_as_hour = true;
    s.smooth_sweep = true;
    s.reverse_time = true;
    s.face_spin = -42;
    s.face_recolor = false;
    s.face_regen = true;
    s.face_regen_minutes = 999;
    s.face_color_rolled = true;
    s.hour_mark_color = "#a0b0c0";
    s.center = QPointF(0.125, 0.875);
    s.x = -1920;
    s.y = 1080;
    DisplayPlacement placement;
    placement.position = SavedPosition {5, 6, 0};
    placement.modes.insert("2560x1440@1", SavedPosition {7, 8, 200});
    placement.layouts["L"].insert("M", SavedPosition {9, 10, 60});
    s.displays.insert("DEL U2720Q @ DP-1", placement);
    // A display with modes but no position of its own must survive the round trip.
    s.displays.insert("display",
                      DisplayPlacement {std::nullopt, {{"k", SavedPosition {1, 1, 0}}}, {}});
    s.layout_screen.insert("layout", "DEL U2720Q @ DP-1");
    s.last_display = "display";
    s.time_zone = "America/Argentina/Buenos_Aires";
    s.zone_label = true;

    // The directories on this path do not exist yet; saving creates them.
    const QString path = sandbox.configDir() + "/deep/er/clock.cfg";
    saveClockSettings(s, path);
    QVERIFY(loadClockSettings(path) == s);

    // Values the reader clamps and entries the writer leaves out.
    ClockSettings odd;
    // 5 and 20 are below the reader's minimums of 25 and 50, so they come back raised.
    odd.hand_scale = 5;
    odd.size = 20;
    // Empty keys or values in layout_screen, and displays with nothing in them, are left out on
    // save or dropped on load.
    odd.layout_screen.insert("", "x");
    odd.layout_screen.insert("y", "");
    odd.displays.insert("empty", DisplayPlacement {});
    odd.displays["inner"].layouts.insert("L", {});
    saveClockSettings(odd, path);
    const ClockSettings back = loadClockSettings(path);
    QCOMPARE(back.hand_scale, 25);
    QCOMPARE(back.size, 50);
    QVERIFY(back.layout_screen.isEmpty());
    QVERIFY(back.displays.isEmpty());
}

void TestClockSettingsFile::writerFormat()
{
    ConfigSandbox sandbox;
    ClockSettings s;
    s.x = 120;
    const QString path = sandbox.root() + "/clock.cfg";
    // Only x is changed from the defaults; the rest of the file shows the writer's layout.
    saveClockSettings(s, path);
    const QByteArray bytes = readFile(path);
    // Indented JSON with four spaces, null for unset values and an empty object written over two
    // lines.
    QVERIFY(bytes.startsWith("{\n    \"always_on_top\": true,\n    \"center\": null,\n"
                             "    \"displays\": {\n    },\n"));
    QVERIFY(bytes.contains("\n    \"time_zone\": \"\",\n"));
    QVERIFY(bytes.contains("\n    \"x\": 120,\n    \"y\": null,\n    \"zone_label\": false\n}"));

    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    QStringList keys = o.keys();
    // The writer puts out exactly 40 keys, none of them a legacy name.
    QCOMPARE(keys.size(), 40);
    for (const char *legacy :
         {"opacity", "face_transparent", "smooth_minute", "ship_color", "ship_transparent"})
        QVERIFY(!o.contains(QLatin1String(legacy)));
    // Keys come in ascending order in the text itself.
    int last = -1;
    // Each key's line is found in the text; the offsets must rise, proving sorted order in the
    // bytes themselves.
    for (const QString &key : o.keys()) {
        const int at = bytes.indexOf("\n    \"" + key.toUtf8() + "\":");
        QVERIFY2(at > last, qPrintable(key));
        last = at;
    }
}

void TestClockSettingsFile::saveIntoMissingDirectories()
{
    ConfigSandbox sandbox;
    ClockSettings s;
    s.size = 99;
    // The config directory does not exist yet in a fresh sandbox, so saving creates it.
    saveClockSettings(s, QString()); // empty path: the default clock's file
    QCOMPARE(loadClockSettings(sandbox.configDir() + "/default.cfg").size, 99);
}

void TestClockSettingsFile::unwritableDirectoryKeepsNothingBroken()
{
    ConfigSandbox sandbox;
    const QString blocker = sandbox.root() + "/blocker";
    // A plain file sits where a directory is needed, so the directory cannot be made.
    QVERIFY(writeFile(blocker, "not a directory"));
    const QString path = blocker + "/clock.cfg";
    QTest::ignoreMessage(QtWarningMsg, qPrintable("WARNING: could not create " + blocker));
    saveClockSettings(ClockSettings(), path);
    // The failed save leaves the blocking file as it was.
    QCOMPARE(readFile(blocker), QByteArray("not a directory"));

    // The save target itself being a directory fails the save.
    const QString dirTarget = sandbox.root() + "/target.cfg";
    QVERIFY(QDir().mkpath(dirTarget));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("WARNING: could not save " + dirTarget));
    // Saving onto a directory warns and leaves the directory in place.
    saveClockSettings(ClockSettings(), dirTarget);
    QVERIFY(QFileInfo(dirTarget).isDir());
}

void TestClockSettingsFile::failedWriteKeepsOldFile()
{
    // A file-size limit makes the write fail part way, as a full disk would.
    ConfigSandbox sandbox;
    const QString path = sandbox.root() + "/clock.cfg";
    ClockSettings old;
    old.size = 321;
    saveClockSettings(old, path);
    const QByteArray before = readFile(path);
    // The old file must be over 100 bytes, so a write under the limit below is cut short.
    QVERIFY(before.size() > 200);

    ClockSettings next;
    next.size = 654;
    {
        // The inner block bounds the limit's lifetime to the one save.
        FileSizeLimit limit(100);
        QVERIFY(limit.isActive());
        QTest::ignoreMessage(QtWarningMsg, qPrintable("WARNING: could not save " + path));
        saveClockSettings(next, path);
    }
    // The file still holds the old bytes, so the write went elsewhere first and did not replace
    // the file.
    QCOMPARE(readFile(path), before);
    QCOMPARE(QDir(sandbox.root()).entryList(QDir::Files),
             QStringList {"clock.cfg"}); // no temporary left
}

void TestClockSettingsFile::outOfRangeNumbersFallBackAlone_data()
{
    // A number too large for a double drops only its own key to the default; the rest of the file
    // still counts.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected"); // keys and values as the writer puts them
    // Each row gives the file, the keys and values that must be read, and the keys that must have
    // fallen back.
    QTest::addColumn<QStringList>("defaults"); // keys that must have fallen back

    QTest::newRow("top level") << QByteArray(R"({"hand_scale": 1e400, "size": 300})")
                               << QByteArray(R"({"size": 300})") << QStringList {"hand_scale"};
    QTest::newRow("negative") << QByteArray(R"({"face_spin": -1e400, "hand_scale": 150})")
                              << QByteArray(R"({"hand_scale": 150})") << QStringList {"face_spin"};
    QTest::newRow("capital exponent")
        << QByteArray(R"({"mark_scale": 1E400, "size": 300})") << QByteArray(R"({"size": 300})")
        << QStringList {"mark_scale"};
    QTest::newRow("signed exponent")
        << QByteArray(R"({"mark_scale": 2.5e+400, "size": 300})") << QByteArray(R"({"size": 300})")
        << QStringList {"mark_scale"};
    // 1e-400 is also out of range, so x drops to null, its default, as the expected column shows.
    QTest::newRow("too small") << QByteArray(R"({"x": 1e-400, "y": 7})")
                               << QByteArray(R"({"x": null, "y": 7})") << QStringList();
    QTest::newRow("four hundred digits")
        << (R"({"size": 1)" + QByteArray(400, '0') + R"(, "hand_scale": 150})")
        << QByteArray(R"({"hand_scale": 150})") << QStringList {"size"};
    // Display A loses x, then lacks a position, so the whole display drops.
    QTest::newRow("inside displays")
        << QByteArray(R"({"displays": {"A": {"x": 1e400, "y": 5}, "B": {"x": 1, "y": 2}},
                          "size": 300})")
        << QByteArray(R"({"displays": {"B": {"x": 1, "y": 2}}, "size": 300})") << QStringList();
    // A bad element makes center null.
    QTest::newRow("inside an array")
        << QByteArray(R"({"center": [0.5, -1e400], "size": 300})")
        << QByteArray(R"({"center": null, "size": 300})") << QStringList();
    // Only number tokens are affected; the same text inside strings, or as a key, is left alone.
    QTest::newRow("in strings, untouched")
        << QByteArray(R"({"face_svg": "a 1e400 b", "hand_scale": 1e400,
                          "last_display": "\"-1e400\\", "1e400": 1e400, "size": 300})")
        << QByteArray(R"({"face_svg": "a 1e400 b", "last_display": "\"-1e400\\", "size": 300})")
        << QStringList {"hand_scale"};
    // 1.5e2 reads as 150 and -0.0e1 as 0, and an x beyond the int range stops at 2147483647.
    QTest::newRow("numbers in range untouched")
        << QByteArray(R"({"hand_scale": 1.5e2, "mark_scale": -0.0e1, "face_spin": 1e400,
                          "x": 12345678901234567890123})")
        << QByteArray(R"({"hand_scale": 150, "mark_scale": 0, "x": 2147483647})")
        << QStringList {"face_spin"};
    // A malformed number such as 01 still makes the whole file unreadable, so every key falls
    // back.
    QTest::newRow("a malformed number still spoils the file")
        << QByteArray(R"({"size": 300, "hand_scale": 1e400, "mark_scale": 01})") << QByteArray("{}")
        << QStringList {"size", "hand_scale", "mark_scale"};
}

void TestClockSettingsFile::outOfRangeNumbersFallBackAlone()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, defaults);
    ConfigSandbox sandbox;
    const QString path = sandbox.root() + "/clock.cfg";
    QVERIFY(writeFile(path, file));

    const ClockSettings s = loadClockSettings(path);
    const QJsonObject want = QJsonDocument::fromJson(expected).object();
    // An expected column that failed to parse would give an empty object; that is only allowed
    // when the row asks for "{}".
    QVERIFY(!want.isEmpty() || expected == "{}");
    for (auto it = want.begin(); it != want.end(); ++it)
        QCOMPARE(field(s, it.key()), it.value());
    for (const QString &key : defaults)
        QCOMPARE(field(s, key), field(ClockSettings(), key));
}

void TestClockSettingsFile::nonRegularFilesReadAsDefaults_data()
{
    QTest::addColumn<QString>("fifo"); // C/ is the configuration directory
    // A FIFO is put at the given path; an empty read path means the default clock with its legacy
    // search.
    QTest::addColumn<QString>("read"); // the path read; empty for the default clock
    QTest::newRow("clock file") << "C/Kitchen.cfg"
                                << "C/Kitchen.cfg";
    QTest::newRow("default clock's file") << "C/default.cfg"
                                          << "";
    // The legacy search must not stop at a FIFO either.
    QTest::newRow("legacy settings file") << "C/horalo.cfg"
                                          << "";
}

void TestClockSettingsFile::nonRegularFilesReadAsDefaults()
{
    QFETCH(QString, fifo);
    QFETCH(QString, read);
    ConfigSandbox sandbox;
    QVERIFY(QDir().mkpath(sandbox.configDir()));
    fifo.replace("C/", sandbox.configDir() + "/");
    read.replace("C/", sandbox.configDir() + "/");
    QVERIFY(makeFifo(fifo));

    // resultWithoutBlocking gives no value when the load hangs, which the message below reports.
    const auto s = resultWithoutBlocking(fifo, [&] { return loadClockSettings(read); });
    QVERIFY2(s, "reading blocked on the FIFO");
    QVERIFY(*s == ClockSettings());
}

void TestClockSettingsFile::writerKeepsToTheReadersLimit_data()
{
    // The writer must refuse any file the reader would refuse, and accept one exactly at
    // kMaxFileSize.
    QTest::addColumn<int>("overLimit"); // bytes the written file would have beyond the limit
    QTest::newRow("well under") << -1000;
    QTest::newRow("at the limit") << 0;
    QTest::newRow("one byte over") << 1;
}

void TestClockSettingsFile::writerKeepsToTheReadersLimit()
{
    QFETCH(int, overLimit);
    ConfigSandbox sandbox;
    const QString path = sandbox.root() + "/clock.cfg";
    ClockSettings old;
    old.size = 321;
    saveClockSettings(old, path);
    const QByteArray before = readFile(path);

    // A long face path brings the written file to the size wanted.
    ClockSettings big;
    big.face_default = false;
    // Base size with an empty face path; each 'x' adds one byte, so the file comes to kMaxFileSize
    // + overLimit bytes, e.g. one byte over for the last row.
    const qsizetype base = QJsonDocument(clockSettingsToJson(big)).toJson().size();
    big.face_svg = QString(kMaxFileSize - base + overLimit, u'x');
    if (overLimit > 0)
        QTest::ignoreMessage(QtWarningMsg, qPrintable("WARNING: could not save " + path));
    saveClockSettings(big, path);

    if (overLimit > 0) {
        // An over-long save warns and keeps the old file.
        QCOMPARE(readFile(path), before);
    } else {
        QCOMPARE(QFileInfo(path).size(), kMaxFileSize + overLimit);
        // A file exactly at the limit must still read back whole.
        QVERIFY(loadClockSettings(path) == big); // what is written can be read back
    }
    // Neither case may leave a temporary file behind.
    QCOMPARE(QDir(sandbox.root()).entryList(QDir::Files), QStringList {"clock.cfg"});
}

void TestClockSettingsFile::unreadableFileIsKeptBeforeSaving_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A null olderCopy means no ".bad" exists beforehand; kept says whether the save copies the
    // unreadable bytes to ".bad".
    QTest::addColumn<QByteArray>("olderCopy"); // a .bad already there; null for none
    QTest::addColumn<bool>("kept");

    const QByteArray comma = R"({"size": 300,, "hour_color": "#abcdef"})";
    QTest::newRow("stray comma") << comma << QByteArray() << true;
    // An older ".bad" is replaced by the bytes now being saved over.
    QTest::newRow("older copy replaced") << comma << QByteArray(4000, 'o') << true;
    QTest::newRow("not an object") << QByteArray(R"([{"size": 300}])") << QByteArray() << true;
    QTest::newRow("over the size limit")
        << (R"({"size": 300, "pad": ")" + QByteArray(kMaxFileSize, 'x') + "\"}") << QByteArray()
        << true;
    // An empty file has nothing worth keeping, so there is no copy and no warning.
    QTest::newRow("empty: nothing to keep") << QByteArray("") << QByteArray() << false;
}

void TestClockSettingsFile::unreadableFileIsKeptBeforeSaving()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, olderCopy);
    QFETCH(bool, kept);
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/Kitchen.cfg";
    const QString copy = path + ".bad";
    QVERIFY(writeFile(path, bytes));
    if (!olderCopy.isNull())
        QVERIFY(writeFile(copy, olderCopy));

    ClockSettings s = loadClockSettings(path);
    QVERIFY(s == ClockSettings());
    // Loading alone must neither change the file nor make a copy.
    QCOMPARE(readFile(path), bytes); // reading alone keeps nothing yet
    QCOMPARE(QFileInfo::exists(copy), !olderCopy.isNull());

    s.size = 222;
    // The warning names both the unreadable file and where its bytes went.
    if (kept)
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable("WARNING: could not read " + path + "; its contents are kept in " + copy));
    saveClockSettings(s, path);
    QCOMPARE(loadClockSettings(path).size, 222);
    QCOMPARE(QFileInfo::exists(copy), kept);
    if (kept)
        QCOMPARE(readFile(copy), bytes);

    // Only the first save keeps a copy, and a copy is never read as a clock.
    s.size = 333;
    // The file is readable now, so this save makes no new copy and the first one keeps its bytes.
    saveClockSettings(s, path);
    QCOMPARE(loadClockSettings(path).size, 333);
    if (kept)
        QCOMPARE(readFile(copy), bytes);
}

void TestClockSettingsFile::unreadableFileIsNotSavedOverWithoutACopy()
{
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/Kitchen.cfg";
    const QByteArray bytes = R"({"size": 300,})";
    QVERIFY(writeFile(path, bytes));
    // A directory in the way of ".bad" makes the copy impossible.
    QVERIFY(QDir().mkpath(path + ".bad")); // the copy cannot be made
    ClockSettings s = loadClockSettings(path);
    s.size = 222;
    QTest::ignoreMessage(QtWarningMsg, qPrintable("WARNING: could not save " + path));
    saveClockSettings(s, path);
    // Without a copy the save is refused, and the unreadable bytes stay in place.
    QCOMPARE(readFile(path), bytes);

    // Once the way is clear, the next save keeps the copy and goes on.
    QVERIFY(QDir(path + ".bad").removeRecursively());
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("WARNING: could not read " + path
                                    + "; its contents are kept in " + path + ".bad"));
    // With the way clear, the save first copies the bytes to ".bad" and then writes.
    saveClockSettings(s, path);
    QCOMPARE(readFile(path + ".bad"), bytes);
    QCOMPARE(loadClockSettings(path).size, 222);
}

QTEST_GUILESS_MAIN(TestClockSettingsFile)
#include "tst_clocksettingsfile.moc"

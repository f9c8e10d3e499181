/*
 * Checks the table of named face presets and how applying one changes a clock's settings. Each
 * preset carries a full ClockSettings, and the table test serialises it to JSON and compares only
 * the keys that differ from the defaults. applyPreset takes the current settings, the preset and
 * the state of the preset dialog. It keeps the fields that keepClockFields lists and takes the
 * rest from the preset. The Kaleidoscope preset instead rolls a fresh seed and, depending on the
 * dialog, fresh colours. iconSettings is checked to read only icon.cfg and otherwise to fall back
 * to the Gradient preset.
 */
#include "config/paths.h"
#include "faces/clockface.h"
#include "faces/facepresets.h"
#include "settings/clocksettingsfile.h"
#include "settings/colorroll.h"
#include "settings/facereference.h"
#include "testing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The keys of a settings file whose values differ from the defaults.
QJsonObject changesFromDefaults(const ClockSettings &settings)
{
    // Both sides go through the same serialiser, e.g. a preset whose only change is hour_color
    // "#000000" yields just that key. Keys present in the defaults but missing from the given
    // settings are not reported.
    const QJsonObject defaults = clockSettingsToJson(ClockSettings());
    const QJsonObject values = clockSettingsToJson(settings);
    QJsonObject changes;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (defaults.value(it.key()) != it.value())
            changes.insert(it.key(), it.value());
    }
    return changes;
}

// Looks a preset up by its exact name. qFatal ends the whole test process on an unknown name, so
// nothing needs to be returned after it.
const FacePreset &preset(const QString &name)
{
    for (const FacePreset &p : facePresets()) {
        if (p.name == name)
            return p;
    }
    qFatal("no preset %s", qPrintable(name));
}

// A clock whose every field differs from the defaults.
ClockSettings customClock()
{
    ClockSettings s;
    // Any field that applyPreset fails to keep from this clock, or fails to take from the preset,
    // then shows up in the JSON comparison.
    s.size = 300;
    s.hand_scale = 150;
    s.mark_scale = 40;
    s.mark_position = 90;
    s.minute_mark_scale = 120;
    s.face_opacity = 10;
    s.wire_opacity = 20;
    s.sync_face_wire = true;
    s.hand_opacity = 30;
    s.mark_opacity = 40;
    s.sync_hands_marks = true;
    s.quarter_marks_only = true;
    s.always_on_top = false;
    s.face_svg = QStringLiteral("/home/me/dial.svg");
    s.face_default = false;
    s.second_color = QStringLiteral("#010203");
    s.show_second = false;
    s.hour_color = QStringLiteral("#040506");
    s.minute_color = QStringLiteral("#070809");
    s.minute_same_as_hour = true;
    s.smooth_sweep = true;
    s.reverse_time = true;
    s.face_spin = -40;
    s.face_recolor = false;
    s.face_regen = true;
    s.face_regen_minutes = 7;
    s.face_color = QStringLiteral("#0a0b0c");
    s.wire_color = QStringLiteral("#0d0e0f");
    s.face_color_rolled = true;
    s.wire_color_rolled = true;
    s.hour_mark_color = QStringLiteral("#101112");
    s.minute_mark_color = QStringLiteral("#131415");
    s.center = QPointF(0.4, 0.6);
    s.x = 120;
    s.y = -40;
    // The saved display, the layout's screen and last_display all name the same "screen", so these
    // fields agree with one another.
    s.displays[QStringLiteral("screen")].position = SavedPosition {10, 20, 300};
    s.layout_screen[QStringLiteral("layout")] = QStringLiteral("screen");
    s.last_display = QStringLiteral("screen");
    return s;
}

// What belongs to the clock rather than to its look.
void keepClockFields(ClockSettings &to, const ClockSettings &from)
{
    // The test's list of fields that applyPreset must carry over from the current settings; center
    // is left out, so a result carries no pivot of its own.
    to.size = from.size;
    to.always_on_top = from.always_on_top;
    to.smooth_sweep = from.smooth_sweep;
    to.reverse_time = from.reverse_time;
    to.face_spin = from.face_spin;
    to.face_regen_minutes = from.face_regen_minutes;
    to.x = from.x;
    to.y = from.y;
    to.displays = from.displays;
    to.layout_screen = from.layout_screen;
    to.last_display = from.last_display;
}

bool isColorText(const QString &text)
{
    // Lower case only: "#abcdef" passes, but "#ABCDEF" and "#abc" do not. The expression is
    // static, so it is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-f]{6}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

class TestFacePresets : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void names();
    void table_data();
    void table();
    void tableIsBuiltOnce();
    void applyKeepsClockFields_data();
    void applyKeepsClockFields();
    void kaleidoscopeOntoAnotherFace();
    void kaleidoscopeAgainKeepsUserColours_data();
    void kaleidoscopeAgainKeepsUserColours();
    void kaleidoscopeSeedsDiffer();
    void clearGlassUsesDefaultFace();
    void iconSettings();
};

void TestFacePresets::names()
{
    QStringList names;
    for (const FacePreset &p : facePresets())
        names << p.name;
    // The list comparison also fixes the order of the presets.
    QCOMPARE(names,
             QStringList({"Classic", "Gradient", "Ember", "Emerald", "Onyx", "Silver", "Honeycomb",
                          "Kaleidoscope", "Smoked glass", "Clear glass", "Spiral"}));
}

void TestFacePresets::table_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QByteArray>("changes"); // JSON: the keys that differ from the defaults

    // Fields shared by the icon-based presets, written without braces so that rows can splice them
    // into a JSON object.
    const QByteArray iconFamily =
        R"("face_svg": "builtin:icon", "face_default": false, "hour_color": "#f0f0f0",
           "minute_color": "#f0f0f0", "minute_same_as_hour": true,
           "hour_mark_color": "#f0f0f0", "minute_mark_color": "#f0f0f0")";
    // Smoked glass adds translucency to the Onyx colours, and the Spiral row reuses it with a
    // different face.
    const QByteArray smoked = iconFamily + R"(, "face_color": "#000000",
        "wire_color": "#c4c4c4", "second_color": "#ff6666", "sync_face_wire": true,
        "face_opacity": 26, "wire_opacity": 26, "hand_opacity": 54, "mark_opacity": 54)";

    // An empty object means the preset equals the defaults exactly.
    QTest::newRow("Classic") << "The built-in face with the default hands and colours"
                             << QByteArray("{}");
    QTest::newRow("Gradient") << "The app icon's dial, with its own line colours"
                              << "{" + iconFamily + R"(, "face_color": "#00008b",
        "wire_color": "#b0c4de", "second_color": "#ffd166"})";
    QTest::newRow("Ember") << "The gradient dial with its blues swapped to reds"
                           << "{" + iconFamily + R"(, "face_color": "#8b0000",
        "wire_color": "#dec4b0", "second_color": "#66d1ff"})";
    QTest::newRow("Emerald") << "The gradient dial with its blues swapped to greens"
                             << "{" + iconFamily + R"(, "face_color": "#006400",
        "wire_color": "#b0dec4", "second_color": "#d166ff"})";
    QTest::newRow("Onyx") << "The gradient dial in black and silver"
                          << "{" + iconFamily + R"(, "face_color": "#000000",
        "wire_color": "#c4c4c4", "second_color": "#ff6666"})";
    QTest::newRow("Silver") << "A brushed silver dial with a black rim and black hands"
                            << QByteArray(R"({"face_svg": "builtin:silver", "face_default": false,
        "hour_color": "#000000", "minute_same_as_hour": true, "hour_mark_color": "#ffffff",
        "minute_mark_color": "#ffffff", "second_color": "#ff6666"})");
    QTest::newRow("Honeycomb") << "A honeycomb in wax and honey, with hands in amber and cream"
                               << QByteArray(R"({"face_svg": "builtin:honeycomb",
        "face_default": false, "face_color": "#ffc94d", "hour_color": "#8f4300",
        "minute_color": "#ffc28c", "hour_mark_color": "#ffffff", "minute_mark_color": "#9f9f9f",
        "second_color": "#ffec8c"})");
    QTest::newRow("Kaleidoscope") << "A random coloured kaleidoscope; click again for another"
                                  << QByteArray(R"({"face_svg": "builtin:kaleidoscope:1",
        "face_default": false, "face_recolor": false, "face_color": "#3aa0d8",
        "wire_color": "#0b0d14", "face_color_rolled": true, "wire_color_rolled": true,
        "hour_color": "#ffffff", "minute_color": "#ffffff", "minute_same_as_hour": true,
        "second_color": "#ffffff", "mark_scale": 0, "minute_mark_scale": 0})");
    QTest::newRow("Smoked glass")
        << "The Onyx dial behind dark glass, with the desktop showing through"
        << "{" + smoked + "}";
    QTest::newRow("Clear glass") << "No dial at all: hands and heavy marks over the desktop"
                                 << QByteArray(R"({"wire_color": "#dfdfdf", "face_opacity": 0,
        "wire_opacity": 63, "hour_color": "#808080", "minute_color": "#dfdfdf",
        "hour_mark_color": "#404040", "second_color": "#ffffff", "mark_scale": 167,
        "mark_position": 101, "minute_mark_scale": 0, "hand_opacity": 73, "mark_opacity": 73})");
    // smoked is const, so a copy is made before replace, which edits in place.
    QTest::newRow("Spiral") << "The smoked glass dial as a spiral, with the desktop showing through"
                            << "{" + QByteArray(smoked).replace("builtin:icon", "builtin:spiral")
            + R"(,
        "mark_scale": 0, "mark_position": 104, "minute_mark_scale": 0,
        "hour_mark_color": "#dfdfdf", "show_second": false})";
}

void TestFacePresets::table()
{
    QFETCH(QString, description);
    QFETCH(QByteArray, changes);

    // Each row's data tag is a preset name, so the tag doubles as the lookup key.
    const FacePreset &p = preset(QString::fromUtf8(QTest::currentDataTag()));
    QCOMPARE(p.description, description);
    QJsonParseError error;
    const QJsonDocument expected = QJsonDocument::fromJson(changes, &error);
    // A malformed row is reported with the parser's message rather than as a bare failure.
    QVERIFY2(expected.isObject(), qPrintable(error.errorString()));
    QCOMPARE(changesFromDefaults(p.settings), expected.object());
}

void TestFacePresets::tableIsBuiltOnce()
{
    // The same address on each call shows that the table is one object and that reading its first
    // entry does not copy it.
    QCOMPARE(&facePresets(), &facePresets());
    QCOMPARE(&facePresets().first(), &facePresets().first());
}

void TestFacePresets::applyKeepsClockFields_data()
{
    QTest::addColumn<QString>("name");
    for (const FacePreset &p : facePresets()) {
        // Kaleidoscope is left out because each apply rolls a new seed and colours, so its result
        // cannot equal the preset; the tests below cover it.
        if (p.name != QLatin1String("Kaleidoscope"))
            QTest::newRow(qPrintable(p.name)) << p.name;
    }
}

void TestFacePresets::applyKeepsClockFields()
{
    QFETCH(QString, name);
    const FacePreset &p = preset(name);
    const ClockSettings current = customClock();

    ClockSettings expected = p.settings;
    keepClockFields(expected, current);
    const ClockSettings result = applyPreset(current, p, PresetDialogState());
    QCOMPARE(clockSettingsToJson(result), clockSettingsToJson(expected));
    QVERIFY(!result.center.has_value()); // the pivot is part of the look

    // Clicking the same preset again gives the same look again.
    QVERIFY(applyPreset(result, p, PresetDialogState()) == result);
}

void TestFacePresets::kaleidoscopeOntoAnotherFace()
{
    const FacePreset &kaleidoscope = preset(QStringLiteral("Kaleidoscope"));
    ClockSettings current = customClock();
    current.face_svg = QStringLiteral("builtin:silver");
    PresetDialogState dialog;
    dialog.shownFace = current.face_svg;
    dialog.faceColor = QStringLiteral("#123456");
    dialog.wireColor = QStringLiteral("#fedcba");
    dialog.faceColorRolled = false; // not looked at: no kaleidoscope was shown
    dialog.wireColorRolled = false;

    const ClockSettings result = applyPreset(current, kaleidoscope, dialog);
    QVERIFY(isKaleidoscopeReference(result.face_svg));
    // The preset's stored reference must be replaced by a fresh one.
    QVERIFY(result.face_svg != kaleidoscope.settings.face_svg);
    bool ok = false;
    // The text after the kaleidoscope prefix must parse as an unsigned 64-bit seed.
    result.face_svg.mid(kaleidoscopePrefix().size()).toULongLong(&ok);
    QVERIFY2(ok, qPrintable(result.face_svg));

    // Both flags are set by the preset, so both of its colours are rolled.
    QVERIFY(result.face_color_rolled);
    QVERIFY(result.wire_color_rolled);
    QVERIFY2(isColorText(result.face_color), qPrintable(result.face_color));
    QVERIFY2(isColorText(result.wire_color), qPrintable(result.wire_color));
    // The rolled colours must differ from the preset's stored ones.
    QVERIFY(result.face_color != QLatin1String("#3aa0d8"));
    QVERIFY(result.wire_color != QLatin1String("#0b0d14"));
    // The two rolled colours must have a contrast ratio inside the band from kMinContrast to
    // kMaxContrast.
    const double contrast = contrastRatio(QColor(result.face_color), QColor(result.wire_color));
    QVERIFY2(contrast >= kMinContrast && contrast <= kMaxContrast,
             qPrintable(QString::number(contrast)));

    // The rest of the look is the preset's, the clock's own fields stay.
    ClockSettings expected = kaleidoscope.settings;
    keepClockFields(expected, current);
    // The seed and colours are random, so they are copied from the result before the whole
    // settings are compared.
    expected.face_svg = result.face_svg;
    expected.face_color = result.face_color;
    expected.wire_color = result.wire_color;
    QCOMPARE(clockSettingsToJson(result), clockSettingsToJson(expected));
}

void TestFacePresets::kaleidoscopeAgainKeepsUserColours_data()
{
    QTest::addColumn<bool>("faceRolled");
    QTest::addColumn<bool>("wireRolled");

    QTest::newRow("neither rolled") << false << false;
    QTest::newRow("face rolled") << true << false;
    QTest::newRow("wire rolled") << false << true;
    QTest::newRow("both rolled") << true << true;
}

void TestFacePresets::kaleidoscopeAgainKeepsUserColours()
{
    QFETCH(bool, faceRolled);
    QFETCH(bool, wireRolled);

    const FacePreset &kaleidoscope = preset(QStringLiteral("Kaleidoscope"));
    // The first apply starts from the defaults with an empty dialog, which gives a kaleidoscope
    // for the dialog to show.
    const ClockSettings first = applyPreset(ClockSettings(), kaleidoscope, PresetDialogState());
    QVERIFY(isKaleidoscopeReference(first.face_svg));

    // The user picked colours of their own in the dialog, which shows the kaleidoscope.
    PresetDialogState dialog;
    dialog.shownFace = first.face_svg;
    dialog.faceColor = QStringLiteral("#123456");
    dialog.wireColor = QStringLiteral("#fedcba");
    dialog.faceColorRolled = faceRolled;
    dialog.wireColorRolled = wireRolled;
    // Because the dialog shows that kaleidoscope, its flags decide: a rolled colour is replaced by
    // a new one, and an unrolled colour is kept as the user set it.
    const ClockSettings second = applyPreset(first, kaleidoscope, dialog);

    QVERIFY(isKaleidoscopeReference(second.face_svg));
    // Even when the colours are kept, a repeat apply gives a new reference.
    QVERIFY(second.face_svg != first.face_svg);
    QCOMPARE(second.face_color_rolled, faceRolled);
    QCOMPARE(second.wire_color_rolled, wireRolled);
    if (faceRolled)
        QVERIFY(isColorText(second.face_color) && second.face_color != dialog.faceColor);
    else
        QCOMPARE(second.face_color, dialog.faceColor);
    if (wireRolled)
        QVERIFY(isColorText(second.wire_color) && second.wire_color != dialog.wireColor);
    else
        QCOMPARE(second.wire_color, dialog.wireColor);
    if (faceRolled || wireRolled) {
        // A roll is made against the other colour as it ends up.
        const double contrast = contrastRatio(QColor(second.face_color), QColor(second.wire_color));
        QVERIFY2(contrast >= kMinContrast && contrast <= kMaxContrast,
                 qPrintable(QString::number(contrast)));
    }
}

void TestFacePresets::kaleidoscopeSeedsDiffer()
{
    const FacePreset &kaleidoscope = preset(QStringLiteral("Kaleidoscope"));
    QSet<QString> references;
    ClockSettings settings;
    PresetDialogState dialog;
    // Each apply is fed back as the shown face with both colours marked as rolled, and twenty
    // applies must give twenty distinct references.
    for (int i = 0; i < 20; ++i) {
        settings = applyPreset(settings, kaleidoscope, dialog);
        dialog.shownFace = settings.face_svg;
        dialog.faceColor = settings.face_color;
        dialog.wireColor = settings.wire_color;
        dialog.faceColorRolled = dialog.wireColorRolled = true;
        references.insert(settings.face_svg);
    }
    QCOMPARE(references.size(), 20);
}

void TestFacePresets::clearGlassUsesDefaultFace()
{
    ClockSettings current;
    current.face_default = false;
    current.face_svg = QStringLiteral("builtin:honeycomb");
    const ClockSettings result =
        applyPreset(current, preset(QStringLiteral("Clear glass")), PresetDialogState());
    // Clear glass sets face_default, so the honeycomb reference is dropped and faceInputs yields
    // an empty reference.
    QVERIFY(result.face_default);
    QCOMPARE(result.face_svg, QString());
    QCOMPARE(faceInputs(result).reference, QString());
}

void TestFacePresets::iconSettings()
{
    ConfigSandbox sandbox;
    const ClockSettings gradient = preset(QStringLiteral("Gradient")).settings;
    // With no icon.cfg present, iconSettings equals the Gradient preset's settings.
    QVERIFY(::iconSettings() == gradient);

    // Other clocks' files do not count.
    QVERIFY(QDir().mkpath(sandbox.configDir()));
    ClockSettings other;
    other.hand_scale = 60;
    // A file at the default config path with a changed hand scale must leave the result unchanged.
    saveClockSettings(other, defaultConfigPath());
    QVERIFY(::iconSettings() == gradient);

    ClockSettings icon;
    icon.face_default = false;
    icon.face_svg = QStringLiteral("builtin:honeycomb");
    icon.hand_scale = 150;
    const QString iconPath = sandbox.configDir() + QStringLiteral("/icon.cfg");
    // Once icon.cfg exists, its contents replace the Gradient fallback.
    saveClockSettings(icon, iconPath);
    QVERIFY(QFileInfo::exists(iconPath));
    // The result is compared with what loadClockSettings reads back from the same file, and then
    // two fields are checked against the saved values.
    QVERIFY(::iconSettings() == loadClockSettings(iconPath));
    QCOMPARE(::iconSettings().hand_scale, 150);
    QCOMPARE(::iconSettings().face_svg, icon.face_svg);
}

// QTEST_MAIN supplies main, and the moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TestFacePresets)
#include "tst_facepresets.moc"

/*
 * Drives the clock settings dialog through SettingsFixture, which loads a clock from a JSON
 * settings file in a sandbox and opens its dialog. Each test changes controls with changeControl
 * and then checks which controls are enabled, what the clock's live settings hold and what the
 * file on disk holds. Clicking a button that opens a file dialog or message box blocks until that
 * window closes, so the handler that answers it is armed with whenFileDialogShows or
 * whenMessageBoxShows before the click. Every test builds its own fixture. The face SVG shared by
 * several tests is written once by initTestCase into a temporary directory that lasts the whole
 * run.
 */
#include "settings/colorroll.h"
#include "settings/colortext.h"
#include "settings/facereference.h"
#include "settingsfixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// A minimal valid SVG face, a grey disc with a black outline; it is written to disk as a face file
// that loads, and it is the accepted content in browse.
const char kFaceSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
                        R"(<circle cx="50" cy="50" r="48" fill="#ccc" stroke="#000"/></svg>)";

// Builds settings file text with size 200 at 100,100 and splices extra JSON members after y, so
// extra must be empty or start with a comma; for example an extra of , "face_spin": 5 gives
// {"size": 200, "x": 100, "y": 100, "face_spin": 5}.
QByteArray clockFile(const QString &extra)
{
    return QString(R"({"size": 200, "x": 100, "y": 100%1})").arg(extra).toUtf8();
}

// Runs `pick` on the face file dialog once it shows.
template<class Pick> void whenFileDialogShows(Pick pick)
{
    // The timer is parented to qApp so it outlives this call and keeps firing inside the modal
    // dialog's event loop, which runs while the button's click is still blocked.
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, pick] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            // Only a visible dialog with the objectName faceFileDialog counts, so a dialog that
            // exists but is not yet shown is passed over until a later tick.
            if (dialog && dialog->isVisible()
                && dialog->objectName() == QLatin1String("faceFileDialog")) {
                // Stopped and scheduled for deletion before pick runs, so a later tick cannot call
                // pick a second time while pick is still busy with this dialog, for instance
                // inside a message box it opens.
                poll->stop();
                poll->deleteLater();
                pick(dialog);
                return;
            }
        }
    });
    // Polls every 10 ms until the dialog appears; nothing stops it if the dialog never shows.
    poll->start(10);
}

// Renders the icon at the 58x58 preset icon size so that two calls can be compared as images to
// tell whether a preset button's picture was redrawn.
QImage iconImage(const QToolButton *button)
{
    return button->icon().pixmap(QSize(58, 58)).toImage();
}

} // namespace

// QtTest driver: each private slot is a test, and a slot named X_data fills the table of rows that
// X runs once per row.
class TestSettingsActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test row, so every test starts with failOnUnexpectedWarnings in force.
    void init() { failOnUnexpectedWarnings(); }

    void enablement_data();
    void enablement();
    void minuteAndSecondButtons();
    void faceSwatchShowsTheOpacity_data();
    void faceSwatchShowsTheOpacity();
    void randomColours();
    void colourPickedByHandIsNoLongerRandom();
    void coloringSwitch_data();
    void coloringSwitch();
    void syncBoxes_data();
    void syncBoxes();
    void syncBoxStartsChecked();
    void marksLinks_data();
    void marksLinks();
    void browse_data();
    void browse();
    void browseStartsInDownloads();
    void deletedFaceFileFallsBack();
    void plainFaceStaysPlain();
    void presetsKeepSizeMotionAndPlace();
    void presetWithBuiltinFace();
    void kaleidoscopeTwice();
    void resetQuestion();
    void reset_data();
    void reset();

private:
    // Lives for the whole run and holds files that several fixtures use, such as dial.svg, and
    // gone.svg which one test deletes.
    QTemporaryDir m_files;
    // Path of the valid face written in initTestCase; the file rows of enablement and
    // presetWithBuiltinFace point face_svg at it.
    QString m_svgPath;
};

// Runs once before any test; if the write fails, QtTest runs no further tests rather than letting
// them load a missing face.
void TestSettingsActions::initTestCase()
{
    m_svgPath = m_files.filePath("dial.svg");
    QVERIFY(writeFile(m_svgPath, kFaceSvg));
}

// Each row sets the colouring (recolor true is Recolor, false is Original), the face kind, the two
// random-colour flags and face_regen (column every), and lists the controls that must be enabled;
// the other controls of the eight checked must be disabled.
void TestSettingsActions::enablement_data()
{
    QTest::addColumn<bool>("recolor");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("faceRandom");
    QTest::addColumn<bool>("wireRandom");
    QTest::addColumn<bool>("every");
    QTest::addColumn<QStringList>("enabled");

    // The four colour controls; they are enabled in every Recolor row and in the Original
    // kaleidoscope row.
    const QStringList colours {"face_color", "wire_color", "face_color_rolled",
                               "wire_color_rolled"};
    // Adds the row's extra controls to the four colour controls.
    auto with = [&](QStringList more) { return colours + more; };
    // Random flags and regeneration all off: only the colour controls are enabled, with no cycle
    // buttons and no regeneration controls.
    QTest::newRow("Recolor, plain face") << true << "default" << false << false << false << colours;
    // With the face random, faceCycle is enabled; with face_regen on and a file face, face_regen
    // and its minutes control are enabled too, but wireCycle stays off.
    QTest::newRow("Recolor, file, face random")
        << true << "file" << true << false << true
        << with({"faceCycle", "face_regen", "face_regen_minutes"});
    // With the wire random, wireCycle is enabled; face_regen is enabled for a built-in face, yet
    // with every false the minutes control stays disabled.
    QTest::newRow("Recolor, built-in, wire random")
        << true << "builtin" << false << true << false << with({"wireCycle", "face_regen"});
    QTest::newRow("Recolor, kaleidoscope")
        << true << "kaleidoscope" << false << false << false << with({"face_regen"});
    // Original colouring on a file face disables all eight controls, even with both random flags
    // and regeneration set.
    QTest::newRow("Original, file") << false << "file" << true << true << true << QStringList();
    QTest::newRow("Original, built-in")
        << false << "builtin" << false << false << false << QStringList();
    QTest::newRow("Original, plain face")
        << false << "default" << true << false << false << QStringList();
    // Original on a kaleidoscope still offers the colours, so with all three flags set all eight
    // controls are enabled.
    QTest::newRow("Original, kaleidoscope")
        << false << "kaleidoscope" << true << true << true
        << with({"faceCycle", "wireCycle", "face_regen", "face_regen_minutes"});
}

void TestSettingsActions::enablement()
{
    QFETCH(bool, recolor);
    QFETCH(QString, face);
    QFETCH(bool, faceRandom);
    QFETCH(bool, wireRandom);
    QFETCH(bool, every);
    QFETCH(QStringList, enabled);

    // An empty reference is the plain face and turns face_default on below; each other face kind
    // gives a non-empty reference and face_default false.
    QString reference;
    if (face == "file")
        reference = m_svgPath;
    else if (face == "builtin")
        reference = "builtin:silver";
    else if (face == "kaleidoscope")
        reference = "builtin:kaleidoscope:99";
    // Multi-argument arg fills %1 to %6 in the order the values are passed.
    const QString extra = QString(R"(, "face_svg": "%1", "face_default": %2, "face_recolor": %3,
            "face_color_rolled": %4, "wire_color_rolled": %5, "face_regen": %6)")
                              .arg(reference, reference.isEmpty() ? "true" : "false",
                                   recolor ? "true" : "false", faceRandom ? "true" : "false",
                                   wireRandom ? "true" : "false", every ? "true" : "false");
    SettingsFixture f(clockFile(extra));
    // All eight controls are checked, not only the expected ones, so a control wrongly enabled
    // fails as surely as one wrongly disabled.
    const QStringList controls {"face_color",        "wire_color",        "face_color_rolled",
                                "wire_color_rolled", "faceCycle",         "wireCycle",
                                "face_regen",        "face_regen_minutes"};
    for (const QString &name : controls) {
        QWidget *control = f.control(name);
        // A missing control fails here with its name instead of crashing on the null pointer in
        // the next check.
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(control->isEnabled() == enabled.contains(name), qPrintable(name));
    }
}

// With minute_same_as_hour checked, the minute button is disabled and shows and follows the hour
// colour while the minute setting keeps its own value; show_second off disables the second colour
// button.
void TestSettingsActions::minuteAndSecondButtons()
{
    SettingsFixture f(clockFile(R"(, "hour_color": "#112233", "minute_color": "#445566")"));
    ColorButton *minute = f.colorButton("minute_color");
    ColorButton *second = f.colorButton("second_color");
    QVERIFY(minute->isEnabled());
    QCOMPARE(colorText(minute->color()), QString("#445566"));

    changeControl(f.box("minute_same_as_hour"), true);
    QVERIFY(!minute->isEnabled());
    QCOMPARE(colorText(minute->color()), QString("#112233")); // shows the hour hand's
    changeControl(f.colorButton("hour_color"), QColor("#778899"));
    QCOMPARE(colorText(minute->color()), QString("#778899"));
    QCOMPARE(f.clock->settings().minute_color, QString("#445566")); // its own is kept

    // Unchecking makes the minute button editable again.
    changeControl(f.box("minute_same_as_hour"), false);
    QVERIFY(minute->isEnabled());
    // It then shows the minute hand's own stored colour, #445566, and not the last hour colour
    // #778899.
    QCOMPARE(colorText(minute->color()), QString("#445566"));

    QVERIFY(second->isEnabled());
    // Turning the second hand off both disables its colour button and reaches the settings.
    changeControl(f.box("show_second"), false);
    QVERIFY(!second->isEnabled());
    QVERIFY(!f.clock->settings().show_second);
}

// Each row gives face colour text and an opacity percent, and the swatch colour expected; the half
// row pins 50 percent to alpha 127.
void TestSettingsActions::faceSwatchShowsTheOpacity_data()
{
    QTest::addColumn<QString>("faceColor");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("opaque") << "#336699" << 100 << QColor(0x33, 0x66, 0x99, 255);
    QTest::newRow("half") << "#336699" << 50 << QColor(0x33, 0x66, 0x99, 127);
    QTest::newRow("clear") << "#336699" << 0 << QColor(0x33, 0x66, 0x99, 0);
    // Colour text that does not parse shows as a white swatch; opacity 100 leaves it opaque.
    QTest::newRow("text that does not parse is white") << "sky" << 100 << QColor(Qt::white);
}

void TestSettingsActions::faceSwatchShowsTheOpacity()
{
    QFETCH(QString, faceColor);
    QFETCH(int, opacity);
    QFETCH(QColor, expected);
    // The face colour is spliced into the file as given, so the text that does not parse reaches
    // the loader as it is.
    SettingsFixture f(clockFile(QString(R"(, "face_color": "%1")").arg(faceColor)));
    changeControl(f.slider("face_opacity"), opacity);
    QCOMPARE(f.colorButton("face_color")->color(), expected);
    QCOMPARE(f.clock->settings().face_color, faceColor); // the text, not the swatch
}

// Turning a random box on rolls a new colour at once and enables its cycle button, each cycle
// click rolls again, and turning the box off keeps the last roll.
void TestSettingsActions::randomColours()
{
    SettingsFixture f(clockFile(R"(, "face_color": "#336699", "wire_color": "#101010")"));
    QCheckBox *faceRandom = f.control<QCheckBox>("face_color_rolled");
    QCheckBox *wireRandom = f.control<QCheckBox>("wire_color_rolled");
    auto *faceCycle = f.control<QPushButton>("faceCycle");
    auto *wireCycle = f.control<QPushButton>("wireCycle");
    // clockFile sets neither random flag, so both cycle buttons start disabled.
    QVERIFY(!faceCycle->isEnabled() && !wireCycle->isEnabled());

    changeControl(faceRandom, true);
    const ClockSettings afterFace = f.clock->settings();
    QVERIFY(afterFace.face_color_rolled);
    // The roll must give a colour other than the file's that still parses; the wire colour is left
    // as it was.
    QVERIFY(afterFace.face_color != "#336699");
    QVERIFY(colorFromText(afterFace.face_color, QColor()).isValid());
    QCOMPARE(afterFace.wire_color, QString("#101010"));
    QVERIFY(faceCycle->isEnabled());

    faceCycle->click();
    // A cycle click rolls again and leaves the random box checked.
    QVERIFY(f.clock->settings().face_color != afterFace.face_color);
    QVERIFY(faceRandom->isChecked());

    changeControl(wireRandom, true);
    const ClockSettings afterWire = f.clock->settings();
    QVERIFY(afterWire.wire_color_rolled);
    QVERIFY(afterWire.wire_color != "#101010");
    // The wire swatch shows the rolled colour, so the button and the settings agree as text.
    QCOMPARE(colorText(f.colorButton("wire_color")->color()), afterWire.wire_color);
    QVERIFY(wireCycle->isEnabled());
    wireCycle->click();
    QVERIFY(f.clock->settings().wire_color != afterWire.wire_color);

    // Off: the colours stay.
    const ClockSettings rolled = f.clock->settings();
    // Turning the boxes off keeps the rolled colours and disables both cycle buttons.
    changeControl(faceRandom, false);
    changeControl(wireRandom, false);
    QCOMPARE(f.clock->settings().face_color, rolled.face_color);
    QCOMPARE(f.clock->settings().wire_color, rolled.wire_color);
    QVERIFY(!f.clock->settings().face_color_rolled);
    QVERIFY(!f.clock->settings().wire_color_rolled);
    QVERIFY(!faceCycle->isEnabled() && !wireCycle->isEnabled());
}

// A colour chosen by hand clears that colour's random flag, both the box and the setting, while
// the chosen colour is stored.
void TestSettingsActions::colourPickedByHandIsNoLongerRandom()
{
    SettingsFixture f(clockFile(R"(, "face_color_rolled": true, "wire_color_rolled": true)"));
    changeControl(f.colorButton("face_color"), QColor("#c0ffee"));
    QVERIFY(!f.box("face_color_rolled")->isChecked());
    QCOMPARE(f.clock->settings().face_color, QString("#c0ffee"));
    QVERIFY(!f.clock->settings().face_color_rolled);
    changeControl(f.colorButton("wire_color"), QColor("#0ff1ce"));
    QVERIFY(!f.box("wire_color_rolled")->isChecked());
    QCOMPARE(f.clock->settings().wire_color, QString("#0ff1ce"));
    QVERIFY(!f.clock->settings().wire_color_rolled);
}

// rolls says whether switching to Original rolls new random colours: it does for the kaleidoscope
// face and does not for a built-in face.
void TestSettingsActions::coloringSwitch_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("rolls");
    QTest::newRow("kaleidoscope") << "builtin:kaleidoscope:5" << true;
    QTest::newRow("built-in") << "builtin:honeycomb" << false;
}

void TestSettingsActions::coloringSwitch()
{
    QFETCH(QString, face);
    QFETCH(bool, rolls);
    SettingsFixture f(clockFile(QString(R"(, "face_svg": "%1", "face_default": false,
        "face_color": "#336699", "wire_color": "#101010")")
                                    .arg(face)));
    auto *coloring = f.control<QComboBox>("face_recolor");
    // Index 0 is Recolor, which the dialog shows when the file has no face_recolor.
    QCOMPARE(coloring->currentIndex(), 0);

    // For the kaleidoscope the switch sets both random flags and rolls both colours; for the
    // built-in face it changes neither.
    changeControl(coloring, 1); // Original
    ClockSettings s = f.clock->settings();
    QVERIFY(!s.face_recolor);
    QCOMPARE(s.face_color_rolled, rolls);
    QCOMPARE(s.wire_color_rolled, rolls);
    // Comparing two bools: the colours must differ from the file's exactly when the row rolls.
    QCOMPARE(s.face_color != "#336699", rolls);
    QCOMPARE(s.wire_color != "#101010", rolls);
    QCOMPARE(f.box("face_color_rolled")->isChecked(), rolls);

    changeControl(coloring, 0); // back to Recolor: no colour changes
    QVERIFY(f.clock->settings().face_recolor);
    QCOMPARE(f.clock->settings().face_color, s.face_color);
    QCOMPARE(f.clock->settings().wire_color, s.wire_color);
}

// Each row names a sync box and its two sliders; checking the box copies the first slider onto the
// second.
void TestSettingsActions::syncBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("face/wire") << "sync_face_wire"
                               << "face_opacity"
                               << "wire_opacity";
    QTest::newRow("hands/marks") << "sync_hands_marks"
                                 << "hand_opacity"
                                 << "mark_opacity";
}

void TestSettingsActions::syncBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The default fixture starts every opacity slider at 100, as the check below shows.
    SettingsFixture f;
    QSlider *a = f.slider(first);
    QSlider *b = f.slider(second);

    changeControl(b, 70); // apart while unchecked
    // Moving one slider leaves the other alone while the box is unchecked.
    QCOMPARE(a->value(), 100);
    changeControl(a, 40);
    QCOMPARE(b->value(), 70);

    changeControl(f.box(box), true); // checking copies the first onto the second
    QCOMPARE(b->value(), 40);
    changeControl(b, 25); // either one moves the other
    QCOMPARE(a->value(), 25);
    changeControl(a, 60);
    QCOMPARE(b->value(), 60);
    // Read through JSON keys so one body serves both rows; the box's object name is also its
    // settings key.
    const QJsonObject s = clockSettingsToJson(f.clock->settings());
    QCOMPARE(s.value(first).toInt(), 60);
    QCOMPARE(s.value(second).toInt(), 60);
    QVERIFY(s.value(box).toBool());
}

// Loading a file with the box already on copies face_opacity onto wire_opacity, so the stored 70
// shows as 40.
void TestSettingsActions::syncBoxStartsChecked()
{
    SettingsFixture f(
        clockFile(R"(, "sync_face_wire": true, "face_opacity": 40, "wire_opacity": 70)"));
    QCOMPARE(f.slider("wire_opacity")->value(), 40);
}

// remembered is the size the slider returns to when its box is checked again: the file's own size
// when above 0, otherwise 100.
void TestSettingsActions::marksLinks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("remembered");
    QTest::newRow("hour marks") << "hourMarksEnabled"
                                << "mark_scale" << 150 << 150;
    QTest::newRow("hour marks off from the start") << "hourMarksEnabled"
                                                   << "mark_scale" << 0 << 100;
    QTest::newRow("minute marks") << "minuteMarksEnabled"
                                  << "minute_mark_scale" << 60 << 60;
    QTest::newRow("minute marks off from the start") << "minuteMarksEnabled"
                                                     << "minute_mark_scale" << 0 << 100;
}

void TestSettingsActions::marksLinks()
{
    QFETCH(QString, box);
    QFETCH(QString, slider);
    QFETCH(int, start);
    QFETCH(int, remembered);
    // Splices the row's slider key and starting size into the file, for example , "mark_scale": 0
    // for an off-from-the-start row.
    SettingsFixture f(clockFile(QString(R"(, "%1": %2)").arg(slider).arg(start)));
    QAbstractButton *enabled = f.box(box);
    QSlider *size = f.slider(slider);
    // The box starts checked only when the file's size is above 0.
    QCOMPARE(enabled->isChecked(), start > 0);

    // Unchecking drives the slider to 0; checking again brings back remembered, for example 0 to
    // 100 in the rows that start off.
    changeControl(enabled, false);
    QCOMPARE(size->value(), 0);
    changeControl(enabled, true);
    QCOMPARE(size->value(), remembered);
    // The remembered size also reaches the clock's settings, not only the slider.
    QCOMPARE(clockSettingsToJson(f.clock->settings()).value(slider).toInt(), remembered);

    // The slider leads the box, and its last size above 0 is remembered.
    changeControl(size, 30);
    // Dragging to 0 unchecks the box and stores 0; checking again restores 30, the last size above
    // 0.
    changeControl(size, 0);
    QVERIFY(!enabled->isChecked());
    QCOMPARE(clockSettingsToJson(f.clock->settings()).value(slider).toInt(), 0);
    changeControl(enabled, true);
    QCOMPARE(size->value(), 30);
}

// accepted rows must end with the file as the face; content that is not SVG is refused even under
// a .svg name, a .txt file is refused too, and an empty file name means the dialog is cancelled.
void TestSettingsActions::browse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("an SVG") << "clock.svg" << QByteArray(kFaceSvg) << true;
    // Content that is not SVG text, written under a .svg name so the check must look at the bytes
    // and not only at the suffix.
    QTest::newRow("not an SVG") << "photo.svg" << QByteArray("\x89PNG\r\n\x1a\n....", 12) << false;
    QTest::newRow("text") << "notes.txt" << QByteArray("just some notes") << false;
    QTest::newRow("cancelled") << QString() << QByteArray() << false;
}

void TestSettingsActions::browse()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    SettingsFixture f(clockFile(R"(, "face_svg": "builtin:honeycomb", "face_default": false)"));
    // The file goes into the fixture's sandbox root, and the same path is what the clock must
    // store when the file is accepted.
    const QString path = f.sandbox.root() + "/" + file;
    // The cancelled row writes no file.
    if (!file.isEmpty())
        QVERIFY(writeFile(path, content));
    auto *edit = f.control<QLineEdit>("face_svg");
    QVERIFY(edit);
    // A built-in face shows its name as the placeholder and leaves the edit's text empty.
    QCOMPARE(edit->placeholderText(), QString("honeycomb"));

    QString refusal;
    // Armed before the click, since the click opens the modal file dialog and only returns after
    // the handler closes it.
    whenFileDialogShows([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QString("Choose a clock face SVG"));
        // The two filters offered, SVG first and then all files, so a non-SVG name can still be
        // chosen.
        QCOMPARE(dialog->nameFilters(), QStringList({"SVG images (*.svg)", "All files (*)"}));
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        if (!accepted) {
            // A refused file raises a message box while the file dialog is accepting, so its
            // handler is armed first; refusal collects both the main and the informative text.
            whenMessageBoxShows([&](QMessageBox *box) {
                refusal = box->text() + "\n" + box->informativeText();
                box->accept();
            });
        }
        dialog->selectFile(path);
        // QFileDialog's accept is not public, so it is called through QDialog; being virtual, the
        // file dialog's own accept still runs.
        static_cast<QDialog *>(dialog)->accept(); // as the Open button does
    });
    f.control<QPushButton>("browse")->click();

    if (accepted) {
        QCOMPARE(f.clock->settings().face_svg, path);
        QVERIFY(!f.clock->settings().face_default);
        QCOMPARE(edit->text(), path);
        QCOMPARE(edit->toolTip(), path);
        // For a file face the display name is the file name alone.
        QCOMPARE(faceDisplayName(f.clock->face()), QString("clock.svg"));
        QCOMPARE(f.dialog->faceSource(), path);
    } else {
        // The clock keeps its face, and when a file was refused the user is told why.
        QCOMPARE(f.clock->settings().face_svg, QString("builtin:honeycomb"));
        // The clock still shows the built-in face and still names it honeycomb.
        QCOMPARE(faceDisplayName(f.clock->face()), QString("honeycomb"));
        // The edit stays empty because the built-in face is still shown only as the placeholder.
        QVERIFY(edit->text().isEmpty());
        if (!file.isEmpty()) {
            QVERIFY2(refusal.contains(file), qPrintable(refusal));
            QVERIFY2(refusal.contains("not an SVG image"), qPrintable(refusal));
            QVERIFY2(refusal.contains("keeps its face"), qPrintable(refusal));
        } else {
            // Cancelling raises no message box, so refusal stays empty.
            QVERIFY(refusal.isEmpty());
        }
    }
}

// The face file dialog opens in the sandbox home's Downloads folder when it exists, and in the
// home folder itself otherwise.
void TestSettingsActions::browseStartsInDownloads()
{
    SettingsFixture f;
    QString seen;
    // Used for both opens; it records the starting directory and rejects so that click returns.
    auto look = [&seen](QFileDialog *dialog) {
        seen = dialog->directory().absolutePath();
        dialog->reject();
    };
    whenFileDialogShows(look);
    f.control<QPushButton>("browse")->click();
    QCOMPARE(seen, QDir(f.sandbox.home()).absolutePath());

    // Made only after the first check, so one fixture shows both cases.
    QDir(f.sandbox.home()).mkpath("Downloads");
    whenFileDialogShows(look);
    f.control<QPushButton>("browse")->click();
    QCOMPARE(seen, QDir(f.sandbox.home() + "/Downloads").absolutePath());
}

// A face file deleted while the dialog is open: after a preset and then Reset with Undo, the clock
// warns, shows the built-in face and stays visible, yet keeps the path in its settings.
void TestSettingsActions::deletedFaceFileFallsBack()
{
    const QString path = m_files.filePath("gone.svg");
    QVERIFY(writeFile(path, kFaceSvg));
    SettingsFixture f(clockFile(QString(R"(, "face_svg": "%1", "face_default": false)").arg(path)));
    auto *edit = f.control<QLineEdit>("face_svg");
    QCOMPARE(edit->text(), path); // the chosen image
    // Removed only after loading, so the first load succeeded and the failure appears when the
    // file is loaded again.
    QVERIFY(QFile::remove(path));

    // Away to a preset and back: the file is loaded again and is gone.
    f.control<QToolButton>("preset Classic")->click();
    // The Classic preset shows the built-in face.
    QCOMPARE(faceDisplayName(f.clock->face()), QString("built-in"));
    // The load warning is declared expected, so the test accepts it instead of failing on it.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("WARNING: could not load face " + path));
    // Answers the Reset question with Ok, keeping the default Undo choice.
    whenMessageBoxShows([](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
    f.control<QPushButton>("reset")->click(); // "Undo my changes"
    QCOMPARE(f.clock->settings().face_svg, path); // the setting itself is kept
    QCOMPARE(faceDisplayName(f.clock->face()), QString("built-in"));
    QCOMPARE(edit->placeholderText(), QString("built-in"));
    QVERIFY(f.clock->isVisible());
}

void TestSettingsActions::plainFaceStaysPlain()
{
    // A file may name a face it does not show; changing something else keeps it so.
    SettingsFixture f(clockFile(R"(, "face_svg": "builtin:silver", "face_default": true)"));
    // face_default true wins over the reference: the edit is empty and the placeholder says
    // built-in although face_svg names silver.
    QVERIFY(f.control<QLineEdit>("face_svg")->text().isEmpty());
    QCOMPARE(f.control<QLineEdit>("face_svg")->placeholderText(), QString("built-in"));
    QVERIFY(f.dialog->faceSource().isEmpty());
    changeControl(f.slider("hand_scale"), 120);
    // Changing another control rewrites neither face_default nor the stale reference.
    QVERIFY(f.clock->settings().face_default);
    QCOMPARE(f.clock->settings().face_svg, QString("builtin:silver"));
    QCOMPARE(faceDisplayName(f.clock->face()), QString("built-in"));
}

// A preset replaces the look but keeps size, smooth sweep, reversal, spin, regeneration minutes
// and position; hour colour, hand scale, pivot and face come from the preset.
void TestSettingsActions::presetsKeepSizeMotionAndPlace()
{
    SettingsFixture f(clockFile(R"(, "size": 300, "smooth_sweep": true, "reverse_time": true,
        "face_spin": -20, "hour_color": "#123456", "hand_scale": 150, "center": [0.2, 0.3],
        "face_regen_minutes": 7)"));
    // Snapshot of the loaded settings so size and position can be compared after the preset.
    const ClockSettings before = f.clock->settings();
    f.control<QToolButton>("preset Classic")->click();
    const ClockSettings s = f.clock->settings();
    QCOMPARE(s.size, before.size);
    QCOMPARE(s.smooth_sweep, true);
    QCOMPARE(s.reverse_time, true);
    QCOMPARE(s.face_spin, -20);
    QCOMPARE(s.face_regen_minutes, 7);
    QCOMPARE(s.x, before.x);
    QCOMPARE(s.y, before.y);
    QCOMPARE(s.hour_color, QString(kDefaultHourColor));
    QCOMPARE(s.hand_scale, 100);
    QVERIFY(!s.center); // the preset's pivot
    QVERIFY(s.face_default);
    QCOMPARE(loadClockSettings(f.path).hand_scale, 150); // a preset is a preview too
}

// A preset with its own built-in face clears the file path from the edit, shows the face's name as
// the placeholder and stores its built-in reference.
void TestSettingsActions::presetWithBuiltinFace()
{
    SettingsFixture f(
        clockFile(QString(R"(, "face_svg": "%1", "face_default": false)").arg(m_svgPath)));
    auto *edit = f.control<QLineEdit>("face_svg");
    QCOMPARE(edit->text(), m_svgPath);
    f.control<QToolButton>("preset Silver")->click();
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(edit->placeholderText(), QString("silver dial"));
    QCOMPARE(f.clock->settings().face_svg, QString("builtin:silver"));
}

// Each click on the Kaleidoscope preset draws a new pattern and redraws the preset's icon; whether
// its colours are rolled follows the two random boxes.
void TestSettingsActions::kaleidoscopeTwice()
{
    SettingsFixture f;
    auto *button = f.control<QToolButton>("preset Kaleidoscope");
    // Captured before the first click so a redrawn icon can be told apart.
    const QImage firstPicture = iconImage(button);

    button->click();
    const ClockSettings first = f.clock->settings();
    // isKaleidoscopeReference is checked instead of a fixed text because each click makes a new
    // reference.
    QVERIFY(isKaleidoscopeReference(first.face_svg));
    QVERIFY(first.face_color != "#3aa0d8"); // rolled: the preset's flags are set
    QVERIFY(first.face_color_rolled && first.wire_color_rolled);
    const QImage secondPicture = iconImage(button);
    // The icon is redrawn after the click, so the button's picture changes.
    QVERIFY(secondPicture != firstPicture);

    // Colours chosen, not random: a new pattern in the same colours.
    changeControl(f.box("face_color_rolled"), false);
    // With both boxes off, the next click keeps both colours but makes a new pattern, so the
    // reference changes.
    changeControl(f.box("wire_color_rolled"), false);
    button->click();
    const ClockSettings second = f.clock->settings();
    QVERIFY(isKaleidoscopeReference(second.face_svg));
    QVERIFY(second.face_svg != first.face_svg);
    QCOMPARE(second.face_color, first.face_color);
    QCOMPARE(second.wire_color, first.wire_color);
    QVERIFY(iconImage(button) != secondPicture);

    // The face random again: rolled anew, the wire kept.
    changeControl(f.box("face_color_rolled"), true);
    // Only the face box is on again, so the next click rolls only the face colour and keeps the
    // wire.
    const QString wire = f.clock->settings().wire_color;
    const QString face = f.clock->settings().face_color;
    button->click();
    QVERIFY(f.clock->settings().face_color != face);
    QCOMPARE(f.clock->settings().wire_color, wire);
}

// Checks the Reset question box: its title, text, icon and buttons, its two radio choices with
// Undo preselected, and their place between the text and the buttons; then it cancels.
void TestSettingsActions::resetQuestion()
{
    SettingsFixture f;
    bool checked = false;
    whenMessageBoxShows([&](QMessageBox *box) {
        // The checks run in an inner lambda because a failing QCOMPARE or QVERIFY returns from the
        // function it is in; the Cancel click below then still runs and closes the box, and
        // checked is set only when every check passed.
        [&] {
            QCOMPARE(box->windowTitle(), QString("horalo"));
            QCOMPARE(box->text(), QString("Reset this clock?"));
            QCOMPARE(box->icon(), QMessageBox::Question);
            // Cancel is the default button, so Enter alone resets nothing.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
            QVERIFY(box->button(QMessageBox::Ok));
            auto *undo = box->findChild<QRadioButton *>("undoChanges");
            auto *defaults = box->findChild<QRadioButton *>("restoreDefaults");
            QVERIFY(undo && defaults);
            QCOMPARE(undo->text(), QString("Undo my changes"));
            QCOMPARE(defaults->text(), QString("Restore the defaults"));
            QVERIFY(undo->isChecked());
            QVERIFY(!defaults->isChecked());
            // The two choices under the text, the buttons last.
            auto *buttons = box->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            // Measured against the box's text label, found by that object name, to show the
            // choices sit below the text.
            QVERIFY(undo->geometry().top()
                    > box->findChild<QLabel *>("qt_msgbox_label")->geometry().top());
            // The lower choice ends above the button row.
            QVERIFY(defaults->geometry().bottom() < buttons->geometry().top());
            checked = true;
        }();
        box->button(QMessageBox::Cancel)->click();
    });
    f.control<QPushButton>("reset")->click();
    QVERIFY(checked);
}

// The three ways out of the Reset question.
void TestSettingsActions::reset_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Undo my changes") << "undo";
    QTest::newRow("Restore the defaults") << "defaults";
}

void TestSettingsActions::reset()
{
    QFETCH(QString, choice);
    SettingsFixture f(clockFile(R"(, "hour_color": "#123456", "smooth_sweep": true,
        "face_regen_minutes": 9)"));
    // Snapshot at load, before any change; Undo must return to it.
    const ClockSettings snapshot = f.clock->settings();
    // The clock's own defaults; Restore must match them apart from placement.
    const ClockSettings defaults = f.clock->defaultsRecord();
    // The file's bytes before any change, to show that Cancel and Undo write nothing.
    const QByteArray bytes = readFile(f.path);

    // Two changes made in the dialog, so every choice has something to undo.
    changeControl(f.slider("hand_scale"), 60);
    changeControl(f.box("smooth_sweep"), false);
    const ClockSettings changed = f.clock->settings();

    whenMessageBoxShows([&](QMessageBox *box) {
        if (choice == "cancel") {
            box->button(QMessageBox::Cancel)->click();
            return;
        }
        // Defaults is chosen with its radio button before Ok; otherwise Ok keeps the preselected
        // Undo.
        if (choice == "defaults")
            box->findChild<QRadioButton *>("restoreDefaults")->click();
        box->button(QMessageBox::Ok)->click();
    });
    f.control<QPushButton>("reset")->click();

    if (choice == "cancel")
        QCOMPARE(f.clock->settings(), changed);
    else if (choice == "undo")
        QCOMPARE(f.clock->settings(), snapshot);
    else
        QCOMPARE(f.clock->settings(), withPlacementOf(defaults, f.clock->settings()));
    // Whatever the choice, the controls must show exactly what the clock now holds.
    QCOMPARE(f.dialog->settingsFromControls(), f.clock->settings());
    if (choice == "defaults") {
        // Restoring keeps face_regen_minutes from the file while the hour colour returns to the
        // default.
        QCOMPARE(f.clock->settings().face_regen_minutes, 9);
        QCOMPARE(f.clock->settings().hour_color, QString(kDefaultHourColor));
    }
    // Neither choice writes the file; the dialog's Cancel still puts it back.
    if (choice != "defaults") // (a new size is remembered for the display, a delayed save)
        QCOMPARE(readFile(f.path), bytes);
    // The dialog deletes itself once closed, so a guarded pointer tells when it is gone.
    QPointer<SettingsDialog> dialog = f.dialog;
    f.control<QPushButton>("cancel")->click();
    QTRY_VERIFY(!dialog);
    // Waits 700 ms for any delayed save, then checks that the dialog's Cancel put the loaded
    // snapshot back on disk in every row.
    QTest::qWait(700);
    QCOMPARE(loadClockSettings(f.path), snapshot);
}

QTEST_MAIN(TestSettingsActions)
#include "tst_settingsactions.moc"

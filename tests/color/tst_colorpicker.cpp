/*
 * Drives a colour chooser dialog through simulated typing, clicks, drags and key presses, then
 * checks that the dialog's colour and HSV triple agree with what every control shows. Each test
 * builds a Picker, which owns the dialog and its PickerControls, shows the dialog and waits for it
 * to be exposed; the test then verifies ready() before touching any control. QSignalSpy counts
 * show both that an action changed the colour and that updating the other controls from the dialog
 * emits none of their own signals. Data-driven tests pair a *_data slot, which fills the columns,
 * with a test slot that reads each row through QFETCH. Colours are compared as colorText strings,
 * and screen positions come from the fixture's wheelPoint, sliderPoint, swatchCenter and
 * swatchRect.
 */
#include "colorfixture.h"
#include "testing.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>

namespace {

// Default start colour. When an input is refused, rows expect the colour to still be kStart. The
// swatch key row "first arrow without a match" relies on it matching no swatch.
const QColor kStart(0x33, 0x66, 0x99);

// A shown colour chooser and its controls.
struct Picker
{
    // Members are initialised in declaration order, so dialog is built before controls receives
    // its address; swapping the two field declarations would hand controls an unconstructed
    // dialog. The exposure result is stored rather than asserted, and each test checks it through
    // ready().
    explicit Picker(const QColor &initial = kStart)
        : dialog(initial)
        , controls(&dialog)
    {
        dialog.show();
        exposed = QTest::qWaitForWindowExposed(&dialog);
    }

    // Every test verifies this before using a control, so a picker that never appeared or has
    // incomplete controls stops the test at one QVERIFY.
    bool ready() const { return exposed && controls.complete(); }

    ColorPickerDialog dialog;
    PickerControls controls;
    // Stays false until the constructor body has shown the dialog and waited for it.
    bool exposed = false;
};

// Selecting everything first makes the typed text replace the field instead of being inserted into
// it. keyClicks sends one event per character, so the field's own input rules apply key by key;
// that is why "#12g456" ends up as "#12456".
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A QKeySequence holds up to four key combinations, and each one becomes a single keyClick with
// its modifiers. "Right, Right" is two presses; "Ctrl+End" is one.
void pressKeys(QWidget *widget, const QKeySequence &keys)
{
    for (int i = 0; i < keys.count(); ++i)
        QTest::keyClick(widget, keys[i].key(), keys[i].keyboardModifiers());
}

// Compares red, green and blue separately and ignores alpha. The default tolerance of 3 allows for
// antialiased pixels. A tolerance of 0 demands an exact match, and a negated call with 40 asserts
// that a pixel is clearly a different colour.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Each private slot is a test function; a slot ending in _data supplies the rows for the slot of
// the same name without it.
class TestColorPicker : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row, so this runs once per row.
    void init() { failOnUnexpectedWarnings(); }

    void startState_data();
    void startState();
    void layoutShowsEverything();
    void hexField_data();
    void hexField();
    void hexFieldSnapsBackWhenLeft();
    void spinBoxes_data();
    void spinBoxes();
    void wheelPicks_data();
    void wheelPicks();
    void wheelDrag();
    void sliders_data();
    void sliders();
    void darkColoursKeepTheWheelReadable();
    void wheelImageIsCached();
    void swatchClicks_data();
    void swatchClicks();
    void swatchKeys_data();
    void swatchKeys();
    void swatchEnterPicksTheFocusCell_data();
    void swatchEnterPicksTheFocusCell();
    void swatchEnterWithoutFocusIsLeftToTheDialog();
    void swatchHover();
    void swatchRings();
    void revert_data();
    void revert();
    void greysAndBlackKeepTheHue_data();
    void greysAndBlackKeepTheHue();
};

// An invalid QColor must start as black, alpha is dropped, and a colour given in HSV is expected
// back as its RGB conversion.
void TestColorPicker::startState_data()
{
    QTest::addColumn<QColor>("initial");
    QTest::addColumn<QColor>("current");

    QTest::newRow("a colour") << kStart << kStart;
    QTest::newRow("no colour gives black") << QColor() << QColor(Qt::black);
    QTest::newRow("translucent starts opaque") << QColor(10, 20, 30, 40) << QColor(10, 20, 30);
    QTest::newRow("hsv colour") << QColor::fromHsv(300, 100, 50)
                                << QColor::fromHsv(300, 100, 50).toRgb();
}

// Start and current colour must coincide at construction. Every view — the hex text, the spin
// boxes, both halves of the preview and the swatch grid — must show the same colour.
void TestColorPicker::startState()
{
    QFETCH(QColor, initial);
    QFETCH(QColor, current);

    Picker picker(initial);
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(current));
    QCOMPARE(colorText(picker.dialog.startColor()), colorText(current));
    QCOMPARE(c.html->text(), current.name());
    QCOMPARE(colorText(c.shownRgb()), colorText(current));
    QCOMPARE(colorText(c.preview->startColor()), colorText(current));
    QCOMPARE(colorText(c.preview->newColor()), colorText(current));
    QCOMPARE(colorText(c.swatches->color()), colorText(current));
    // Each slider carries the whole HSV triple, not only its own channel, so all three parts are
    // checked against the dialog.
    for (const auto *slider : {c.saturation, c.brightness}) {
        QCOMPARE(slider->hue(), picker.dialog.hue());
        QCOMPARE(slider->saturation(), picker.dialog.saturation());
        QCOMPARE(slider->value(), picker.dialog.value());
    }
    QCOMPARE(c.wheel->hue(), picker.dialog.hue());
    QCOMPARE(c.wheel->saturation(), picker.dialog.saturation());
    // The wheel's value is checked against the colour's own value, while hue and saturation come
    // from the dialog.
    QCOMPARE(c.wheel->value(), current.value());
}

// Pins the fixed control sizes and the tooltip texts, then checks that nothing is clipped by the
// dialog's edges.
void TestColorPicker::layoutShowsEverything()
{
    Picker picker;
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    QCOMPARE(c.swatches->size(), QSize(266, 266));
    QVERIFY(std::min(c.wheel->width(), c.wheel->height()) >= 200);
    QCOMPARE(c.saturation->height(), 26);
    QCOMPARE(c.brightness->height(), 26);
    QCOMPARE(c.html->width(), 90);
    QCOMPARE(c.html->maxLength(), 7);
    QCOMPARE(c.red->width(), 58);
    QCOMPARE(c.red->toolTip(), QStringLiteral("Red"));
    QCOMPARE(c.green->toolTip(), QStringLiteral("Green"));
    QCOMPARE(c.blue->toolTip(), QStringLiteral("Blue"));
    QCOMPARE(c.saturation->toolTip(),
             QStringLiteral("Saturation — the wheel's centre-to-rim axis"));
    QCOMPARE(c.brightness->toolTip(), QStringLiteral("Brightness"));
    QCOMPARE(c.preview->toolTip(),
             QStringLiteral("Left half: the colour you started with — click it to go back"));
    // Every control lies wholly inside the dialog.
    const QRect inside = picker.dialog.rect();
    for (const QWidget *widget :
         std::initializer_list<const QWidget *> {c.wheel, c.saturation, c.brightness, c.swatches,
                                                 c.html, c.red, c.green, c.blue, c.preview}) {
        // mapTo gives the widget's origin in dialog coordinates; together with its size this is
        // its rectangle in the dialog's frame. contains() requires the whole rectangle to lie
        // inside, and objectName identifies the widget on failure.
        const QRect area(widget->mapTo(&picker.dialog, QPoint(0, 0)), widget->size());
        QVERIFY2(inside.contains(area), qPrintable(widget->objectName()));
    }
    // findChild returns the first matching button box, or null, which fails the next line.
    const auto *buttons = picker.dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QVERIFY(buttons->button(QDialogButtonBox::Ok));
    QVERIFY(buttons->button(QDialogButtonBox::Cancel));
}

// Columns: the text typed, the text the field holds afterwards, the resulting colour, and how many
// currentColorChanged signals were emitted. Only six hex digits, with or without "#", change the
// colour. Three- and four-digit forms leave kStart in place and emit nothing.
void TestColorPicker::hexField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("emitted");

    QTest::newRow("with #") << "#1a2b3c"
                            << "#1a2b3c" << QColor(0x1a, 0x2b, 0x3c) << 1;
    QTest::newRow("without #") << "1A2B3C"
                               << "1A2B3C" << QColor(0x1a, 0x2b, 0x3c) << 1;
    QTest::newRow("short form") << "#abc"
                                << "#abc" << kStart << 0;
    QTest::newRow("four digits") << "abcd"
                                 << "abcd" << kStart << 0;
    // The field refuses the "g"; five digits are left.
    QTest::newRow("invalid digit") << "#12g456"
                                   << "#12456" << kStart << 0;
    // The field shows "#abcdef", so the second "#" was refused and the six digits after it still
    // apply.
    QTest::newRow("two #") << "##abcdef"
                           << "#abcdef" << QColor(0xab, 0xcd, 0xef) << 1;
    // The field holds seven characters; the eighth is dropped.
    QTest::newRow("one digit too many") << "#0000ff1"
                                        << "#0000ff" << QColor(0, 0, 255) << 1;
}

// Typing sends one key per character, yet emitted is at most 1. Partial text never changes the
// colour; only the keystroke that completes six valid digits does.
void TestColorPicker::hexField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QColor, color);
    QFETCH(int, emitted);

    Picker picker;
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);

    typeInto(c.html, typed);
    QCOMPARE(changed.count(), emitted);
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(color));
    QCOMPARE(colorText(c.shownRgb()), colorText(color));
    QCOMPARE(colorText(c.preview->newColor()), colorText(color));
    QCOMPARE(c.wheel->hue(), color.hsvHue());
    QCOMPARE(c.wheel->saturation(), color.hsvSaturation());
    QCOMPARE(c.wheel->value(), color.value());
    // The field keeps what was typed while it is being edited.
    QCOMPARE(c.html->text(), shown);
}

// Leaving the field puts it back in canonical form: incomplete text reverts to the current
// colour's name, and valid text is rewritten as lowercase "#rrggbb".
void TestColorPicker::hexFieldSnapsBackWhenLeft()
{
    Picker picker;
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    // setFocus on an inactive window only records the focus widget without delivering focus-out,
    // so the window is activated and waited for; without this the field would never see itself
    // being left.
    picker.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&picker.dialog));

    c.html->setFocus();
    // "#12" is refused as a colour, so on leaving, the field shows kStart.name() again.
    typeInto(c.html, QStringLiteral("#12"));
    QCOMPARE(c.html->text(), QStringLiteral("#12"));
    c.red->setFocus();
    QCOMPARE(c.html->text(), kStart.name());

    c.html->setFocus();
    typeInto(c.html, QStringLiteral("ABCDEF"));
    QCOMPARE(c.html->text(), QStringLiteral("ABCDEF"));
    c.green->setFocus();
    QCOMPARE(c.html->text(), QStringLiteral("#abcdef"));
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(QColor(0xab, 0xcd, 0xef)));
}

// channel indexes {red, green, blue}. color is kStart (0x33, 0x66, 0x99) with that one channel
// replaced by value.
void TestColorPicker::spinBoxes_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");

    QTest::newRow("red") << 0 << 200 << QColor(200, 0x66, 0x99);
    QTest::newRow("green") << 1 << 0 << QColor(0x33, 0, 0x99);
    QTest::newRow("blue") << 2 << 255 << QColor(0x33, 0x66, 255);
}

// Spies on every control's outward signal to prove that a spin box edit reaches the dialog once
// and is not echoed back as a change from another control.
void TestColorPicker::spinBoxes()
{
    QFETCH(int, channel);
    QFETCH(int, value);
    QFETCH(QColor, color);

    Picker picker;
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    QSpinBox *const boxes[] = {c.red, c.green, c.blue};
    QSpinBox *changedBox = boxes[channel];

    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);
    QSignalSpy redChanged(c.red, &QSpinBox::valueChanged);
    QSignalSpy greenChanged(c.green, &QSpinBox::valueChanged);
    QSignalSpy blueChanged(c.blue, &QSpinBox::valueChanged);
    QSignalSpy wheelChanged(c.wheel, &ColorWheel::hsvChanged);
    QSignalSpy saturationChanged(c.saturation, &ChannelSlider::hsvChanged);
    QSignalSpy brightnessChanged(c.brightness, &ChannelSlider::hsvChanged);
    QSignalSpy swatchPicked(c.swatches, &SwatchGrid::colorPicked);
    QSignalSpy htmlEdited(c.html, &QLineEdit::textEdited);

    // selectAll makes the digits replace the old value. Tab commits the entry and moves focus
    // away.
    changedBox->selectAll();
    changedBox->setFocus();
    QTest::keyClicks(changedBox, QString::number(value));
    QTest::keyClick(changedBox, Qt::Key_Tab);

    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(color));
    QCOMPARE(colorText(c.shownRgb()), colorText(color));
    QCOMPARE(c.html->text(), color.name());
    QCOMPARE(c.wheel->hue(), color.hsvHue());
    QCOMPARE(c.brightness->value(), color.value());
    // Only the box that was typed into changed; the other two were not written.
    QSignalSpy *const boxSpies[] = {&redChanged, &greenChanged, &blueChanged};
    for (int i = 0; i < 3; ++i) {
        if (i != channel)
            QCOMPARE(boxSpies[i]->count(), 0);
    }
    // Each keystroke that changes the box is one change, and nothing echoes back.
    QCOMPARE(changed.count(), boxSpies[channel]->count());
    QVERIFY(changed.count() >= 1);
    // The dialog updates the wheel, sliders, swatches and hex field without any of them emitting
    // their own change or pick signals; a nonzero count here would mean a feedback path.
    QCOMPARE(wheelChanged.count(), 0);
    QCOMPARE(saturationChanged.count(), 0);
    QCOMPARE(brightnessChanged.count(), 0);
    QCOMPARE(swatchPicked.count(), 0);
    QCOMPARE(htmlEdited.count(), 0);
}

// Rows name the points at angles 0, 90, 180 and 270 as right, top, left and bottom. fraction is
// the distance from the centre as a share of the radius. The centre picks hue 0 and saturation 0,
// the rim picks saturation 255, and at 1.2 saturation still comes out 255, so distance beyond the
// rim is clamped.
void TestColorPicker::wheelPicks_data()
{
    QTest::addColumn<int>("hue");
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<int>("pickedHue");
    QTest::addColumn<int>("pickedSaturation");

    QTest::newRow("centre") << 0 << qreal(0) << 0 << 0;
    QTest::newRow("rim right") << 0 << qreal(1) << 0 << 255;
    QTest::newRow("rim top") << 90 << qreal(1) << 90 << 255;
    QTest::newRow("rim left") << 180 << qreal(1) << 180 << 255;
    QTest::newRow("rim bottom") << 270 << qreal(1) << 270 << 255;
    QTest::newRow("beyond the rim") << 180 << qreal(1.2) << 180 << 255;
}

// Value is taken from kStart (0x99, i.e. 153) and must not change, since a wheel click sets only
// hue and saturation.
void TestColorPicker::wheelPicks()
{
    QFETCH(int, hue);
    QFETCH(qreal, fraction);
    QFETCH(int, pickedHue);
    QFETCH(int, pickedSaturation);

    Picker picker;
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    const int value = kStart.value();
    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);
    QSignalSpy wheelChanged(c.wheel, &ColorWheel::hsvChanged);

    // The wheel's centre may fall between pixels; a click lands on a whole pixel,
    // at most one degree and one step of saturation away.
    const QPoint point = wheelPoint(c.wheel, hue, fraction);
    QTest::mouseClick(c.wheel, Qt::LeftButton, Qt::NoModifier, point);

    QCOMPARE(wheelChanged.count(), 1);
    QCOMPARE(changed.count(), 1);
    const int shownHue = c.wheel->hue();
    const int shownSaturation = c.wheel->saturation();
    // Hue error is measured around the circle. A shown 359 against an expected 0 gives min(359, 1)
    // = 1, which passes.
    const int hueError =
        std::min(std::abs(shownHue - pickedHue), 360 - std::abs(shownHue - pickedHue));
    QVERIFY2(hueError <= 1, qPrintable(QString::number(shownHue)));
    QVERIFY2(std::abs(shownSaturation - pickedSaturation) <= 1,
             qPrintable(QString::number(shownSaturation)));
    // hsvChanged carries hue, saturation and value as its first three arguments, and they must
    // match what the wheel now reports.
    QCOMPARE(wheelChanged.first().at(0).toInt(), shownHue);
    QCOMPARE(wheelChanged.first().at(1).toInt(), shownSaturation);
    QCOMPARE(wheelChanged.first().at(2).toInt(), value);
    QCOMPARE(picker.dialog.hue(), shownHue);
    QCOMPARE(picker.dialog.saturation(), shownSaturation);
    QCOMPARE(picker.dialog.value(), value);
    const QColor expected = QColor::fromHsv(shownHue, shownSaturation, value);
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(expected));
    QCOMPARE(colorText(c.shownRgb()), colorText(expected));
    QCOMPARE(c.html->text(), expected.name());
    QCOMPARE(c.saturation->hue(), shownHue);
    QCOMPARE(c.saturation->saturation(), shownSaturation);
    QCOMPARE(c.brightness->saturation(), shownSaturation);

    // Other buttons pick nothing.
    QTest::mouseClick(c.wheel, Qt::RightButton, Qt::NoModifier, wheelPoint(c.wheel, 45, 0.5));
    QCOMPARE(changed.count(), 1);
}

// A press and two moves with the left button held give three colour changes; the release at the
// last move's point adds none. A later move with no button held changes nothing.
void TestColorPicker::wheelDrag()
{
    Picker picker;
    QVERIFY(picker.ready());
    ColorWheel *wheel = picker.controls.wheel;
    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);

    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, wheelPoint(wheel, 0, 1));
    sendMouseMove(wheel, wheelPoint(wheel, 45, 1), Qt::LeftButton);
    sendMouseMove(wheel, wheelPoint(wheel, 90, 1), Qt::LeftButton);
    QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, wheelPoint(wheel, 90, 1));
    QCOMPARE(changed.count(), 3);
    const int hue = picker.dialog.hue();
    QVERIFY(std::abs(hue - 90) <= 1);

    // Moving without the button picks nothing.
    sendMouseMove(wheel, wheelPoint(wheel, 180, 1), Qt::NoButton);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(picker.dialog.hue(), hue);
}

// brightness selects which slider is clicked, and position is the channel value aimed at through
// sliderPoint. Each row moves one channel and keeps the other from the start triple.
void TestColorPicker::sliders_data()
{
    QTest::addColumn<bool>("brightness");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("value");

    // Starting from hue 200, saturation 180, value 200.
    QTest::newRow("saturation to the centre") << false << 0 << 0 << 200;
    QTest::newRow("saturation to the rim") << false << 255 << 255 << 200;
    QTest::newRow("saturation half") << false << 128 << 128 << 200;
    QTest::newRow("brightness to black") << true << 0 << 180 << 0;
    QTest::newRow("brightness full") << true << 255 << 180 << 255;
}

// After the click, the other slider and the wheel must carry the new triple, and the clicked
// slider's channelValue must equal the channel it controls.
void TestColorPicker::sliders()
{
    QFETCH(bool, brightness);
    QFETCH(int, position);
    QFETCH(int, saturation);
    QFETCH(int, value);

    Picker picker(QColor::fromHsv(200, 180, 200));
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    ChannelSlider *slider = brightness ? c.brightness : c.saturation;
    ChannelSlider *other = brightness ? c.saturation : c.brightness;
    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);

    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, sliderPoint(slider, position));

    QCOMPARE(changed.count(), 1);
    QCOMPARE(picker.dialog.hue(), 200);
    QCOMPARE(picker.dialog.saturation(), saturation);
    QCOMPARE(picker.dialog.value(), value);
    const QColor expected = QColor::fromHsv(200, saturation, value);
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(expected));
    QCOMPARE(colorText(c.shownRgb()), colorText(expected));
    QCOMPARE(slider->channelValue(), brightness ? value : saturation);
    QCOMPARE(other->saturation(), saturation);
    QCOMPARE(other->value(), value);
    QCOMPARE(c.wheel->hue(), 200);
    QCOMPARE(c.wheel->saturation(), saturation);
    QCOMPARE(c.wheel->value(), value);
}

// Black still shows its hue and saturation on a wheel drawn no darker than 140.
void TestColorPicker::darkColoursKeepTheWheelReadable()
{
    // Start from a saturated colour so that hue and saturation would be lost if black were stored
    // only as RGB.
    Picker picker(QColor::fromHsv(200, 180, 200));
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;

    // x 0 is the slider's left end, i.e. brightness 0. y 13 is halfway down a slider that the
    // layout test pins at 26 pixels high.
    QTest::mouseClick(c.brightness, Qt::LeftButton, Qt::NoModifier, QPoint(0, 13));
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(QColor(Qt::black)));
    QCOMPARE(c.wheel->hue(), 200);
    QCOMPARE(c.wheel->saturation(), 180);
    QCOMPARE(c.wheel->value(), 0);
    // grab() forces a paint, which fills the wheel's cached image before it is read.
    c.wheel->grab();
    const QImage image = c.wheel->cachedImage();
    QVERIFY(!image.isNull());
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            brightest = std::max(brightest, image.pixelColor(x, y).value());
    }
    // The brightest pixel is exactly 140, not 0. The wheel is drawn at a floor brightness, so hue
    // and saturation stay visible while the colour is black.
    QCOMPARE(brightest, 140);

    // Back up, the colour has the hue and saturation it had.
    QTest::mouseClick(c.brightness, Qt::LeftButton, Qt::NoModifier,
                      QPoint(c.brightness->width(), 13));
    // Clicking at the right end sets brightness 255, and the kept hue 200 and saturation 180 come
    // back: fromHsv(200, 180, 255).
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(QColor::fromHsv(200, 180, 255)));
}

// An unparented wheel is enough here. The cached image's cacheKey identifies the QImage, so an
// equal key means the picture was reused rather than redrawn.
void TestColorPicker::wheelImageIsCached()
{
    ColorWheel wheel;
    wheel.resize(200, 200);
    wheel.setHsv(10, 20, 255);
    wheel.grab();
    const qint64 bright = wheel.cachedImage().cacheKey();
    QCOMPARE(wheel.cachedImage().size(), QSize(200, 200));

    // Changing only hue and saturation reuses the same image.
    wheel.setHsv(100, 200, 255);
    wheel.grab();
    QCOMPARE(wheel.cachedImage().cacheKey(), bright);

    // Values 100 and 140 share one image, because both are drawn at the 140 floor; 141 is drawn
    // differently.
    wheel.setHsv(10, 20, 100);
    wheel.grab();
    const qint64 dim = wheel.cachedImage().cacheKey();
    QVERIFY(dim != bright);
    // Every value at or below 140 draws the same wheel.
    wheel.setHsv(10, 20, 140);
    wheel.grab();
    QCOMPARE(wheel.cachedImage().cacheKey(), dim);
    wheel.setHsv(10, 20, 141);
    wheel.grab();
    QVERIFY(wheel.cachedImage().cacheKey() != dim);

    const qint64 before = wheel.cachedImage().cacheKey();
    // Resizing rebuilds the image. At 150×180 it is 150×150, a square on the shorter side.
    wheel.resize(150, 180);
    wheel.grab();
    QVERIFY(wheel.cachedImage().cacheKey() != before);
    QCOMPARE(wheel.cachedImage().size(), QSize(150, 150));
}

// A point just past a swatch's edge falls in the gap between cells and must pick nothing; the cell
// {-1, -1} stands for no cell. A swatch's top-left corner still belongs to that swatch.
void TestColorPicker::swatchClicks_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("centre of a swatch") << swatchCenter(3, 5) << 3 << 5;
    QTest::newRow("corner of a swatch") << swatchRect({6, 2}).topLeft() << 6 << 2;
    QTest::newRow("white") << swatchCenter(0, 8) << 0 << 8;
    QTest::newRow("gap between columns")
        << swatchRect({3, 5}).topRight() + QPoint(2, 5) << -1 << -1;
    QTest::newRow("gap between rows") << swatchRect({3, 5}).bottomLeft() + QPoint(5, 3) << -1 << -1;
    QTest::newRow("gap crossing") << swatchRect({3, 5}).bottomRight() + QPoint(2, 2) << -1 << -1;
}

// A click sets the focus cell to the clicked swatch. A click in a gap leaves it invalid, emits
// nothing and keeps kStart.
void TestColorPicker::swatchClicks()
{
    QFETCH(QPoint, point);
    QFETCH(int, row);
    QFETCH(int, column);

    Picker picker;
    QVERIFY(picker.ready());
    SwatchGrid *grid = picker.controls.swatches;
    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);
    QSignalSpy picked(grid, &SwatchGrid::colorPicked);

    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, point);

    const SwatchCell cell {row, column};
    const int expected = cell.isValid() ? 1 : 0;
    QCOMPARE(picked.count(), expected);
    QCOMPARE(changed.count(), expected);
    QCOMPARE(grid->focusCell(), cell);
    const QColor color = cell.isValid() ? swatchColor(cell) : kStart;
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(color));
    QCOMPARE(colorText(picker.controls.shownRgb()), colorText(color));
    QCOMPARE(colorText(grid->color()), colorText(color));
}

// The grid runs from row 0 to 8 and column 0 to 8, as the Ctrl+End row shows. The first arrow key
// only lands on the swatch matching the current colour, or on {0, 0} when none matches; later
// arrows move and stop at the edges. Worked case: "Up, Up, Left" from {3, 5} lands on {3, 5}, then
// {2, 5}, then {2, 4}.
void TestColorPicker::swatchKeys_data()
{
    QTest::addColumn<QColor>("start");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    const QColor blue = swatchColor({3, 5});
    QTest::newRow("first arrow stops on the selected swatch")
        << blue << QKeySequence("Right") << 3 << 5;
    QTest::newRow("second arrow moves") << blue << QKeySequence("Right, Right") << 3 << 6;
    QTest::newRow("up and left") << blue << QKeySequence("Up, Up, Left") << 2 << 4;
    QTest::newRow("first arrow without a match starts at the first")
        << kStart << QKeySequence("Down") << 0 << 0;
    QTest::newRow("stops at the right edge")
        << swatchColor({3, 7}) << QKeySequence("Right, Right, Right, Right") << 3 << 8;
    QTest::newRow("stops at the top")
        << swatchColor({1, 2}) << QKeySequence("Up, Up, Up") << 0 << 2;
    // End with no earlier arrow still starts from the selected swatch's row and goes to its last
    // column. PgDown and PgUp keep the column and jump to the last or first row.
    QTest::newRow("end from the selected swatch") << blue << QKeySequence("End") << 3 << 8;
    QTest::newRow("home") << blue << QKeySequence("Right, Home") << 3 << 0;
    QTest::newRow("ctrl+end") << blue << QKeySequence("Ctrl+End") << 8 << 8;
    QTest::newRow("ctrl+home") << blue << QKeySequence("Down, Ctrl+Home") << 0 << 0;
    QTest::newRow("page down") << blue << QKeySequence("PgDown") << 8 << 5;
    QTest::newRow("page up") << blue << QKeySequence("PgUp") << 0 << 5;
}

// Every key emits a pick and a colour change, even when it stays on the same cell, so both counts
// equal the number of key combinations. The dialog staying visible shows the grid consumed the
// keys.
void TestColorPicker::swatchKeys()
{
    QFETCH(QColor, start);
    QFETCH(QKeySequence, keys);
    QFETCH(int, row);
    QFETCH(int, column);

    Picker picker(start);
    QVERIFY(picker.ready());
    SwatchGrid *grid = picker.controls.swatches;
    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);
    QSignalSpy picked(grid, &SwatchGrid::colorPicked);

    pressKeys(grid, keys);

    const SwatchCell cell {row, column};
    QCOMPARE(grid->focusCell(), cell);
    // Every key picks the colour it lands on, even when that is the same.
    QCOMPARE(picked.count(), keys.count());
    QCOMPARE(changed.count(), keys.count());
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(swatchColor(cell)));
    QCOMPARE(colorText(picker.controls.shownRgb()), colorText(swatchColor(cell)));
    QVERIFY(picker.dialog.isVisible());
}

// Return, Enter and Space are each expected to pick the focus cell.
void TestColorPicker::swatchEnterPicksTheFocusCell_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
    QTest::newRow("space") << int(Qt::Key_Space);
}

void TestColorPicker::swatchEnterPicksTheFocusCell()
{
    QFETCH(int, key);

    // Two Rights move focus from the selected {3, 5} to {3, 6}. Setting red to 1 then makes the
    // current colour differ from that cell, so the key press below has something to change.
    Picker picker(swatchColor({3, 5}));
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    pressKeys(c.swatches, QKeySequence("Right, Right"));
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(swatchColor({3, 6})));
    c.red->setValue(1);
    QVERIFY(picker.dialog.currentColor() != swatchColor({3, 6}));

    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);
    // One change back to {3, 6}'s colour, with focus unchanged. The dialog stays open, so the grid
    // handled the key instead of passing it to the dialog's default button.
    QTest::keyClick(c.swatches, Qt::Key(key));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(swatchColor({3, 6})));
    QCOMPARE(c.swatches->focusCell(), (SwatchCell {3, 6}));
    // The key was the grid's: the dialog is still open.
    QVERIFY(picker.dialog.isVisible());
}

// With no focus cell the grid leaves Return alone, so the dialog's default button accepts and
// hides it, with no colour change.
void TestColorPicker::swatchEnterWithoutFocusIsLeftToTheDialog()
{
    Picker picker;
    QVERIFY(picker.ready());
    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);
    QTest::keyClick(picker.controls.swatches, Qt::Key_Return);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!picker.controls.swatches->focusCell().isValid());
    // Return with nothing to pick is the dialog's default button.
    QCOMPARE(picker.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!picker.dialog.isVisible());
}

// Hover follows the pointer over swatches, clears over a gap and when the pointer leaves, and
// never picks a colour.
void TestColorPicker::swatchHover()
{
    Picker picker;
    QVERIFY(picker.ready());
    SwatchGrid *grid = picker.controls.swatches;
    QSignalSpy picked(grid, &SwatchGrid::colorPicked);

    sendMouseMove(grid, swatchCenter(2, 2), Qt::NoButton);
    QCOMPARE(grid->hoverCell(), (SwatchCell {2, 2}));
    sendMouseMove(grid, swatchCenter(7, 8), Qt::NoButton);
    QCOMPARE(grid->hoverCell(), (SwatchCell {7, 8}));
    sendMouseMove(grid, swatchRect({7, 8}).topLeft() - QPoint(2, 2), Qt::NoButton);
    QCOMPARE(grid->hoverCell(), SwatchCell());
    sendMouseMove(grid, swatchCenter(0, 0), Qt::NoButton);
    QCOMPARE(grid->hoverCell(), (SwatchCell {0, 0}));
    sendLeave(grid);
    QCOMPARE(grid->hoverCell(), SwatchCell());
    QCOMPARE(picked.count(), 0);
}

// The selected swatch is ringed in white and shrunk; the hovered one is ringed in
// blue; the focus cell is framed while the grid has focus.
void TestColorPicker::swatchRings()
{
    // One Right sets the focus cell on the selected swatch, and the hover lands on a third cell,
    // so each decoration can be read from a separate swatch.
    const SwatchCell selected {3, 5};
    const SwatchCell hovered {4, 1};
    const SwatchCell plain {2, 2};
    Picker picker(swatchColor(selected));
    QVERIFY(picker.ready());
    SwatchGrid *grid = picker.controls.swatches;
    picker.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&picker.dialog));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->focusCell(), selected);
    sendMouseMove(grid, swatchCenter(hovered.row, hovered.column), Qt::NoButton);

    // Offsets are measured from the swatch's top-left corner in grid coordinates.
    const auto pixelAt = [](const QImage &image, SwatchCell cell, QPoint offset) {
        return image.pixelColor(swatchRect(cell).topLeft() + offset);
    };
    const QImage focused = grid->grab().toImage();
    const QPoint ringLeft(2, 13);
    // At the same offset the selected swatch shows white while a plain one shows its own colour
    // exactly. The selected one also keeps its exact colour at (13, 13).
    QVERIFY(near(pixelAt(focused, selected, ringLeft), Qt::white));
    QVERIFY(near(pixelAt(focused, selected, QPoint(13, 13)), swatchColor(selected), 0));
    QVERIFY(near(pixelAt(focused, plain, ringLeft), swatchColor(plain), 0));
    QVERIFY(near(pixelAt(focused, plain, QPoint(13, 13)), swatchColor(plain), 0));
    QVERIFY(near(pixelAt(focused, hovered, QPoint(1, 13)), QColor(0x42, 0x99, 0xe1)));
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    // Near the left edge the focused cell shows the palette highlight, and a plain cell shows
    // nothing close to it.
    QVERIFY(near(pixelAt(focused, selected, QPoint(0, 6)), highlight));
    QVERIFY(!near(pixelAt(focused, plain, QPoint(0, 6)), highlight, 40));

    // Once focus moves to a spin box the highlight frame is gone, while the white ring of the
    // selected swatch stays.
    picker.controls.red->setFocus();
    const QImage unfocused = grid->grab().toImage();
    QVERIFY(!near(pixelAt(unfocused, selected, QPoint(0, 6)), highlight, 40));
    QVERIFY(near(pixelAt(unfocused, selected, ringLeft), Qt::white));
}

// The left half of the preview returns to the start colour, and the right half does nothing. When
// the dialog was given an invalid colour, the left half does nothing either, even though black is
// shown as the start.
void TestColorPicker::revert_data()
{
    QTest::addColumn<QColor>("initial");
    QTest::addColumn<bool>("leftHalf");
    QTest::addColumn<bool>("reverts");

    QTest::newRow("left half goes back") << kStart << true << true;
    QTest::newRow("right half does nothing") << kStart << false << false;
    QTest::newRow("nothing to go back to") << QColor() << true << false;
}

void TestColorPicker::revert()
{
    QFETCH(QColor, initial);
    QFETCH(bool, leftHalf);
    QFETCH(bool, reverts);

    // A swatch click first moves the colour away from the start, so that a revert can be seen. The
    // test requires the two colours to differ.
    Picker picker(initial);
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    const QColor start = picker.dialog.currentColor();
    QTest::mouseClick(c.swatches, Qt::LeftButton, Qt::NoModifier, swatchCenter(2, 3));
    const QColor changedTo = picker.dialog.currentColor();
    QVERIFY(changedTo != start);

    QSignalSpy changed(&picker.dialog, &ColorPickerDialog::currentColorChanged);
    // Clicks a quarter or three quarters of the way across, at half height, so the click is
    // clearly in one half. The preview's start half keeps the start colour in every row.
    const int x = leftHalf ? c.preview->width() / 4 : c.preview->width() * 3 / 4;
    QTest::mouseClick(c.preview, Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, c.preview->height() / 2));

    QCOMPARE(changed.count(), reverts ? 1 : 0);
    const QColor expected = reverts ? start : changedTo;
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(expected));
    QCOMPARE(colorText(c.shownRgb()), colorText(expected));
    QCOMPARE(c.html->text(), expected.name());
    QCOMPARE(colorText(c.preview->newColor()), colorText(expected));
    QCOMPARE(colorText(c.preview->startColor()), colorText(start));
}

// Starting from hue 200, black keeps the saturation of 180 as well as the hue. Grey and white keep
// the hue with saturation 0. Swatch rows carry an empty hex, and typed rows an invalid cell.
void TestColorPicker::greysAndBlackKeepTheHue_data()
{
    QTest::addColumn<SwatchCell>("swatch");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("saturation");

    // Starting from hue 200, saturation 180.
    QTest::newRow("black swatch") << SwatchCell {8, 8} << QString() << QColor(0, 0, 0) << 180;
    QTest::newRow("grey swatch") << SwatchCell {4, 8} << QString() << QColor(128, 128, 128) << 0;
    QTest::newRow("white swatch") << SwatchCell {0, 8} << QString() << QColor(255, 255, 255) << 0;
    QTest::newRow("black typed") << SwatchCell() << "000000" << QColor(0, 0, 0) << 180;
    QTest::newRow("grey typed") << SwatchCell() << "#404040" << QColor(64, 64, 64) << 0;
}

void TestColorPicker::greysAndBlackKeepTheHue()
{
    QFETCH(SwatchCell, swatch);
    QFETCH(QString, hex);
    QFETCH(QColor, color);
    QFETCH(int, saturation);

    Picker picker(QColor::fromHsv(200, 180, 200));
    QVERIFY(picker.ready());
    const PickerControls &c = picker.controls;
    // A valid cell means a swatch click; otherwise the hex text is typed.
    if (swatch.isValid())
        QTest::mouseClick(c.swatches, Qt::LeftButton, Qt::NoModifier,
                          swatchCenter(swatch.row, swatch.column));
    else
        typeInto(c.html, hex);

    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(color));
    QCOMPARE(picker.dialog.hue(), 200);
    QCOMPARE(picker.dialog.saturation(), saturation);
    QCOMPARE(c.wheel->hue(), 200);
    QCOMPARE(c.wheel->saturation(), saturation);
    QCOMPARE(c.saturation->hue(), 200);
    QCOMPARE(c.brightness->hue(), 200);
    QCOMPARE(c.brightness->saturation(), saturation);

    // Brightening again brings the kept hue and saturation back.
    QTest::mouseClick(c.brightness, Qt::LeftButton, Qt::NoModifier, sliderPoint(c.brightness, 255));
    QCOMPARE(colorText(picker.dialog.currentColor()),
             colorText(QColor::fromHsv(200, saturation, 255)));
    // And raising the saturation of a grey shows the kept hue.
    QTest::mouseClick(c.saturation, Qt::LeftButton, Qt::NoModifier, sliderPoint(c.saturation, 255));
    QCOMPARE(colorText(picker.dialog.currentColor()), colorText(QColor::fromHsv(200, 255, 255)));
}

// QTEST_MAIN creates the application object and runs each slot. The moc include is required
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestColorPicker)
#include "tst_colorpicker.moc"

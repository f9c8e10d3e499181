/*
 * Checks the colour button widget: its defaults, its silent setColor, one chooser dialog per
 * button, the colorSet signal while a chooser is open, the outcome of each way of closing the
 * chooser, and how the swatch is painted. ButtonHost gives each interactive test a shown window
 * holding a button. pickOnWheel and finishChooser drive the open chooser: the first through the
 * controls that PickerControls finds, the second through its button box, Escape or close(). The
 * painting tests read pixels from grab() in the button's own coordinates; with the host geometry
 * of 60 by 34, (30, 17) is the centre and (8, 8) lies inside the swatch's first checker square.
 */
#include "color/colorbutton.h"
#include "colorfixture.h"
#include "testing.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A shown window holding colour buttons.
struct ButtonHost
{
    // The 60 by 34 geometry equals the size hint checked in construction, so the pixel positions
    // in the painting tests hold for every host.
    explicit ButtonHost(const QColor &color = QColor(0x8b, 0, 0), bool alphaChecker = false,
                        const QString &title = QStringLiteral("Face color"))
    {
        window.resize(300, 120);
        button = new ColorButton(color, alphaChecker, title, &window);
        button->setGeometry(10, 10, 60, 34);
        window.show();
        // Kept as a flag, not checked here; each test that clicks or grabs does
        // QVERIFY(host.exposed) first.
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    QWidget window;
    ColorButton *button = nullptr;
    bool exposed = false;
};

// Picks a few different colours on the open chooser's wheel.
void pickOnWheel(ColorPickerDialog *chooser, std::initializer_list<int> hues)
{
    // A fraction of 1 clicks on the rim, so every pick has full saturation and its hue alone fixes
    // the colour. Picking the same hue twice gives the same RGB, which liveColorSet relies on.
    PickerControls controls(chooser);
    for (int hue : hues)
        QTest::mouseClick(controls.wheel, Qt::LeftButton, Qt::NoModifier,
                          wheelPoint(controls.wheel, hue, 1));
}

void finishChooser(ColorPickerDialog *chooser, const QString &how)
{
    // "ok" and "cancel" click the matching buttons, "escape" sends the key, and any other string
    // (the tests pass "close") closes the dialog's window.
    auto *buttons = chooser->findChild<QDialogButtonBox *>();
    if (how == QLatin1String("ok"))
        buttons->button(QDialogButtonBox::Ok)->click();
    else if (how == QLatin1String("cancel"))
        buttons->button(QDialogButtonBox::Cancel)->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(chooser, Qt::Key_Escape);
    else
        chooser->close();
}

// The button painted with `color` and, with `enabled` false, disabled.
QImage paintedButton(ColorButton *button, const QColor &color, bool enabled = true)
{
    // setColor emits nothing, so painting never adds to a colorSet spy. The colour and the enabled
    // state stay set on the button after the grab.
    button->setColor(color);
    button->setEnabled(enabled);
    return button->grab().toImage();
}

} // namespace

class TestColorButton : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void construction_data();
    void construction();
    void setColorIsSilent();
    void oneChooserPerButton();
    void liveColorSet();
    void finishing_data();
    void finishing();
    void checkerboard_data();
    void checkerboard();
    void opaqueWithoutChecker();
    void disabledSwatchIsHalfOpaque();
    void noSwatchOnATinyButton();
};

void TestColorButton::construction_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<QString>("shownTitle");

    // An invalid colour falls back to black, an empty title falls back to "Choose a color", and a
    // colour's alpha of 4 is kept. The tooltip repeats the title in every row.
    QTest::newRow("colour and title")
        << QColor(1, 2, 3) << "Hands color" << QColor(1, 2, 3) << "Hands color";
    QTest::newRow("no colour is black")
        << QColor() << "Hands color" << QColor(Qt::black) << "Hands color";
    QTest::newRow("no title") << QColor(1, 2, 3, 4) << QString() << QColor(1, 2, 3, 4)
                              << "Choose a color";
}

void TestColorButton::construction()
{
    QFETCH(QColor, color);
    QFETCH(QString, title);
    QFETCH(QColor, shown);
    QFETCH(QString, shownTitle);

    // No parent and no host window: construction alone must give these values. No chooser exists
    // before the first click.
    ColorButton button(color, true, title);
    QCOMPARE(colorText(button.color()), colorText(shown));
    QCOMPARE(button.title(), shownTitle);
    QCOMPARE(button.toolTip(), shownTitle);
    QCOMPARE(button.sizeHint(), QSize(60, 34));
    QVERIFY(button.alphaChecker());
    QVERIFY(!button.chooser());
}

void TestColorButton::setColorIsSilent()
{
    ColorButton button(QColor(1, 2, 3));
    QSignalSpy set(&button, &ColorButton::colorSet);
    button.setColor(QColor(4, 5, 6, 7));
    QCOMPARE(colorText(button.color()), colorText(QColor(4, 5, 6, 7)));
    // An invalid colour is ignored, so the colour from the previous call stays.
    button.setColor(QColor());
    QCOMPARE(colorText(button.color()), colorText(QColor(4, 5, 6, 7)));
    QCOMPARE(set.count(), 0);
}

void TestColorButton::oneChooserPerButton()
{
    ButtonHost host(QColor(0x11, 0x22, 0x33, 0x44));
    QVERIFY(host.exposed);
    auto *second = new ColorButton(QColor(Qt::white), false, QString(), &host.window);
    second->setGeometry(80, 10, 60, 34);

    // click() drives the button directly rather than through mouse events, so the window-modal
    // chooser does not stop the later clicks on either button.
    host.button->click();
    QPointer<ColorPickerDialog> chooser = host.button->chooser();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->parentWidget(), &host.window);
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Face color"));
    QCOMPARE(chooser->windowModality(), Qt::WindowModal);
    QVERIFY(chooser->testAttribute(Qt::WA_DeleteOnClose));
    // The chooser starts from the button's colour made opaque: alpha 0x44 is dropped.
    QCOMPARE(colorText(chooser->startColor()), colorText(QColor(0x11, 0x22, 0x33)));

    // A second click brings the same chooser forward.
    host.button->click();
    QCOMPARE(host.button->chooser(), chooser.data());
    QCOMPARE(host.window.findChildren<ColorPickerDialog *>().size(), 1);

    // Another button has a chooser of its own.
    second->click();
    QVERIFY(second->chooser());
    QVERIFY(second->chooser() != chooser);
    QCOMPARE(second->chooser()->windowTitle(), QStringLiteral("Choose a color"));
    QCOMPARE(host.window.findChildren<ColorPickerDialog *>().size(), 2);
    QCOMPARE(host.button->chooser(), chooser.data());

    // Once closed, the chooser is gone and a click opens a new one.
    finishChooser(chooser, QStringLiteral("cancel"));
    // The button forgets its chooser as soon as it closes, but WA_DeleteOnClose deletes the dialog
    // later, so the QPointer is polled for up to 2000 ms.
    QVERIFY(!host.button->chooser());
    QVERIFY(QTest::qWaitFor([&chooser] { return chooser.isNull(); }, 2000));
    host.button->click();
    QVERIFY(host.button->chooser());
    // Both open choosers are cancelled so that no dialog is left open when the test ends.
    finishChooser(host.button->chooser(), QStringLiteral("cancel"));
    finishChooser(second->chooser(), QStringLiteral("cancel"));
}

void TestColorButton::liveColorSet()
{
    ButtonHost host(QColor(10, 20, 30, 128), true);
    QVERIFY(host.exposed);
    QSignalSpy set(host.button, &ColorButton::colorSet);

    host.button->click();
    ColorPickerDialog *chooser = host.button->chooser();
    QVERIFY(chooser);
    // Opening the chooser emits nothing; only changes do.
    QCOMPARE(set.count(), 0);

    pickOnWheel(chooser, {120});
    QCOMPARE(set.count(), 1);
    const QColor picked = chooser->currentColor();
    // The button takes the chooser's RGB and keeps its own alpha of 128.
    QCOMPARE(colorText(host.button->color()),
             colorText(QColor(picked.red(), picked.green(), picked.blue(), 128)));

    // The same RGB again is no change.
    pickOnWheel(chooser, {120});
    // A pick that gives the same RGB as the current colour emits no colorSet.
    QCOMPARE(set.count(), 1);

    PickerControls controls(chooser);
    // Swatch (2, 0) is pure red in the swatch table, so the colour becomes 255, 0, 0 with the
    // alpha of 128 still kept.
    QTest::mouseClick(controls.swatches, Qt::LeftButton, Qt::NoModifier, swatchCenter(2, 0));
    QCOMPARE(set.count(), 2);
    QCOMPARE(colorText(host.button->color()), colorText(QColor(255, 0, 0, 128)));
    finishChooser(chooser, QStringLiteral("ok"));
}

void TestColorButton::finishing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("changes");
    QTest::addColumn<bool>("restores");

    // changes is the number of wheel picks made before finishing. restores says whether finishing
    // emits one more colorSet that puts the start colour back. Cancelling with no change has
    // nothing to restore, so it emits nothing.
    QTest::newRow("ok keeps the last colour") << "ok" << 3 << false;
    QTest::newRow("cancel restores") << "cancel" << 3 << true;
    QTest::newRow("escape restores") << "escape" << 3 << true;
    QTest::newRow("closing restores") << "close" << 3 << true;
    QTest::newRow("cancel with no change") << "cancel" << 0 << false;
    QTest::newRow("ok with no change") << "ok" << 0 << false;
}

void TestColorButton::finishing()
{
    QFETCH(QString, how);
    QFETCH(int, changes);
    QFETCH(bool, restores);

    // The start colour has alpha 200, so a restore must bring back the alpha as well as the RGB.
    const QColor start(0x8b, 0, 0, 200);
    ButtonHost host(start, true);
    QVERIFY(host.exposed);
    QSignalSpy set(host.button, &ColorButton::colorSet);
    host.button->click();
    QPointer<ColorPickerDialog> chooser = host.button->chooser();
    QVERIFY(chooser);

    // The three hues differ, so each pick changes the colour and emits once. changes is at most 3,
    // so the index stays inside the array.
    const int hues[] = {60, 180, 300};
    for (int i = 0; i < changes; ++i)
        pickOnWheel(chooser, {hues[i]});
    QCOMPARE(set.count(), changes);
    const QColor last = host.button->color();

    finishChooser(chooser, how);
    // For example, cancel after 3 picks expects 4 signals and the start colour again. ok after 3
    // picks expects 3 signals and the last picked colour.
    QCOMPARE(set.count(), changes + (restores ? 1 : 0));
    QCOMPARE(colorText(host.button->color()), colorText(restores ? start : last));
    QVERIFY(!host.button->chooser());
    QVERIFY(QTest::qWaitFor([&chooser] { return chooser.isNull(); }, 2000));
}

void TestColorButton::checkerboard_data()
{
    QTest::addColumn<QColor>("buttonColor");
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");

    // The tones are the palette's Button colour moved 35 steps up and down: 0xcc gives 0xef and
    // 0xa9, and 0x35 gives 0x58 and 0x12. White cannot go lighter, so it keeps a 70-step gap: 255
    // and 185.
    QTest::newRow("light grey") << QColor(0xcc, 0xcc, 0xcc) << QColor(0xef, 0xef, 0xef)
                                << QColor(0xa9, 0xa9, 0xa9);
    QTest::newRow("dark grey") << QColor(0x35, 0x35, 0x35) << QColor(0x58, 0x58, 0x58)
                               << QColor(0x12, 0x12, 0x12);
    QTest::newRow("white") << QColor(Qt::white) << QColor(255, 255, 255) << QColor(185, 185, 185);
}

void TestColorButton::checkerboard()
{
    QFETCH(QColor, buttonColor);
    QFETCH(QColor, light);
    QFETCH(QColor, dark);

    ButtonHost host(QColor(0, 0, 0, 0), true);
    QVERIFY(host.exposed);
    QPalette palette = host.button->palette();
    palette.setColor(QPalette::Button, buttonColor);
    host.button->setPalette(palette);

    // A fully transparent colour shows the checkerboard itself; the swatch starts
    // at (6, 6) with a frame on its edge, squares are 6 pixels.
    const QImage clear = host.button->grab().toImage();
    // With 6-pixel squares starting at 6, x or y of 8 falls in square 0, 14 in square 1 and 20 in
    // square 2. A square is light when its two indices add up to an even number: (20, 20) is
    // square (2, 2), so it is light.
    QCOMPARE(colorText(clear.pixelColor(8, 8)), colorText(light));
    QCOMPARE(colorText(clear.pixelColor(14, 8)), colorText(dark));
    QCOMPARE(colorText(clear.pixelColor(8, 14)), colorText(dark));
    QCOMPARE(colorText(clear.pixelColor(14, 14)), colorText(light));
    QCOMPARE(colorText(clear.pixelColor(20, 20)), colorText(light));

    // Half transparent: the colour over the checkerboard.
    const QImage half = paintedButton(host.button, QColor(0, 0, 255, 128));
    // Half-transparent blue still lets the two tones show through differently. Over the light
    // square, its blue is above half of the light tone's blue.
    QVERIFY(half.pixelColor(8, 8) != half.pixelColor(14, 8));
    QVERIFY(half.pixelColor(8, 8).blue() > light.blue() / 2);

    // Opaque: no checkerboard.
    const QImage opaque = paintedButton(host.button, QColor(0, 0, 255));
    // An opaque colour hides the checkerboard, so neighbouring squares read the same.
    QCOMPARE(colorText(opaque.pixelColor(8, 8)), colorText(QColor(0, 0, 255)));
    QCOMPARE(colorText(opaque.pixelColor(14, 8)), colorText(QColor(0, 0, 255)));
}

void TestColorButton::opaqueWithoutChecker()
{
    // Without the checker, the alpha of 128 is ignored. The swatch is solid 0, 128, 0 at both
    // checker positions and at the centre.
    ButtonHost host(QColor(0, 128, 0, 128), false);
    QVERIFY(host.exposed);
    const QImage image = host.button->grab().toImage();
    QCOMPARE(colorText(image.pixelColor(8, 8)), colorText(QColor(0, 128, 0)));
    QCOMPARE(colorText(image.pixelColor(14, 8)), colorText(QColor(0, 128, 0)));
    QCOMPARE(colorText(image.pixelColor(30, 17)), colorText(QColor(0, 128, 0)));
}

// Painted at half opacity, two colours differ by half as much as they do.
void TestColorButton::disabledSwatchIsHalfOpaque()
{
    ButtonHost host;
    QVERIFY(host.exposed);
    const QPoint inside(30, 17);
    // Pure red and pure blue differ by 255 in the red channel when drawn fully opaque.
    const int enabledSpread = paintedButton(host.button, Qt::red).pixelColor(inside).red()
        - paintedButton(host.button, Qt::blue).pixelColor(inside).red();
    QCOMPARE(enabledSpread, 255);
    const int disabledSpread = paintedButton(host.button, Qt::red, false).pixelColor(inside).red()
        - paintedButton(host.button, Qt::blue, false).pixelColor(inside).red();
    // The background under the swatch is the same for both colours and cancels out of the
    // difference. A half-opaque swatch leaves about 128, with 2 steps allowed for rounding.
    QVERIFY2(std::abs(disabledSpread - 128) <= 2, qPrintable(QString::number(disabledSpread)));
}

void TestColorButton::noSwatchOnATinyButton()
{
    ButtonHost host;
    QVERIFY(host.exposed);
    // At a height or width of 10 no swatch is drawn, so red and blue give identical images. At 20
    // by 20 there is room for one. Each resize stays in effect for the calls that follow it.
    host.button->resize(60, 10);
    QCOMPARE(paintedButton(host.button, Qt::red), paintedButton(host.button, Qt::blue));
    host.button->resize(10, 34);
    QCOMPARE(paintedButton(host.button, Qt::red), paintedButton(host.button, Qt::blue));
    host.button->resize(20, 20);
    QVERIFY(paintedButton(host.button, Qt::red) != paintedButton(host.button, Qt::blue));
}

QTEST_MAIN(TestColorButton)
#include "tst_colorbutton.moc"

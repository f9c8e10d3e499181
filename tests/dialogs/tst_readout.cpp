/*
 * Tests Readout, a QSpinBox subclass, on its own and beside a slider. The key cases show that
 * plain or keypad arrows step the value by one, stop at the ends of the range, and emit
 * valueChanged only when the value moves, while Shift or Ctrl with Left or Right leave the value
 * alone. The second test links the box both ways to a QSlider with keyboard tracking off and
 * checks that typed digits reach the slider only on Return or when the focus leaves the box.
 */
#include "dialogs/readout.h"
#include "testing.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>

class TestReadout : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void keys_data();
    void keys();
    void typingWaitsForEnter();
};

void TestReadout::keys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expected");
    // An empty set of flags: no modifier held.
    const Qt::KeyboardModifiers none;
    QTest::newRow("Right steps up") << 50 << int(Qt::Key_Right) << none << 51;
    QTest::newRow("Left steps down") << 50 << int(Qt::Key_Left) << none << 49;
    QTest::newRow("Up steps up") << 50 << int(Qt::Key_Up) << none << 51;
    QTest::newRow("Down steps down") << 50 << int(Qt::Key_Down) << none << 49;
    QTest::newRow("Right at the maximum") << 100 << int(Qt::Key_Right) << none << 100;
    QTest::newRow("Left at the minimum") << 0 << int(Qt::Key_Left) << none << 0;
    QTest::newRow("keypad Right") << 50 << int(Qt::Key_Right)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier) << 51;
    QTest::newRow("Shift+Left moves the cursor")
        << 50 << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 50;
    QTest::newRow("Ctrl+Right moves the cursor")
        << 50 << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier) << 50;
}

void TestReadout::keys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expected);
    Readout readout;
    readout.setRange(0, 100);
    readout.setValue(start);
    QSignalSpy changed(&readout, &QSpinBox::valueChanged);
    QTest::keyClick(&readout, Qt::Key(key), modifiers);
    QCOMPARE(readout.value(), expected);
    // One signal when the value moves, none when it is held at an end of the range or the key
    // moves the cursor.
    QCOMPARE(changed.size(), expected == start ? 0 : 1);
}

void TestReadout::typingWaitsForEnter()
{
    QWidget window;
    auto *readout = new Readout(&window);
    auto *slider = new QSlider(&window);
    // With keyboard tracking off, the value is not committed at each keystroke.
    readout->setKeyboardTracking(false);
    readout->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    readout->setRange(0, 200);
    slider->setRange(0, 200);
    // The two connections do not loop, as setValue with the value already set emits nothing.
    connect(slider, &QSlider::valueChanged, readout, &QSpinBox::setValue);
    connect(readout, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    slider->setValue(100);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    readout->setFocus();
    readout->selectAll();
    QTest::keyClicks(readout, "150");
    QCOMPARE(slider->value(), 100); // not at each keystroke
    QTest::keyClick(readout, Qt::Key_Return);
    QCOMPARE(slider->value(), 150);
    // Leaving the box commits too.
    readout->selectAll();
    QTest::keyClicks(readout, "120");
    QCOMPARE(slider->value(), 150);
    // Moving the focus to the slider commits the typed 120.
    slider->setFocus();
    QCOMPARE(slider->value(), 120);
}

QTEST_MAIN(TestReadout)
#include "tst_readout.moc"

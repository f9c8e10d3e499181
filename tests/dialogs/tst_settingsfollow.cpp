// The settings dialog beside its clock: when the clock changes its size the
// dialog is put beside it again, unless the user has moved the dialog.
#include "settingsfixture.h"
#include "window/dialogplacement.h"

#include <QScreen>
#include <QWheelEvent>

namespace {

// A small clock at the top left, so the dialog fits to its right on the
// offscreen platform's screen and has to move when the clock grows.
const QByteArray kSmallClock = R"({"size": 60, "x": 20, "y": 20})";

QPoint besideClock(const SettingsFixture &f)
{
    return dialogBesideClock(f.clock->frameGeometry(), f.dialog->frameGeometry().size(),
                             f.clock->screen()->availableGeometry());
}

void wheelOver(QWidget *widget, int delta)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Resizes the clock the way `how` names; the new size is `size`.
void resizeClock(const SettingsFixture &f, const QString &how, int size)
{
    if (how == "slider") {
        changeControl(f.slider("size"), size);
    } else if (how == "wheel") {
        // Each notch is a tenth more.
        while (f.clock->settings().size < size)
            wheelOver(f.clock, 120);
    } else {
        auto *readout = f.control<QSpinBox>("size_readout");
        readout->setValue(size);
    }
}

} // namespace

class TestSettingsFollow : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void followsTheResizedClock_data();
    void followsTheResizedClock();
    void staysWhereTheUserPutIt();
    void waitsForTheSliderToBeLetGo();
};

void TestSettingsFollow::followsTheResizedClock_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("size slider") << "slider";
    QTest::newRow("number box") << "readout";
    QTest::newRow("wheel over the clock") << "wheel";
}

void TestSettingsFollow::followsTheResizedClock()
{
    QFETCH(QString, how);
    SettingsFixture f(kSmallClock);
    QVERIFY(f.dialog);
    QCOMPARE(f.dialog->frameGeometry().topLeft(), besideClock(f));
    const QPoint before = f.dialog->pos();

    resizeClock(f, how, 160);
    QVERIFY(f.clock->width() >= 160);
    // The spot beside the grown clock is another one (or the test shows nothing).
    QVERIFY(besideClock(f) != before);
    QTRY_COMPARE(f.dialog->frameGeometry().topLeft(), besideClock(f));

    // And again, the other way.
    changeControl(f.slider("size"), 80);
    QTRY_COMPARE(f.dialog->frameGeometry().topLeft(), besideClock(f));
}

void TestSettingsFollow::staysWhereTheUserPutIt()
{
    SettingsFixture f(kSmallClock);
    QVERIFY(f.dialog);
    const QPoint put(150, 40);
    f.dialog->move(put); // the user drags it away
    QCoreApplication::processEvents();

    changeControl(f.slider("size"), 160);
    QVERIFY(besideClock(f) != put);
    QTest::qWait(50);
    QCOMPARE(f.dialog->pos(), put);
    wheelOver(f.clock, 120);
    QTest::qWait(50);
    QCOMPARE(f.dialog->pos(), put);
}

void TestSettingsFollow::waitsForTheSliderToBeLetGo()
{
    // Moving the dialog while its size slider is dragged would move the
    // slider under the pointer, and so the size.
    SettingsFixture f(kSmallClock);
    QVERIFY(f.dialog);
    const QPoint before = f.dialog->pos();
    QSlider *slider = f.slider("size");
    slider->setSliderDown(true);
    slider->setSliderPosition(160);
    QCOMPARE(f.clock->settings().size, 160);
    QTest::qWait(50);
    QCOMPARE(f.dialog->pos(), before);

    slider->setSliderDown(false);
    QTRY_COMPARE(f.dialog->frameGeometry().topLeft(), besideClock(f));
    QVERIFY(f.dialog->pos() != before);
}

QTEST_MAIN(TestSettingsFollow)
#include "tst_settingsfollow.moc"

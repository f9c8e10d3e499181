// Enter in the settings dialog: typed into a number box it takes the value
// and the dialog stays open; anywhere else it is the default button, Save.
#include "dialogs/settingsbindings.h"
#include "dialogs/timezonebox.h"
#include "settingsfixture.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// A field of ClockSettings by its key, as the dialog's bindings name it.
QVariant field(const ClockSettings &settings, const QString &key)
{
    for (const ControlBinding &binding : controlBindings()) {
        if (key != QLatin1String(binding.name))
            continue;
        return std::visit([&settings](auto member) { return QVariant(settings.*member); },
                          binding.field);
    }
    return {};
}

// The dialog active, the tab holding `name` up and that control focused.
QWidget *focusControl(const SettingsFixture &f, const QString &name, const QString &tab)
{
    QWidget *control = f.control(name);
    if (!control)
        return nullptr;
    f.control<QTabWidget>("tabs")->setCurrentWidget(f.control(tab));
    f.dialog->activateWindow();
    if (!QTest::qWaitFor([&f] { return QApplication::activeWindow() == f.dialog; }))
        return nullptr;
    control->setFocus(Qt::TabFocusReason);
    return QApplication::focusWidget() == control ? control : nullptr;
}

// Replaces the text of a spin box or an editable combo box by typing.
void typeInto(QWidget *box, const QString &text)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        spin->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(box))
        combo->lineEdit()->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    // A list of matches may have opened; it takes keys of its own.
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->completer()) {
        if (QAbstractItemView *popup = combo->completer()->popup(); popup->isVisible())
            popup->hide();
    }
}

// The regeneration controls are live only for a face with random colours.
const QByteArray kClock =
    R"({"size": 200, "x": 100, "y": 100, "face_color_rolled": true, "face_regen": true,
        "face_regen_minutes": 2})";

} // namespace

class TestSettingsKeys : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void enterInANumberBoxKeepsTheDialog_data();
    void enterInANumberBoxKeepsTheDialog();
    void enterElsewhereSaves_data();
    void enterElsewhereSaves();
};

void TestSettingsKeys::enterInANumberBoxKeepsTheDialog_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key"); // the field the box sets
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<Qt::Key>("enter");
    QTest::newRow("size readout, Return") << "size_readout"
                                          << "faceTab"
                                          << "260"
                                          << "size" << QVariant(260) << Qt::Key_Return;
    QTest::newRow("size readout, keypad Enter") << "size_readout"
                                                << "faceTab"
                                                << "260"
                                                << "size" << QVariant(260) << Qt::Key_Enter;
    QTest::newRow("hand size readout") << "hand_scale_readout"
                                       << "handsTab"
                                       << "150"
                                       << "hand_scale" << QVariant(150) << Qt::Key_Return;
    QTest::newRow("opacity readout") << "mark_opacity_readout"
                                     << "opacityTab"
                                     << "40"
                                     << "mark_opacity" << QVariant(40) << Qt::Key_Return;
    QTest::newRow("minutes box") << "face_regen_minutes"
                                 << "faceTab"
                                 << "7"
                                 << "face_regen_minutes" << QVariant(7) << Qt::Key_Return;
    QTest::newRow("time zone box")
        << "time_zone"
        << "handsTab"
        << "Asia/Tokyo"
        << "time_zone" << QVariant(QString("Asia/Tokyo")) << Qt::Key_Return;
}

void TestSettingsKeys::enterInANumberBoxKeepsTheDialog()
{
    QFETCH(QString, box);
    QFETCH(QString, tab);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    QFETCH(Qt::Key, enter);
    SettingsFixture f(kClock);
    QVERIFY(f.dialog);
    QVERIFY(field(loadClockSettings(f.path), key) != expected);
    QWidget *control = focusControl(f, box, tab);
    QVERIFY(control);
    QVERIFY(control->isEnabled());

    typeInto(control, typed);
    QTest::keyClick(control, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCoreApplication::processEvents();

    // The value is on the clock, the dialog still open and nothing saved.
    QCOMPARE(field(f.clock->settings(), key), expected);
    QVERIFY(f.dialog);
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.clock->settingsDialog(), static_cast<QDialog *>(f.dialog.data()));
    QVERIFY(field(loadClockSettings(f.path), key) != expected);
    QCOMPARE(QApplication::focusWidget(), control);

    // Save still saves.
    f.control<QPushButton>("save")->click();
    QTRY_VERIFY(!f.dialog);
    QCOMPARE(field(loadClockSettings(f.path), key), expected);
}

void TestSettingsKeys::enterElsewhereSaves_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tab");
    QTest::newRow("size slider") << "size"
                                 << "faceTab";
    QTest::newRow("check box") << "smooth_sweep"
                               << "handsTab";
    QTest::newRow("Coloring, a list to pick from") << "face_recolor"
                                                   << "faceTab";
    QTest::newRow("colour button") << "hour_color"
                                   << "handsTab";
}

void TestSettingsKeys::enterElsewhereSaves()
{
    QFETCH(QString, control);
    QFETCH(QString, tab);
    SettingsFixture f(kClock);
    QVERIFY(f.dialog);
    changeControl(f.slider("hand_scale"), 170);
    QWidget *focused = focusControl(f, control, tab);
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_Return);
    QTRY_VERIFY(!f.dialog);
    QCOMPARE(loadClockSettings(f.path).hand_scale, 170); // saved at once
}

QTEST_MAIN(TestSettingsKeys)
#include "tst_settingskeys.moc"

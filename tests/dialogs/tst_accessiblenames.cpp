// What a screen reader hears: every control of the settings dialog, Manage
// clocks and the colour chooser has a name, a button that shows only a
// glyph or a picture is named as its tool tip says, and a clock window is
// named after its clock and described by the time it shows.
#include "color/colorpickerdialog.h"
#include "manageclocksfixture.h"
#include "settingsfixture.h"
#include "window/clockwindowaccessible.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>

namespace {

QString accessibleText(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(text) : QString();
}

// The text of the label that labels widget, as a screen reader finds it.
QString labelOf(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return {};
    const auto labels = iface->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// Parts of a control that are not controls themselves: a spin box's own
// line edit speaks through its box, scroll bars, the tab bar's scroll arrows
// and a table's corner button through their owners.
bool isPartOfAControl(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (qobject_cast<const QAbstractSpinBox *>(parent))
        return true;
    if (qobject_cast<const QScrollBar *>(widget))
        return true;
    if (qobject_cast<const QAbstractItemView *>(parent)
        && qobject_cast<const QAbstractButton *>(widget))
        return true;
    return qobject_cast<const QTabBar *>(parent) && qobject_cast<const QToolButton *>(widget);
}

// "objectName (class)" of every control under root that the keyboard or
// the pointer can use but that has no accessible name.
QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const bool control = widget->focusPolicy() != Qt::NoFocus
            || qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractSlider *>(widget);
        // A popup of a control (a list box's list) is a window of its own.
        if (!control || widget->window() != root || isPartOfAControl(widget))
            continue;
        if (accessibleText(widget, QAccessible::Name).trimmed().isEmpty())
            unnamed.append(QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                                         widget->metaObject()->className()));
    }
    return unnamed;
}

// Buttons without text (a glyph or a picture is all they show) whose name
// does not start as their tool tip does.
QStringList misnamedGlyphButtons(QWidget *root)
{
    QStringList misnamed;
    const auto buttons = root->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->text().isEmpty() || button->toolTip().isEmpty())
            continue;
        const QString name = accessibleText(button, QAccessible::Name);
        if (name.isEmpty() || !button->toolTip().startsWith(name))
            misnamed.append(QStringLiteral("%1: \"%2\" for \"%3\"")
                                .arg(button->objectName(), name, button->toolTip()));
    }
    return misnamed;
}

// Fails the test with the list when it is not empty.
#define expectNone(list)                                                                           \
    do {                                                                                           \
        const QStringList found = (list);                                                          \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));                   \
    } while (false)

} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void settingsDialog();
    void manageClocks();
    void colorChooser();
    void clockWindow_data();
    void clockWindow();
};

void TestAccessibleNames::settingsDialog()
{
    SettingsFixture f;
    QVERIFY(f.dialog);
    expectNone(unnamedControls(f.dialog));
    expectNone(misnamedGlyphButtons(f.dialog));
    // A few by what they say.
    QCOMPARE(accessibleText(f.slider("size"), QAccessible::Name), "Clock size (px)");
    QCOMPARE(accessibleText(f.control("size_readout"), QAccessible::Name), "Clock size (px)");
    QCOMPARE(accessibleText(f.control("face_regen_minutes"), QAccessible::Name), "Regenerate");
    // A list box is named by the entry it shows, here as on the desktop's
    // own toolkits; its label comes with it as the label it is labelled by.
    QCOMPARE(labelOf(f.control("time_zone")), "Time zone");
    QCOMPARE(labelOf(f.control("face_recolor")), "Coloring");
    QCOMPARE(accessibleText(f.colorButton("face_color"), QAccessible::Name), "Face color");
    QCOMPARE(accessibleText(f.control("preset Onyx"), QAccessible::Name), "Onyx");
    QVERIFY(
        accessibleText(f.control("preset Onyx"), QAccessible::Description).startsWith("Onyx — "));
}

void TestAccessibleNames::manageClocks()
{
    DialogFixture f;
    QVERIFY(f.open());
    expectNone(unnamedControls(f.dialog));
    expectNone(misnamedGlyphButtons(f.dialog));
    QCOMPARE(accessibleText(f.table(), QAccessible::Name), "Clocks");
    QCOMPARE(accessibleText(f.showBox(1), QAccessible::Name), "Put this clock on screen");
    QCOMPARE(accessibleText(f.dialog->findChild<QWidget *>("hoverDelayBox"), QAccessible::Name),
             "Date on hover after");

    // A screen reader reads the list's cells: each says what its widget is
    // and a box whether it is checked, also after a change.
    const auto cellText = [&f](int row, int column) {
        return f.table()->model()->index(row, column).data(Qt::AccessibleTextRole).toString();
    };
    for (int row = 0; row < f.rows(); ++row) {
        for (int column = 0; column < ManageClocksDialog::ColumnCount; ++column) {
            if (column != ManageClocksDialog::NameColumn)
                QVERIFY2(!cellText(row, column).isEmpty(),
                         qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
        }
    }
    QCOMPARE(cellText(0, 1), "Put this clock on screen, checked");
    QCOMPARE(cellText(1, 1), "Put this clock on screen, not checked");
    QCOMPARE(cellText(0, 6), "The default clock cannot be deleted");
    QCOMPARE(cellText(1, 3), "Settings for this clock");
    QVERIFY(f.openQuietly(f.sandbox.configDir() + "/a.cfg"));
    settle();
    QCOMPARE(cellText(1, 1), "Put this clock on screen, checked");
    f.onTopBox(1)->click();
    QCOMPARE(cellText(1, 4), "Keep this clock above other windows, not checked");

    // Editing a name: the row's buttons are Save and Cancel, and say so.
    f.dialog->startRename(1);
    QVERIFY(f.editor());
    QCOMPARE(accessibleText(f.editor(), QAccessible::Name), "Name");
    QCOMPARE(accessibleText(f.cell(1, 5), QAccessible::Name), "Save (Enter)");
    QCOMPARE(accessibleText(f.cell(1, 6), QAccessible::Name), "Cancel (Esc)");
    QCOMPARE(cellText(1, 6), "Cancel (Esc)");
    expectNone(misnamedGlyphButtons(f.dialog));
}

void TestAccessibleNames::colorChooser()
{
    ColorPickerDialog chooser(QColor("#3aa0d8"));
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    expectNone(unnamedControls(&chooser));
    QCOMPARE(accessibleText(chooser.findChild<QWidget *>("htmlEdit"), QAccessible::Name), "HTML");
    QCOMPARE(accessibleText(chooser.findChild<QWidget *>("redSpin"), QAccessible::Name), "Red");
}

void TestAccessibleNames::clockWindow_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("time");
    // 2026-01-15T01:09:23Z
    QTest::newRow("Tokyo, with seconds")
        << QByteArray(R"({"time_zone": "Asia/Tokyo"})") << "10:09:23 AM";
    QTest::newRow("New York, without seconds")
        << QByteArray(R"({"time_zone": "America/New_York", "show_second": false})") << "8:09 PM";
}

void TestAccessibleNames::clockWindow()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, time);
    ConfigSandbox sandbox;
    const QString path = sandbox.configDir() + "/Kitchen.cfg";
    writeFile(path, settings);
    ClockWindow clock(path);
    const qint64 instant =
        QDateTime::fromString("2026-01-15T01:09:23Z", Qt::ISODate).toMSecsSinceEpoch();
    clock.clockTime().setSource([instant] { return instant; });
    QCOMPARE(accessibleText(&clock, QAccessible::Name), "Kitchen");
    QCOMPARE(accessibleText(&clock, QAccessible::Description), time);
    // Asked again later, it tells the time then.
    clock.clockTime().setSource([instant] { return instant + 61000; });
    QVERIFY(accessibleText(&clock, QAccessible::Description) != time);
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"

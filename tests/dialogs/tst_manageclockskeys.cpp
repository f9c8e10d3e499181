// Manage clocks from the keyboard: Tab leaves the list, Alt+Up and Alt+Down
// move the current clock as its grip would, the current row shows, and Enter
// in the delay box stays there.
#include "manageclocksfixture.h"
#include "registry/clockindex.h"

#include <QDoubleSpinBox>

namespace {

// The style may shade the selection a step; a row that is not marked is far off.
bool nearly(const QColor &a, const QColor &b)
{
    // Each channel may differ by at most 3.
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
        && std::abs(a.blue() - b.blue()) <= 3;
}

// The dialog's list focused, with row `row` current.
bool focusRow(const DialogFixture &f, int row)
{
    // Focus goes in first, then the current cell; true only when both took, so a test fails here
    // instead of at a later, unclear check.
    f.table()->setFocus(Qt::TabFocusReason);
    f.table()->setCurrentCell(row, ManageClocksDialog::NameColumn);
    return QApplication::focusWidget() == f.table() && f.table()->currentRow() == row;
}

} // namespace

class TestManageClocksKeys : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void tabLeavesTheList();
    void altArrowsMoveTheCurrentClock_data();
    void altArrowsMoveTheCurrentClock();
    void currentRowShowsWithoutTheFocus();
    void aRowStaysCurrentWhenItsClockGoes_data();
    void aRowStaysCurrentWhenItsClockGoes();
    void enterInTheDelayBoxStaysThere();
};

void TestManageClocksKeys::tabLeavesTheList()
{
    DialogFixture f;
    QVERIFY(f.open());
    // The fixture's rows are default.cfg, a.cfg, b.cfg and c.cfg, in that order; row 1 is a.cfg.
    QVERIFY(focusRow(f, 1));

    QTest::keyClick(f.table(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.dialog->findChild<QWidget *>("startAtLoginBox"));
    QCOMPARE(f.table()->currentRow(), 1); // the list keeps its place
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.dialog->findChild<QWidget *>("hoverDelayBox"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.dialog->findChild<QWidget *>("aboutButton"));

    // Back into the list, on the row it had.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Three steps back from aboutButton pass hoverDelayBox and startAtLoginBox and land in the
    // list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f.table());
    QCOMPARE(f.table()->currentRow(), 1);
    // Shift+Tab leaves it the other way.
    QTest::keyClick(f.table(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Which widget gets the focus is not checked, only that it is in the dialog.
    QVERIFY(QApplication::focusWidget() != f.table());
    QVERIFY(f.dialog->isAncestorOf(QApplication::focusWidget()));

    // The arrows still move within it.
    QVERIFY(focusRow(f, 1));
    QTest::keyClick(f.table(), Qt::Key_Down);
    QCOMPARE(f.table()->currentRow(), 2);
    QCOMPARE(QApplication::focusWidget(), f.table());
}

void TestManageClocksKeys::altArrowsMoveTheCurrentClock_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("editing"); // a name is being edited meanwhile
    QTest::addColumn<QStringList>("order");
    const QStringList unchanged {"default.cfg", "a.cfg", "b.cfg", "c.cfg"};
    QTest::newRow("down one") << 1 << Qt::Key_Down << 1 << false
                              << QStringList {"default.cfg", "b.cfg", "a.cfg", "c.cfg"};
    QTest::newRow("down twice") << 1 << Qt::Key_Down << 2 << false
                                << QStringList {"default.cfg", "b.cfg", "c.cfg", "a.cfg"};
    QTest::newRow("up one") << 3 << Qt::Key_Up << 1 << false
                            << QStringList {"default.cfg", "a.cfg", "c.cfg", "b.cfg"};
    // Row 3 is c.cfg: the first two presses take it to rows 2 and 1, and the third would put it
    // above the default clock at row 0, so it stays at row 1.
    QTest::newRow("up to just below the default clock")
        << 3 << Qt::Key_Up << 3 << false << QStringList {"default.cfg", "c.cfg", "a.cfg", "b.cfg"};
    QTest::newRow("never above the default clock") << 1 << Qt::Key_Up << 1 << false << unchanged;
    QTest::newRow("the last stays last") << 3 << Qt::Key_Down << 1 << false << unchanged;
    QTest::newRow("the default clock stays, down") << 0 << Qt::Key_Down << 1 << false << unchanged;
    QTest::newRow("the default clock stays, up") << 0 << Qt::Key_Up << 1 << false << unchanged;
    QTest::newRow("not while a name is edited") << 1 << Qt::Key_Down << 1 << true << unchanged;
}

void TestManageClocksKeys::altArrowsMoveTheCurrentClock()
{
    QFETCH(int, row);
    QFETCH(Qt::Key, key);
    QFETCH(int, presses);
    QFETCH(bool, editing);
    QFETCH(QStringList, order);
    DialogFixture f;
    QVERIFY(f.open());
    QVERIFY(focusRow(f, row));
    const QString moved = f.file(row);
    if (editing) {
        // The rename is on row 2 while row 1 is current; the keys then go to the name editor, and
        // the saved order must not change.
        f.dialog->startRename(2);
        QVERIFY(f.dialog->isEditingName());
    }

    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(editing ? f.editor() : f.table(), key, Qt::AltModifier);
        // Each move is applied before the next press.
        settle();
    }
    // The saved index order is checked first, then the rows shown.
    QCOMPARE(f.indexFiles(), order);
    if (editing)
        return;
    // The list follows, and the moved clock stays the current one.
    QStringList shown;
    for (int r = 0; r < f.rows(); ++r)
        shown.append(f.file(r));
    QCOMPARE(shown, order);
    QCOMPARE(f.file(f.table()->currentRow()), moved);
    QCOMPARE(QApplication::focusWidget(), f.table());
}

void TestManageClocksKeys::currentRowShowsWithoutTheFocus()
{
    // The current row is drawn in the highlight colour, with or without the
    // keyboard in the list.
    DialogFixture f;
    QVERIFY(f.open());
    QVERIFY(focusRow(f, 2));
    // Taken from the Active group, so the second pass, with the focus in another widget, is held
    // to the same colour.
    const QColor highlight = f.table()->palette().color(QPalette::Active, QPalette::Highlight);
    const auto nameCellColour = [&f](int row) {
        const QRect cell =
            f.table()->visualRect(f.table()->model()->index(row, ManageClocksDialog::NameColumn));
        const QImage image = f.table()->viewport()->grab().toImage();
        // Right of the text, inside the cell.
        return image.pixelColor(cell.right() - 3, cell.center().y());
    };
    for (bool focused : {true, false}) {
        if (!focused)
            f.dialog->findChild<QWidget *>("startAtLoginBox")->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget() == f.table(), focused);
        // On failure the colour found is printed.
        QVERIFY2(nearly(nameCellColour(2), highlight), qPrintable(nameCellColour(2).name()));
        QVERIFY(!nearly(nameCellColour(1), highlight));
        QVERIFY(!nearly(nameCellColour(3), highlight));
    }
    // The whole row: the Show box's cell too.
    const QRect showCell =
        f.table()->visualRect(f.table()->model()->index(2, ManageClocksDialog::ShowColumn));
    const QImage image = f.table()->viewport()->grab().toImage();
    // A pixel near the cell's top-left corner.
    QVERIFY(nearly(image.pixelColor(showCell.left() + 1, showCell.top() + 2), highlight));
}

void TestManageClocksKeys::aRowStaysCurrentWhenItsClockGoes_data()
{
    QTest::addColumn<int>("row"); // current, then deleted
    QTest::addColumn<QString>("current"); // the file of the current row after
    // Deleting b.cfg at row 2 makes c.cfg, the next, current; deleting c.cfg at row 3, the last,
    // makes b.cfg current.
    QTest::newRow("in the middle: the next") << 2 << "c.cfg";
    QTest::newRow("the last: the one before") << 3 << "b.cfg";
}

void TestManageClocksKeys::aRowStaysCurrentWhenItsClockGoes()
{
    QFETCH(int, row);
    QFETCH(QString, current);
    DialogFixture f;
    QVERIFY(f.open());
    QVERIFY(focusRow(f, row));
    // Message boxes raised while `answers` lives are answered Yes, so the delete goes through.
    BoxAnswerer answers(QMessageBox::Yes);
    QTest::mouseClick(f.cell(row, ManageClocksDialog::DeleteColumn), Qt::LeftButton);
    settle();
    QCOMPARE(f.rows(), 3);
    QVERIFY(f.table()->currentRow() >= 0);
    QCOMPARE(f.file(f.table()->currentRow()), current);
    // The current row must be selected too, so that it is drawn marked.
    QVERIFY(f.table()->selectionModel()->isRowSelected(f.table()->currentRow(), QModelIndex()));
}

void TestManageClocksKeys::enterInTheDelayBoxStaysThere()
{
    DialogFixture f;
    QVERIFY(f.open());
    auto *box = f.dialog->findChild<QDoubleSpinBox *>("hoverDelayBox");
    box->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), box);
    // Selecting all makes the typed text replace the old value.
    box->selectAll();
    QTest::keyClicks(box, "2.5");
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    QVERIFY(f.dialog);
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(QApplication::focusWidget(), box);
    // The 2.5 seconds are saved as 2500 ms, and Return neither closes the dialog nor moves the
    // focus.
    QCOMPARE(loadClockIndex().hoverDelayMs, 2500);
}

QTEST_MAIN(TestManageClocksKeys)
#include "tst_manageclockskeys.moc"

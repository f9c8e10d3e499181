/*
 * Checks, one data table at a time, the free functions behind reordering the clock list: where a
 * drop lands for a pointer height, which row is the first that may move, whether a drop changes
 * anything, where the drop line is drawn, how an entry is moved, and how a hover delay in seconds
 * becomes milliseconds. Rows are given as RowSpan {top, height} pairs stacked down the viewport,
 * and clock lists are spelled as letter strings so that a reordering compares as a string. Each
 * test fetches one data row and makes one call, with nothing shared between tests.
 */
#include "dialogs/clocklistorder.h"
#include "testing.h"

#include <QTest>

#include <limits>

// Registering the list type lets QTest::addColumn and QFETCH carry row spans as a data column.
Q_DECLARE_METATYPE(QList<RowSpan>)

namespace {

// Rows of the given heights, stacked from the top of the viewport.
QList<RowSpan> stacked(std::initializer_list<int> heights, int top = 0)
{
    QList<RowSpan> rows;
    for (const int height : heights) {
        // Each row starts where the previous one ended: heights {30, 30} from top -45 give spans
        // starting at -45 and -15.
        rows.append({top, height});
        top += height;
    }
    return rows;
}

QList<ClockEntry> entries(const QString &files)
{
    QList<ClockEntry> list;
    for (const QChar c : files)
        list.append({QString(c) + ".cfg", QString(c), false});
    return list;
}

QString lettersOf(const QList<ClockEntry> &list)
{
    QString letters;
    for (const ClockEntry &entry : list)
        letters += entry.file.at(0);
    return letters;
}

} // namespace

class TestClockListOrder : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void dropIndex_data();
    void dropIndex();
    void firstMovable_data();
    void firstMovable();
    void realMove_data();
    void realMove();
    void indicatorTop_data();
    void indicatorTop();
    void moveEntry_data();
    void moveEntry();
    void hoverDelay_data();
    void hoverDelay();
};

void TestClockListOrder::dropIndex_data()
{
    QTest::addColumn<QList<RowSpan>>("rows");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("firstMovable");
    QTest::addColumn<int>("expected");

    // Four rows of 30 start at 0, 30, 60 and 90. A point above a row's middle drops before it, a
    // point on or below the middle drops after it, and the result is never less than firstMovable:
    // y = 75 sits exactly on row 2's middle (60 + 15) and gives 3, y = 74 gives 2, and y = -5 with
    // a default row first gives 1. Scrolled to start at -45, row 1 spans -15 to 15, so y = 0 is
    // its middle and drops at 2.
    const QList<RowSpan> four = stacked({30, 30, 30, 30});
    QTest::newRow("above everything, no default") << four << -5 << 0 << 0;
    QTest::newRow("above everything, default first") << four << -5 << 1 << 1;
    QTest::newRow("upper half of the default row") << four << 10 << 1 << 1;
    QTest::newRow("upper half of row 2") << four << 61 << 1 << 2;
    QTest::newRow("middle of row 2 goes below it") << four << 75 << 1 << 3;
    QTest::newRow("just above the middle of row 2") << four << 74 << 1 << 2;
    QTest::newRow("lower half of the last row") << four << 110 << 1 << 4;
    QTest::newRow("below the rows") << four << 500 << 1 << 4;
    QTest::newRow("no rows") << QList<RowSpan>() << 10 << 0 << 0;
    QTest::newRow("two default rows") << four << 0 << 2 << 2;
    // An odd height keeps its half pixel: the middle of 31 rows is at 15.5.
    QTest::newRow("odd height, 15") << stacked({31, 31}) << 15 << 0 << 0;
    QTest::newRow("odd height, 16") << stacked({31, 31}) << 16 << 0 << 1;
    // Scrolled: rows above the viewport have negative tops.
    QTest::newRow("scrolled") << stacked({30, 30, 30, 30}, -45) << 0 << 1 << 2;
}

void TestClockListOrder::dropIndex()
{
    QFETCH(QList<RowSpan>, rows);
    QFETCH(int, y);
    QFETCH(int, firstMovable);
    QFETCH(int, expected);
    QCOMPARE(dropIndexAt(rows, y, firstMovable), expected);
}

void TestClockListOrder::firstMovable_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("expected");
    // Only an entry spelled exactly "default.cfg" in the first place pins row 0; anywhere else, or
    // in another letter case, every row is movable, and an empty file name counts as movable.
    QTest::newRow("default first") << QStringList({"default.cfg", "a.cfg"}) << 1;
    QTest::newRow("default elsewhere") << QStringList({"a.cfg", "default.cfg"}) << 0;
    QTest::newRow("a new row is movable") << QStringList({""}) << 0;
    QTest::newRow("empty") << QStringList() << 0;
    QTest::newRow("only the default") << QStringList({"default.cfg"}) << 1;
    QTest::newRow("other letter case") << QStringList({"Default.cfg"}) << 0;
}

void TestClockListOrder::firstMovable()
{
    QFETCH(QStringList, files);
    QFETCH(int, expected);
    QCOMPARE(firstMovableRow(files), expected);
}

void TestClockListOrder::realMove_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("dropIndex");
    QTest::addColumn<bool>("expected");
    // Dropping at a row's own index or just below it puts it back where it was, so both count as
    // no move.
    QTest::newRow("onto itself") << 2 << 2 << false;
    QTest::newRow("just below itself") << 2 << 3 << false;
    QTest::newRow("above") << 2 << 1 << true;
    QTest::newRow("two below") << 2 << 4 << true;
}

void TestClockListOrder::realMove()
{
    QFETCH(int, from);
    QFETCH(int, dropIndex);
    QFETCH(bool, expected);
    QCOMPARE(isRealMove(from, dropIndex), expected);
}

void TestClockListOrder::indicatorTop_data()
{
    QTest::addColumn<QList<RowSpan>>("rows");
    QTest::addColumn<int>("dropIndex");
    QTest::addColumn<int>("expected");
    const QList<RowSpan> three = stacked({30, 30, 30});
    // The line sits one pixel above the boundary it marks: before row 1 gives 30 - 1 = 29 and the
    // end gives 90 - 1 = 89; anything above 0 is clamped to 0, and with no rows the answer is -1.
    QTest::newRow("before row 1") << three << 1 << 29;
    QTest::newRow("at the end") << three << 3 << 89;
    QTest::newRow("before row 0 is clamped") << three << 0 << 0;
    QTest::newRow("scrolled out of view is clamped") << stacked({30, 30}, -40) << 0 << 0;
    QTest::newRow("no rows") << QList<RowSpan>() << 0 << -1;
}

void TestClockListOrder::indicatorTop()
{
    QFETCH(QList<RowSpan>, rows);
    QFETCH(int, dropIndex);
    QFETCH(int, expected);
    QCOMPARE(dropIndicatorTop(rows, dropIndex), expected);
}

void TestClockListOrder::moveEntry_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("after"); // "" when nothing moves

    // to is a drop index counted before the entry is taken out: moving index 1 of "dabc" to 3
    // removes a and puts it before c, giving "dbac". Targets past either end are clamped, so -3
    // acts as 0 and puts b even above d; a from outside the list, or an empty or one-entry list,
    // leaves it as it was.
    QTest::newRow("last to second") << "dabc" << 3 << 1 << "dcab";
    QTest::newRow("second to the end") << "dabc" << 1 << 4 << "dbca";
    QTest::newRow("down one") << "dabc" << 1 << 3 << "dbac";
    QTest::newRow("up one") << "dabc" << 2 << 1 << "dbac";
    QTest::newRow("onto itself") << "dabc" << 2 << 2 << "";
    QTest::newRow("just below itself") << "dabc" << 2 << 3 << "";
    QTest::newRow("past the end is clamped") << "dabc" << 1 << 9 << "dbca";
    QTest::newRow("before the start is clamped") << "dabc" << 2 << -3 << "bdac";
    QTest::newRow("from outside") << "dabc" << 4 << 1 << "";
    QTest::newRow("from negative") << "dabc" << -1 << 1 << "";
    QTest::newRow("empty list") << "" << 0 << 0 << "";
    QTest::newRow("one entry") << "d" << 0 << 1 << "";
}

void TestClockListOrder::moveEntry()
{
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, after);

    QList<ClockEntry> clocks = entries(before);
    // moveEntry reports whether anything moved; a row with no expected order must leave the
    // letters exactly as they were.
    QCOMPARE(::moveEntry(clocks, from, to), !after.isEmpty());
    QCOMPARE(lettersOf(clocks), after.isEmpty() ? before : after);
}

void TestClockListOrder::hoverDelay_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("ms");
    // Seconds are rounded to whole milliseconds rather than cut, so 0.1 and 0.3 come out as 100
    // and 300 and 0.0004999 rounds to 0; results stay within 0 to 10000, and NaN counts as 0.
    QTest::newRow("2.5") << 2.5 << 2500;
    QTest::newRow("0 (never)") << 0.0 << 0;
    QTest::newRow("10") << 10.0 << 10000;
    QTest::newRow("0.1 is not 99") << 0.1 << 100;
    QTest::newRow("0.3 is not 299") << 0.3 << 300;
    QTest::newRow("just under half") << 0.0004999 << 0;
    QTest::newRow("above the range") << 12.0 << 10000;
    QTest::newRow("below zero") << -1.0 << 0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestClockListOrder::hoverDelay()
{
    QFETCH(double, seconds);
    QFETCH(int, ms);
    QCOMPARE(hoverDelayMsForSeconds(seconds), ms);
}

QTEST_MAIN(TestClockListOrder)
#include "tst_clocklistorder.moc"

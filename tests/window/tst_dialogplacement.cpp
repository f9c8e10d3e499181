/*
 * Checks where dialogBesideClock puts a dialog of a given size next to a clock's frame within an
 * available area. The dialog goes 12 px right of the clock if it fits there, otherwise 12 px to
 * its left, otherwise as far right as the area allows. Its top follows the clock's top but is kept
 * inside the area.
 */
#include "testing.h"
#include "window/dialogplacement.h"

class TestDialogPlacement : public QObject
{
    Q_OBJECT

private slots:
    void besideTheClock_data();
    void besideTheClock();
};

void TestDialogPlacement::besideTheClock_data()
{
    QTest::addColumn<QRect>("clock");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1280, 800);
    // The clock's right edge is 300, so the dialog starts at 312. In the next row, 312 + 968
    // reaches exactly 1280, the area's right edge, and still fits.
    QTest::newRow("right, 12 pixels apart")
        << QRect(100, 100, 200, 200) << QSize(500, 600) << screen << QPoint(312, 100);
    QTest::newRow("right edge just inside")
        << QRect(100, 100, 200, 200) << QSize(968, 600) << screen << QPoint(312, 100);
    QTest::newRow("no room on the right: left, 12 pixels apart")
        << QRect(1000, 100, 200, 200) << QSize(500, 600) << screen << QPoint(488, 100);
    // At 969 wide the dialog ends one pixel past the area on the right, and 100 - 12 - 969 is
    // negative on the left, so x becomes 1280 - 969 = 311.
    QTest::newRow("one pixel too wide for the right, no room on the left")
        << QRect(100, 100, 200, 200) << QSize(969, 600) << screen << QPoint(311, 100);
    QTest::newRow("room on neither side: as far right as fits")
        << QRect(300, 100, 200, 200) << QSize(500, 600) << QRect(0, 0, 800, 800)
        << QPoint(300, 100);
    QTest::newRow("wider than the area: its left")
        << QRect(100, 100, 200, 200) << QSize(500, 600) << QRect(0, 0, 400, 800) << QPoint(0, 100);
    // The top would follow the clock at 700, but 700 + 600 exceeds 800, so y becomes 800 - 600 =
    // 200.
    QTest::newRow("low clock: kept above the bottom")
        << QRect(100, 700, 80, 80) << QSize(500, 600) << screen << QPoint(192, 200);
    QTest::newRow("taller than the area: its top")
        << QRect(100, 100, 200, 200) << QSize(500, 900) << screen << QPoint(312, 0);
    QTest::newRow("clock above the area's top") << QRect(100, -50, 200, 200) << QSize(500, 600)
                                                << QRect(0, 30, 1280, 770) << QPoint(312, 30);
    // Placed right of the clock, the dialog would end at 3812, past 3200. It therefore goes left,
    // to 3000 - 12 - 500 = 2488, which is still inside an area starting at 1280.
    QTest::newRow("second screen to the right") << QRect(3000, 200, 300, 300) << QSize(500, 600)
                                                << QRect(1280, 0, 1920, 1080) << QPoint(2488, 200);
}

void TestDialogPlacement::besideTheClock()
{
    QFETCH(QRect, clock);
    QFETCH(QSize, dialog);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    const QPoint at = dialogBesideClock(clock, dialog, area);
    QCOMPARE(at, expected);
}

// The placement is pure geometry, so no application object is created.
QTEST_APPLESS_MAIN(TestDialogPlacement)
#include "tst_dialogplacement.moc"

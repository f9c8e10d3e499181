/*
 * Tests the display memory that places clocks across changing monitor setups. Each ScreenInfo gets
 * a readable key from displayKey and a mode key from its size and scale, and layoutKey joins those
 * for the whole arrangement. rememberPlacement stores a clock's offset within a display's
 * available area per layout and mode, per mode, and as a plain fallback, along with which display
 * it was on. placeOnScreen and initialScreenIndex read that memory back. freeSpot, clampIntoArea
 * and resizedAboutCentre handle new clocks, stray positions and resizing.
 */
#include "testing.h"
#include "window/displaylayout.h"

#include <QTest>

namespace {

// Builds a ScreenInfo with a scale of 1.0 unless one is given. The three displays below sit side
// by side, starting at x 0, 1920 and 4480.
ScreenInfo screen(const QString &manufacturer, const QString &model, const QString &serial,
                  const QString &name, const QRect &geometry, qreal ratio = 1.0)
{
    ScreenInfo s;
    s.manufacturer = manufacturer;
    s.model = model;
    s.serialNumber = serial;
    s.name = name;
    s.geometry = geometry;
    // A 40-pixel panel along the top of every display.
    s.availableGeometry = geometry.adjusted(0, 40, 0, 0);
    s.devicePixelRatio = ratio;
    return s;
}

// kLeftTwin and kRightTwin share manufacturer and model and have no serial, so only their system
// names tell them apart.
const ScreenInfo kLaptop = screen("BOE", "0x0A1C", "", "eDP-1", QRect(0, 0, 1920, 1080));
const ScreenInfo kLeftTwin = screen("DEL", "U2720Q", "", "DP-1", QRect(1920, 0, 2560, 1440));
const ScreenInfo kRightTwin = screen("DEL", "U2720Q", "", "DP-2", QRect(4480, 0, 2560, 1440));

} // namespace

class TestDisplayLayout : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void displayKeys_data();
    void displayKeys();
    void modeKey_data();
    void modeKey();
    void layoutKeyIsSortedAndStable();
    void choosePositionFallsBack_data();
    void choosePositionFallsBack();
    void rememberRecordsOncePerChange();
    void placeOnScreen_data();
    void placeOnScreen();
    void returnsToPlaceWhenArrangementComesBack();
    void newScaleFallsBackToLastPlace();
    void initialScreen_data();
    void initialScreen();
    void clampIntoArea_data();
    void clampIntoArea();
    void freeSpot_data();
    void freeSpot();
    void placeOnScreenKeepsClearOfOtherClocks();
    void resizedAboutCentre_data();
    void resizedAboutCentre();
    void resizingBackAndForthStaysPut();
};

void TestDisplayLayout::displayKeys_data()
{
    QTest::addColumn<QList<ScreenInfo>>("screens");
    QTest::addColumn<QStringList>("keys");

    // Parts are trimmed and inner runs of spaces collapse to one, so " DEL " becomes DEL and "7XY
    // Z" becomes 7XY Z.
    QTest::newRow("full identity")
        << QList<ScreenInfo> {screen(" DEL ", "U2720Q", "7XY  Z", "DP-1", QRect(0, 0, 10, 10))}
        << QStringList {"DEL U2720Q 7XY Z"};
    QTest::newRow("blank parts skipped")
        << QList<ScreenInfo> {screen("", " U2720Q ", " ", "DP-1", QRect(0, 0, 10, 10))}
        << QStringList {"U2720Q"};
    QTest::newRow("only a system name")
        << QList<ScreenInfo> {screen("", "", "", " HDMI-1 ", QRect(0, 0, 10, 10))}
        << QStringList {"HDMI-1"};
    // With no part reported at all, the key falls back to the word display.
    QTest::newRow("reports nothing")
        << QList<ScreenInfo> {screen("", "", "", "", QRect(0, 0, 10, 10))}
        << QStringList {"display"};
    // Two displays with the same manufacturer and model and no serial each gain @ and their system
    // name. A twin with an empty name keeps the plain key.
    QTest::newRow("same model twice") << QList<ScreenInfo> {kLeftTwin, kRightTwin}
                                      << QStringList {"DEL U2720Q @DP-1", "DEL U2720Q @DP-2"};
    QTest::newRow("same model once")
        << QList<ScreenInfo> {kLaptop, kLeftTwin} << QStringList {"BOE 0x0A1C", "DEL U2720Q"};
    QTest::newRow("twins, one without a name")
        << QList<ScreenInfo> {kLeftTwin, screen("DEL", "U2720Q", "", "", QRect(0, 0, 10, 10))}
        << QStringList {"DEL U2720Q @DP-1", "DEL U2720Q"};
    // Different serials already make the keys differ, so no @name is added.
    QTest::newRow("serial numbers tell twins apart")
        << QList<ScreenInfo> {screen("DEL", "U2720Q", "A1", "DP-1", QRect()),
                              screen("DEL", "U2720Q", "B2", "DP-2", QRect())}
        << QStringList {"DEL U2720Q A1", "DEL U2720Q B2"};
}

void TestDisplayLayout::displayKeys()
{
    QFETCH(QList<ScreenInfo>, screens);
    QFETCH(QStringList, keys);
    QStringList actual;
    for (const ScreenInfo &s : screens)
        actual.append(displayKey(s, screens));
    QCOMPARE(actual, keys);
}

void TestDisplayLayout::modeKey_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QRect(0, 0, 1920, 1080) << 1.0 << "1920x1080@100";
    QTest::newRow("150 %") << QRect(0, 0, 1280, 720) << 1.5 << "1280x720@150";
    // The ratio in percent is rounded: 1.125 gives 112.5 and then 113, and 1.7499 gives 175. The
    // origin (5, 5) is not part of the key.
    QTest::newRow("half rounds away") << QRect(5, 5, 800, 600) << 1.125 << "800x600@113";
    QTest::newRow("odd ratio") << QRect(0, 0, 3000, 2000) << 1.7499 << "3000x2000@175";
}

void TestDisplayLayout::modeKey()
{
    QFETCH(QRect, geometry);
    QFETCH(qreal, ratio);
    QFETCH(QString, expected);
    QCOMPARE(::modeKey(screen("a", "b", "", "c", geometry, ratio)), expected);
}

void TestDisplayLayout::layoutKeyIsSortedAndStable()
{
    // The displays come out of order here and in order below, and both must give the same key.
    // Each entry holds the display key, the mode key and the screen's origin, and an empty list
    // gives an empty string.
    const QList<ScreenInfo> all {kRightTwin, kLaptop, kLeftTwin};
    const QString expected =
        "BOE 0x0A1C 1920x1080@100 0,0 | DEL U2720Q @DP-1 2560x1440@100 1920,0 | "
        "DEL U2720Q @DP-2 2560x1440@100 4480,0";
    QCOMPARE(layoutKey(all), expected);
    QCOMPARE(layoutKey({kLaptop, kLeftTwin, kRightTwin}), expected);
    QCOMPARE(layoutKey({}), QString());
}

void TestDisplayLayout::choosePositionFallsBack_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("expectedX"); // -1: none

    // The lookup order is the layout's entry for the mode, then the mode alone, then the display's
    // single position.
    QTest::newRow("layout and mode") << "L"
                                     << "M" << 1;
    QTest::newRow("other layout, known mode") << "L2"
                                              << "M" << 2;
    QTest::newRow("no layout") << ""
                               << "M" << 2;
    QTest::newRow("unknown mode") << "L"
                                  << "M2" << 3;
    // An empty mode finds nothing in either map, so even the known layout L falls through to the
    // plain position.
    QTest::newRow("no mode: layout ignored") << "L"
                                             << "" << 3;
}

void TestDisplayLayout::choosePositionFallsBack()
{
    QFETCH(QString, layout);
    QFETCH(QString, mode);
    QFETCH(int, expectedX);
    DisplayPlacement d;
    d.layouts["L"].insert("M", SavedPosition {1, 0, 0});
    d.modes.insert("M", SavedPosition {2, 0, 0});
    d.position = SavedPosition {3, 0, 0};
    const auto p = choosePosition(d, layout, mode);
    QVERIFY(p.has_value());
    QCOMPARE(p->x, expectedX);
    // With nothing remembered, there is no position at all.
    QVERIFY(!choosePosition(DisplayPlacement {}, layout, mode).has_value());
}

void TestDisplayLayout::rememberRecordsOncePerChange()
{
    const QList<ScreenInfo> all {kLaptop, kLeftTwin};
    ClockSettings s;
    s.size = 120;
    // kLeftTwin's available area starts at (1920, 40), so (2000, 140) is stored as the offset (80,
    // 100) together with size 120. A true result means something changed.
    QVERIFY(rememberPlacement(s, kLeftTwin, all, QPoint(2000, 140)));
    // The key needs no @DP-1 here because the other display in the list is a different model.
    const QString key = "DEL U2720Q";
    const SavedPosition expected {80, 100, 120};
    QCOMPARE(s.last_display, key);
    QCOMPARE(s.layout_screen.value(layoutKey(all)), key);
    QCOMPARE(*s.displays.value(key).position, expected);
    QCOMPARE(s.displays.value(key).modes.value("2560x1440@100"), expected);
    QCOMPARE(s.displays.value(key).layouts.value(layoutKey(all)).value("2560x1440@100"), expected);

    QVERIFY(!rememberPlacement(s, kLeftTwin, all, QPoint(2000, 140))); // nothing new
    s.size = 130;
    QVERIFY(rememberPlacement(s, kLeftTwin, all, QPoint(2000, 140))); // size is part of the place

    // Back on the laptop: the last display changes even without a new position there.
    QVERIFY(rememberPlacement(s, kLaptop, all, QPoint(10, 50)));
    QCOMPARE(s.last_display, QString("BOE 0x0A1C"));
    QCOMPARE(s.layout_screen.value(layoutKey(all)), QString("BOE 0x0A1C"));
}

void TestDisplayLayout::placeOnScreen_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<SavedPosition>("remembered"); // size -1: no memory
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("newSize");

    // kLaptop's available area starts at (0, 40), so the remembered offset (300, 200) lands at
    // (300, 240). A remembered size of 0 keeps the current size.
    QTest::newRow("by memory") << 100 << SavedPosition {300, 200, 0} << QPoint(300, 240) << 100;
    QTest::newRow("memory with size")
        << 100 << SavedPosition {300, 200, 150} << QPoint(300, 240) << 150;
    // A remembered size of 5000 is cut to 1080, the display's height, and the clock moves to the
    // area's top-left.
    QTest::newRow("remembered size larger than the display")
        << 100 << SavedPosition {0, 0, 5000} << QPoint(0, 40) << 1080;
    // x 5000 is pulled back to 1920 - 100 = 1820 so that the clock stays on the display.
    QTest::newRow("memory off the right edge")
        << 100 << SavedPosition {5000, 0, 0} << QPoint(1820, 40) << 100;
    QTest::newRow("memory above the area")
        << 100 << SavedPosition {10, -300, 0} << QPoint(10, 40) << 100;
    // Without memory, the clock goes to the available area's top-left.
    QTest::newRow("no memory") << 100 << SavedPosition {0, 0, -1} << QPoint(0, 40) << 100;
    QTest::newRow("no memory, clock too tall")
        << 3000 << SavedPosition {0, 0, -1} << QPoint(0, 40) << 1080;
}

void TestDisplayLayout::placeOnScreen()
{
    QFETCH(int, size);
    QFETCH(SavedPosition, remembered);
    QFETCH(QPoint, position);
    QFETCH(int, newSize);
    ClockSettings s;
    s.size = size;
    // A size of -1 marks rows with nothing remembered for the laptop's key.
    if (remembered.size >= 0)
        s.displays["BOE 0x0A1C"].position = remembered;
    const Placement p = ::placeOnScreen(s, kLaptop, {kLaptop}, 1.0);
    QCOMPARE(p.position, position);
    QCOMPARE(p.size, newSize);
}

void TestDisplayLayout::returnsToPlaceWhenArrangementComesBack()
{
    // A clock on a docked laptop with two external twins.
    const QList<ScreenInfo> docked {kLaptop, kLeftTwin, kRightTwin};
    ClockSettings s;
    s.size = 200;
    // On the right twin, whose area starts at (4480, 40), this stores the offset (1520, 460).
    rememberPlacement(s, kRightTwin, docked, QPoint(6000, 500));

    // Undocked: only the laptop. The right twin is not there, so the clock
    // starts on the laptop and is placed by default, then moved.
    const QList<ScreenInfo> undocked {kLaptop};
    // The remembered display is not in this list and the cursor gives no index, so index 0 is
    // used.
    int start = initialScreenIndex(s, undocked, -1, 0);
    QCOMPARE(start, 0);
    Placement p = ::placeOnScreen(s, kLaptop, undocked, 1.0);
    QCOMPARE(p.position, QPoint(0, 40));
    rememberPlacement(s, kLaptop, undocked, QPoint(700, 300));

    // Docked again: it goes back to the right twin, where it was.
    start = initialScreenIndex(s, docked, -1, 0);
    // The docked layout's memory names the right twin, which is index 2 in this list.
    QCOMPARE(start, 2);
    p = ::placeOnScreen(s, docked.at(start), docked, 1.0);
    QCOMPARE(p.position, QPoint(6000, 500));
    // And undocking once more brings back the laptop place.
    start = initialScreenIndex(s, undocked, -1, 0);
    p = ::placeOnScreen(s, undocked.at(start), undocked, 1.0);
    // The undocked layout's memory points at the laptop, and its place there is (700, 300).
    QCOMPARE(p.position, QPoint(700, 300));
}

void TestDisplayLayout::newScaleFallsBackToLastPlace()
{
    ClockSettings s;
    s.size = 100;
    rememberPlacement(s, kLaptop, {kLaptop}, QPoint(500, 500));
    // The same display at 150 % with a 1280 x 720 geometry keeps the display key BOE 0x0A1C, while
    // its mode and layout keys change.
    const ScreenInfo scaled = screen("BOE", "0x0A1C", "", "eDP-1", QRect(0, 0, 1280, 720), 1.5);
    QVERIFY(::modeKey(scaled) != ::modeKey(kLaptop));
    QVERIFY(layoutKey({scaled}) != layoutKey({kLaptop}));
    // No memory for the new mode: the last place on that display.
    Placement p = ::placeOnScreen(s, scaled, {scaled}, 1.0);
    QCOMPARE(p.position, QPoint(500, 500));
    rememberPlacement(s, scaled, {scaled}, QPoint(20, 60));
    // The old mode still has its own place.
    p = ::placeOnScreen(s, kLaptop, {kLaptop}, 1.0);
    // Remembering the scaled place left the 1920x1080@100 entry untouched.
    QCOMPARE(p.position, QPoint(500, 500));
    p = ::placeOnScreen(s, scaled, {scaled}, 1.0);
    QCOMPARE(p.position, QPoint(20, 60));
}

void TestDisplayLayout::initialScreen_data()
{
    QTest::addColumn<QString>("layoutScreen"); // for the current layout
    QTest::addColumn<QString>("lastDisplay");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("expected");
    // Memory for the current layout wins over both the last display and the cursor.
    QTest::newRow("layout memory") << "DEL U2720Q @DP-2"
                                   << "BOE 0x0A1C" << 0 << 2;
    QTest::newRow("last display") << ""
                                  << "DEL U2720Q @DP-1" << 0 << 1;
    // When the remembered display is absent, the cursor's screen index is used.
    QTest::newRow("last display gone") << ""
                                       << "Gone" << 2 << 2;
    // A missing layout screen with no cursor index leads to index 0.
    QTest::newRow("layout screen gone") << "Gone"
                                        << "" << -1 << 0;
    QTest::newRow("nothing known") << ""
                                   << "" << 1 << 1;
}

void TestDisplayLayout::initialScreen()
{
    QFETCH(QString, layoutScreen);
    QFETCH(QString, lastDisplay);
    QFETCH(int, cursor);
    QFETCH(int, expected);
    const QList<ScreenInfo> all {kLaptop, kLeftTwin, kRightTwin};
    ClockSettings s;
    if (!layoutScreen.isEmpty())
        s.layout_screen.insert(layoutKey(all), layoutScreen);
    s.last_display = lastDisplay;
    QCOMPARE(initialScreenIndex(s, all, cursor, 0), expected);
}

void TestDisplayLayout::clampIntoArea_data()
{
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    const QRect area(100, 50, 400, 300);
    QTest::newRow("inside") << QPoint(150, 60) << QSize(50, 50) << QPoint(150, 60);
    // The area ends at x 500 and y 350, so a 50 x 50 clock is pulled back to (450, 300).
    QTest::newRow("past the bottom right") << QPoint(900, 900) << QSize(50, 50) << QPoint(450, 300);
    QTest::newRow("before the top left") << QPoint(-5, 0) << QSize(50, 50) << QPoint(100, 50);
    // Width 400 fills the area, so only x 100 fits. In the next row, a height of 600 exceeds 300
    // and the top edge is used.
    QTest::newRow("wider than the area") << QPoint(300, 60) << QSize(400, 50) << QPoint(100, 60);
    QTest::newRow("taller than the area") << QPoint(150, 100) << QSize(50, 600) << QPoint(150, 50);
}

void TestDisplayLayout::clampIntoArea()
{
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(::clampIntoArea(topLeft, size, QRect(100, 50, 400, 300)), expected);
}

// An area of 400 x 300 at (100, 50); clocks of 100 x 100 step by 112.
void TestDisplayLayout::freeSpot_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("taken");
    QTest::addColumn<QPoint>("expected");
    // Cells step by the clock's size plus 12, so 100 x 100 clocks sit at x 100, 212 and 324, with
    // rows at y 50 and 162. The first cell, row by row, that overlaps no taken rectangle wins.
    const QSize clock(100, 100);
    const QRect corner(100, 50, 100, 100);

    QTest::newRow("nothing else up") << clock << QList<QRect> {} << QPoint(100, 50);
    QTest::newRow("corner taken") << clock << QList<QRect> {corner} << QPoint(212, 50);
    QTest::newRow("two taken") << clock << QList<QRect> {corner, QRect(212, 50, 100, 100)}
                               << QPoint(324, 50);
    // 100 + 3 x 112 + 100 > 500: the fourth would not fit, so the next row.
    QTest::newRow("top row full") << clock
                                  << QList<QRect> {corner, QRect(212, 50, 100, 100),
                                                   QRect(324, 50, 100, 100)}
                                  << QPoint(100, 162);
    QTest::newRow("a gap in the top row is used")
        << clock << QList<QRect> {corner, QRect(324, 50, 100, 100)} << QPoint(212, 50);
    QTest::newRow("a clock elsewhere leaves the corner free")
        << clock << QList<QRect> {QRect(300, 200, 100, 100)} << QPoint(100, 50);
    QTest::newRow("a clock on another display")
        << clock << QList<QRect> {QRect(-500, 50, 100, 100)} << QPoint(100, 50);
    // QRect(0, 50, 100, 100) ends where the corner begins, at x 100, so the corner is still free.
    QTest::newRow("touching is not overlapping")
        << clock << QList<QRect> {QRect(0, 50, 100, 100)} << QPoint(100, 50);
    // That rectangle covers the corner cell's last pixel, (199, 149), which is enough to skip the
    // cell.
    QTest::newRow("one pixel of overlap counts")
        << clock << QList<QRect> {QRect(199, 149, 10, 10)} << QPoint(212, 50);
    // The 300 px wide clock covers every cell of the top row, so the first cell of the next row is
    // used.
    QTest::newRow("a wide clock along the top")
        << clock << QList<QRect> {QRect(100, 50, 300, 100)} << QPoint(100, 162);
    // Steps follow the new clock's own size, not the other clock's.
    QTest::newRow("smaller clock steps by its own size")
        << QSize(50, 50) << QList<QRect> {QRect(100, 50, 100, 100)} << QPoint(224, 50);
    // A 150 px wide face steps by 162 across, from 100 to 262, clearing the taken cell that ends
    // at 200.
    QTest::newRow("wide face") << QSize(150, 60) << QList<QRect> {QRect(100, 50, 100, 100)}
                               << QPoint(262, 50);
    const QList<QRect> everywhere {QRect(100, 50, 400, 300)};
    // When every cell overlaps, or the clock does not fit the area at all, the area's top-left is
    // returned.
    QTest::newRow("no spot free: the corner") << clock << everywhere << QPoint(100, 50);
    QTest::newRow("clock larger than the area")
        << QSize(500, 500) << QList<QRect> {QRect(0, 0, 10, 10)} << QPoint(100, 50);
}

void TestDisplayLayout::freeSpot()
{
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, taken);
    QFETCH(QPoint, expected);
    const QPoint spot = ::freeSpot(QRect(100, 50, 400, 300), size, taken);
    QCOMPARE(spot, expected);
}

// A clock without memory for the display opens beside the clocks up there;
// one with memory goes to its place whatever stands there.
void TestDisplayLayout::placeOnScreenKeepsClearOfOtherClocks()
{
    ClockSettings s;
    s.size = 100;
    const QList<QRect> defaultClock {QRect(0, 40, 100, 100)};
    // Without memory, the default clock's cell at (0, 40) is taken, so the new clock moves one
    // step right, to 0 + 112.
    QCOMPARE(::placeOnScreen(s, kLaptop, {kLaptop}, 1.0, defaultClock).position, QPoint(112, 40));
    // A tall clock reduced to the display's height still steps by its size.
    s.size = 3000;
    const Placement tall = ::placeOnScreen(s, kLaptop, {kLaptop}, 1.0, defaultClock);
    QCOMPARE(tall.size, 1080);
    // At 1080 px the next column would start at 1092 and end past 1920, and no second row fits. No
    // cell is free, so the corner is used.
    QCOMPARE(tall.position, QPoint(0, 40));
    s.size = 100;
    s.displays["BOE 0x0A1C"].position = SavedPosition {0, 0, 0};
    // Memory places the clock at offset (0, 0), on top of the other clock.
    QCOMPARE(::placeOnScreen(s, kLaptop, {kLaptop}, 1.0, defaultClock).position, QPoint(0, 40));
}

// An area of 400 x 300 at (100, 50).
void TestDisplayLayout::resizedAboutCentre_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");

    // The centre (250, 150) stays where it is, so a 120 px frame starts 60 before it, at (190,
    // 90).
    QTest::newRow("grows about its centre")
        << QRect(200, 100, 100, 100) << QSize(120, 120) << QPoint(190, 90);
    QTest::newRow("shrinks about its centre")
        << QRect(200, 100, 100, 100) << QSize(80, 80) << QPoint(210, 110);
    // Growing by 11 moves the corner back 5, and shrinking by 11 moves it forward 5, so a step up
    // followed by a step back cancels out.
    QTest::newRow("odd growth") << QRect(200, 100, 100, 100) << QSize(111, 111) << QPoint(195, 95);
    QTest::newRow("odd shrink") << QRect(200, 100, 111, 111) << QSize(100, 100) << QPoint(205, 105);
    QTest::newRow("a wider face") << QRect(200, 100, 100, 100) << QSize(160, 100)
                                  << QPoint(170, 100);
    // Centred, the frame would start at x 365 and end at 515, past 500, so it shifts to 350. y 75
    // needs no change.
    QTest::newRow("near the right edge, kept inside")
        << QRect(390, 100, 100, 100) << QSize(150, 150) << QPoint(350, 75);
    QTest::newRow("near the bottom right corner")
        << QRect(395, 245, 100, 100) << QSize(140, 140) << QPoint(360, 210);
    QTest::newRow("in the top left corner")
        << QRect(100, 50, 100, 100) << QSize(200, 200) << QPoint(100, 50);
    QTest::newRow("partly off the area comes inside")
        << QRect(450, 320, 100, 100) << QSize(100, 100) << QPoint(400, 250);
    // A 350 px frame cannot fit the area's height of 300, and centred it would start left of 100,
    // so both coordinates go to the area's top-left.
    QTest::newRow("taller than the area")
        << QRect(200, 100, 100, 100) << QSize(350, 350) << QPoint(100, 50);
}

void TestDisplayLayout::resizedAboutCentre()
{
    QFETCH(QRect, frame);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    const QRect area(100, 50, 400, 300);
    const QPoint topLeft = ::resizedAboutCentre(frame, size, area);
    QCOMPARE(topLeft, expected);
}

void TestDisplayLayout::resizingBackAndForthStaysPut()
{
    const QRect area(0, 0, 1920, 1080);
    QRect frame(800, 400, 100, 100);
    // Ten wheel steps up and the same down, in sizes that differ by odd and
    // even amounts.
    QList<int> sizes {100};
    // Sizes grow by about a tenth plus one, 100, 111, 123 and on up to 271, then come back down
    // the same list. 271 still fits the area, so only rounding could make the frame drift.
    for (int i = 0; i < 10; ++i)
        sizes.append(sizes.last() + sizes.last() / 10 + 1);
    for (int i = sizes.size() - 2; i >= 0; --i)
        sizes.append(sizes.at(i));
    for (int i = 1; i < sizes.size(); ++i) {
        const QSize size(sizes.at(i), sizes.at(i));
        frame = QRect(::resizedAboutCentre(frame, size, area), size);
    }
    QCOMPARE(frame, QRect(800, 400, 100, 100));
}

// Only geometry and settings are used, so a core application is enough.
QTEST_GUILESS_MAIN(TestDisplayLayout)
#include "tst_displaylayout.moc"

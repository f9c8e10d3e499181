/*
 * Exercises the dial layout helpers through Qt Test data tables. dialGeometry turns clock
 * settings, an aspect ratio, the artwork's opaque bounds and the face's reach into the widget
 * size, dial radius, spin scale and draw centre. spinDegreesPerFrame feeds spinFrameCount to
 * decide how many spin frames are used. hitArea builds a mask from the face artwork, and hitLayer
 * turns that mask into an almost transparent layer. Each _data function supplies rows for the test
 * function of the same name.
 */
#include "settings/clocksettings.h"
#include "testing.h"
#include "window/dialgeometry.h"
#include "window/hitarea.h"

#include <QPainter>
#include <QTest>

class TestDialGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so each one starts by calling
    // failOnUnexpectedWarnings.
    void init() { failOnUnexpectedWarnings(); }

    void geometry_data();
    void geometry();
    void spinFrames_data();
    void spinFrames();
    void hitAreaTakesEnclosedHoles();
    void hitAreaWhileSpinning();
    void hitLayerIsNearlyInvisible();
};

void TestDialGeometry::geometry_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QPointF>("center"); // (-1, -1): no centre set
    QTest::addColumn<int>("markScale");
    QTest::addColumn<int>("markPosition");
    QTest::addColumn<bool>("spinning");
    QTest::addColumn<double>("faceReach");
    QTest::addColumn<double>("dialRadius");
    QTest::addColumn<double>("dialReach");
    QTest::addColumn<double>("spinScale");
    QTest::addColumn<QPointF>("drawCentre");

    // Rows whose centre is none leave the ClockSettings centre as it is. Bounds and centre are
    // fractions of the widget, so (0.25, 0.5) in a 200 px widget gives a draw centre of (50, 100).
    const QPointF none(-1, -1);
    // With bounds from 0.1 to 0.9 of 200 px, the artwork reaches 80 px from the middle. The
    // expected 78.4 is 0.98 of that, as 98 is of the 100 px in the full-bounds rows.
    QTest::newRow("radius from the opaque bounds")
        << 200 << 1.0 << QRectF(0.1, 0.1, 0.8, 0.8) << none << 100 << 100 << false << 0.5 << 78.4
        << 78.4 << 1.0 << QPointF(100, 100);
    QTest::newRow("artwork away from the pivot: widget edges")
        << 200 << 1.0 << QRectF(0, 0, 0.3, 0.3) << none << 100 << 100 << false << 0.5 << 98.0
        << 98.0 << 1.0 << QPointF(100, 100);
    // A pivot at the widget's corner leaves no room in two directions, and the expected radius is
    // only 1.0.
    QTest::newRow("pivot in the corner")
        << 200 << 1.0 << QRectF(0, 0, 1, 1) << QPointF(0, 0) << 100 << 100 << false << 0.5 << 1.0
        << 1.0 << 1.0 << QPointF(0, 0);
    QTest::newRow("off-centre pivot")
        << 200 << 1.0 << QRectF(0, 0, 1, 1) << QPointF(0.25, 0.5) << 0 << 100 << false << 0.5
        << 49.0 << 49.0 << 1.0 << QPointF(50, 100);
    // Aspect 2.0 makes a 100 x 200 widget, so the width limits the radius to 49 around the default
    // centre (50, 100).
    QTest::newRow("tall face") << 100 << 2.0 << QRectF(0, 0, 1, 1) << none << 0 << 100 << false
                               << 0.5 << 49.0 << 49.0 << 1.0 << QPointF(50, 100);
    QTest::newRow("no marks: reach is the radius")
        << 200 << 1.0 << QRectF(0, 0, 1, 1) << none << 0 << 100 << false << 0.5 << 98.0 << 98.0
        << 1.0 << QPointF(100, 100);
    // Marks at position 200 would reach past the widget, so the reach stops at 100, the distance
    // to the edge, while the radius stays 98.
    QTest::newRow("far marks stop at the edge")
        << 200 << 1.0 << QRectF(0, 0, 1, 1) << none << 100 << 200 << false << 0.5 << 98.0 << 100.0
        << 1.0 << QPointF(100, 100);
    QTest::newRow("spinning face shrinks to fit")
        << 200 << 1.0 << QRectF(0, 0, 1, 1) << none << 100 << 100 << true << 0.5 << 98.0 << 98.0
        << 0.99 << QPointF(100, 100);
    // Spinning about (0.25, 0.25) with a face reach of 0.6 moves the draw centre to the middle of
    // the widget and shrinks the face by 99/120.
    QTest::newRow("spinning about an off-centre pivot")
        << 200 << 1.0 << QRectF(0, 0, 1, 1) << QPointF(0.25, 0.25) << 0 << 100 << true << 0.6
        << 49.0 << 49.0 << 99.0 / 120.0 << QPointF(100, 100);
}

void TestDialGeometry::geometry()
{
    QFETCH(int, size);
    QFETCH(double, aspect);
    QFETCH(QRectF, bounds);
    QFETCH(QPointF, center);
    QFETCH(int, markScale);
    QFETCH(int, markPosition);
    QFETCH(bool, spinning);
    QFETCH(double, faceReach);
    ClockSettings s;
    s.size = size;
    // Any negative x means the row sets no centre.
    if (center.x() >= 0)
        s.center = center;
    s.mark_scale = markScale;
    s.mark_position = markPosition;

    const DialGeometry g = dialGeometry(s, aspect, bounds, faceReach, spinning);
    QCOMPARE(g.width, double(size));
    QCOMPARE(g.height, size * aspect);
    QTEST(g.dialRadius, "dialRadius");
    QTEST(g.dialReach(), "dialReach");
    QTEST(g.spinScale, "spinScale");
    QTEST(g.drawCentre, "drawCentre");
    // The drawn radius must be the dial radius after the spin scale, for example 98 x 0.99 in the
    // spinning row.
    QCOMPARE(g.radius, g.spinScale * g.dialRadius);
}

void TestDialGeometry::spinFrames_data()
{
    QTest::addColumn<int>("faceSpin");
    QTest::addColumn<int>("period");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("frames");
    // A spin of -100 gives the same count as 100. A count of 0 covers no spin, frames too large
    // for 8 MiB, and a spin too slow, as the row names state.
    QTest::newRow("200 px at 60 Hz, full speed") << 100 << 17 << QSize(200, 200) << 48;
    QTest::newRow("backwards is the same") << -100 << 17 << QSize(200, 200) << 48;
    QTest::newRow("300 px does not fit 8 MiB") << 100 << 17 << QSize(300, 300) << 0;
    QTest::newRow("slow spin needs too many frames") << 10 << 17 << QSize(100, 100) << 0;
    QTest::newRow("fast screen") << 100 << 7 << QSize(100, 100) << 115;
    QTest::newRow("too few frames") << 100 << 33 << QSize(100, 100) << 25;
    QTest::newRow("not spinning") << 0 << 17 << QSize(100, 100) << 0;
}

void TestDialGeometry::spinFrames()
{
    QFETCH(int, faceSpin);
    QFETCH(int, period);
    QFETCH(QSize, pixels);
    QFETCH(int, frames);
    // The per-frame angle comes from the spin setting and the screen's frame period, and the count
    // then also weighs the frame's pixel size.
    QCOMPARE(spinFrameCount(spinDegreesPerFrame(faceSpin, period), pixels), frames);
}

namespace {

// A 60 x 60 ring: opaque between radius 15 and 25, transparent elsewhere.
QImage ring()
{
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 10));
    p.drawEllipse(QPointF(30, 30), 20, 20);
    return image;
}

// Hit masks mark covered pixels with opaque white, so only exactly 0xFFFFFFFF counts as inside.
bool inside(const QImage &area, int x, int y)
{
    return area.pixel(x, y) == 0xFFFFFFFF;
}

} // namespace

void TestDialGeometry::hitAreaTakesEnclosedHoles()
{
    // The disc has radius 3 around (30, 30). The ring's hole still counts because the ring
    // encloses it.
    const QImage area = hitArea(ring(), QSize(60, 60), false, QPointF(30, 30), 3);
    QCOMPARE(area.format(), QImage::Format_ARGB32_Premultiplied);
    QVERIFY(inside(area, 30, 30)); // the disc
    // (30, 22) is 8 px from the centre: inside the hole of radius 15 but outside the disc of
    // radius 3.
    QVERIFY(inside(area, 30, 22)); // the hole inside the ring
    QVERIFY(inside(area, 30, 7)); // the ring itself, grown by a pixel
    QVERIFY(!inside(area, 2, 2)); // the margin outside
    QVERIFY(!inside(area, 30, 2));
    // Pixels outside must be fully transparent, not merely something other than white.
    QCOMPARE(area.pixel(2, 2), 0u);
}

void TestDialGeometry::hitAreaWhileSpinning()
{
    // A spinning face's silhouette moves, so only the disc counts.
    const QImage area = hitArea(ring(), QSize(60, 60), true, QPointF(30, 30), 10);
    // With a disc radius of 10, (30, 21) lies 9 px from the centre and counts, while the ring at
    // 23 px no longer does.
    QVERIFY(inside(area, 30, 30));
    QVERIFY(inside(area, 30, 21));
    QVERIFY(!inside(area, 30, 7));
}

void TestDialGeometry::hitLayerIsNearlyInvisible()
{
    const QImage area = hitArea(ring(), QSize(60, 60), false, QPointF(30, 30), 3);
    const QImage layer = hitLayer(area);
    // Covered pixels become alpha 1 with no colour, so the layer is barely visible but not fully
    // transparent. Outside pixels stay 0.
    QCOMPARE(layer.pixel(30, 30), 0x01000000u);
    QCOMPARE(layer.pixel(2, 2), 0u);
}

QTEST_MAIN(TestDialGeometry)
#include "tst_dialgeometry.moc"

#include "color/colormath.h"

#include <QTest>

class BenchColorWheel : public QObject
{
    Q_OBJECT

private slots:
    void wheelImage_data();
    void wheelImage();
};

// Drawing the wheel's disc, which the wheel caches: it runs when the chooser
// opens, when it is resized and when a brightness change moves the disc's
// brightness (values above 140), so while the brightness slider is dragged.
void BenchColorWheel::wheelImage_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("200 px at ratio 1") << 200 << qreal(1);
    QTest::newRow("200 px at ratio 1.5") << 200 << qreal(1.5);
    QTest::newRow("200 px at ratio 2") << 200 << qreal(2);
}

void BenchColorWheel::wheelImage()
{
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    QImage image;
    QBENCHMARK
    {
        image = ::wheelImage(side, ratio, 255);
    }
    QVERIFY(!image.isNull());
}

QTEST_GUILESS_MAIN(BenchColorWheel)
#include "bench_colorwheel.moc"

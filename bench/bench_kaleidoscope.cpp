#include "faces/kaleidoscope.h"

#include <QTest>

class BenchKaleidoscope : public QObject
{
    Q_OBJECT

private slots:
    void generate_data();
    void generate();
};

// Generation alone, and generation followed by the dominant-colour step as
// a clock in Original mode with a rolled face colour loads it. Seed 139
// gives the longest text of the first few thousand seeds (12 sectors, 9
// shapes); the dominant step should stay under 5 ms.
void BenchKaleidoscope::generate_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<bool>("dominant");
    for (const quint64 seed :
         {quint64(0), quint64(1), quint64(139), quint64(20240229), ~quint64(0)}) {
        QTest::addRow("seed %llu, plain", seed) << seed << false;
        QTest::addRow("seed %llu, dominant colour", seed) << seed << true;
    }
}

void BenchKaleidoscope::generate()
{
    QFETCH(quint64, seed);
    QFETCH(bool, dominant);
    QByteArray svg;
    QBENCHMARK
    {
        svg = kaleidoscopeSvg(seed, "#3a7bd5", "#1b1b1b", dominant);
        if (dominant)
            svg = applyDominantColor(svg, "#3a7bd5");
    }
    QVERIFY(!svg.isEmpty());
}

QTEST_MAIN(BenchKaleidoscope)
#include "bench_kaleidoscope.moc"

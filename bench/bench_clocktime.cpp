// What a clock pays each time it reads the time: the tick reads it five times
// a second (every frame while the hands sweep), a paint once more.
//
//   qtime         - QTime::currentTime(), what a clock read before zones;
//   local         - ClockTime without a zone, the system's local time;
//   zoned         - ClockTime of a zone with daylight saving, its offset
//                   kept until the next transition;
//   zoned lookup  - the same reading with the zone asked every time
//                   (QDateTime::toTimeZone), the cost the kept offset saves.
// A zoned reading should cost no more than a local one. Measure CPU time on
// a shared machine: -perf -perfcounter task-clock.

#include "settings/clocktime.h"

#include <QTest>
#include <QTimeZone>

class BenchClockTime : public QObject
{
    Q_OBJECT

private slots:
    void qtime();
    void local();
    void zoned_data();
    void zoned();
    void zonedLookup_data() { zoned_data(); }
    void zonedLookup();
};

void BenchClockTime::qtime()
{
    int seconds = 0;
    QBENCHMARK
    {
        seconds += QTime::currentTime().second();
    }
    QVERIFY(seconds >= 0);
}

void BenchClockTime::local()
{
    const ClockTime time;
    int seconds = 0;
    QBENCHMARK
    {
        seconds += time.now().time().second();
    }
    QVERIFY(seconds >= 0);
}

void BenchClockTime::zoned_data()
{
    QTest::addColumn<QString>("zone");
    QTest::newRow("Europe/London") << "Europe/London";
    QTest::newRow("Asia/Tokyo") << "Asia/Tokyo";
    QTest::newRow("Pacific/Chatham") << "Pacific/Chatham";
}

void BenchClockTime::zoned()
{
    QFETCH(QString, zone);
    const ClockTime time(zone);
    QVERIFY(time.isZoned());
    int seconds = 0;
    QBENCHMARK
    {
        seconds += time.now().time().second();
    }
    QVERIFY(seconds >= 0);
}

void BenchClockTime::zonedLookup()
{
    QFETCH(QString, zone);
    const QTimeZone tz(zone.toLatin1());
    int seconds = 0;
    QBENCHMARK
    {
        seconds += QDateTime::currentDateTimeUtc().toTimeZone(tz).time().second();
    }
    QVERIFY(seconds >= 0);
}

QTEST_GUILESS_MAIN(BenchClockTime)
#include "bench_clocktime.moc"

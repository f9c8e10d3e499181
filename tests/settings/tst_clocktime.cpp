/*
 * Tests the clock's handling of zone ids: which ids are accepted, how city names, UTC offsets and
 * one-line zone descriptions are formatted, and whether a ClockTime reports the same wall clock as
 * QTimeZone. Before any test runs, initTestCase fixes process local time to New York. That way a
 * fallback to local time cannot be mistaken for UTC or for any tested zone. ClockTime reads
 * milliseconds since the epoch from a function given to setSource, which lets tests drive it
 * through chosen instants. Passing an empty function returns it to the system clock.
 */
#include "settings/clocktime.h"
#include "settings/timezones.h"
#include "testing.h"

#include <QDateTime>
#include <QTest>

#include <ctime>

namespace {

qint64 utc(const char *iso)
{
    // An ISO string ending in Z parses as UTC, so "1970-01-01T00:00:01Z" gives 1000.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
}

// What the zone database itself says the wall clock shows at an instant.
QDateTime reference(const QTimeZone &zone, qint64 msecs)
{
    // Converting a UTC instant into the zone yields the date, time and offset the database gives,
    // which is the expected value ClockTime is checked against.
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toTimeZone(zone);
}

} // namespace

class TestClockTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before every row of every test function.
    void init() { failOnUnexpectedWarnings(); }

    void zoneIds_data();
    void zoneIds();
    void cityNames_data();
    void cityNames();
    void offsetTexts_data();
    void offsetTexts();
    void zoneLines_data();
    void zoneLines();
    void followsEveryTransition_data();
    void followsEveryTransition();
    void localTimeWithoutZone_data();
    void localTimeWithoutZone();
    void sourceIsSettable();
    void knownIdsAreSortedAndUsable();
};

void TestClockTime::initTestCase()
{
    // A local time that is neither UTC nor any zone below.
    qputenv("TZ", "America/New_York");
    // tzset makes the C library reread TZ. Without it, local time could stay in the zone read at
    // startup.
    tzset();
}

void TestClockTime::zoneIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<bool>("known");
    // A row marked known is always also well formed, so every malformed id is also unknown.
    QTest::newRow("city") << "Asia/Tokyo" << true << true;
    QTest::newRow("three parts") << "America/Argentina/Buenos_Aires" << true << true;
    QTest::newRow("hyphen") << "America/Port-au-Prince" << true << true;
    QTest::newRow("UTC") << "UTC" << true << true;
    QTest::newRow("POSIX-signed") << "Etc/GMT+5" << true << true;
    QTest::newRow("alias") << "US/Eastern" << true << true;
    QTest::newRow("no such city") << "Mars/Olympus_Mons" << true << false;
    QTest::newRow("wrong case") << "asia/tokyo" << true << false;
    QTest::newRow("old-style zone file") << "EST5EDT" << true << true;
    // Not a zone, though Qt would read it as a POSIX rule of UTC so named.
    QTest::newRow("a city alone") << "tokyo" << true << false;
    QTest::newRow("the start of an id") << "Eur" << true << false;
    QTest::newRow("a POSIX rule") << "ABC-3" << true << false;
    QTest::newRow("empty") << "" << false << false;
    // The database would find these files; they never get that far.
    QTest::newRow("dot dot") << "Asia/../Asia/Tokyo" << false << false;
    QTest::newRow("dot") << "./UTC" << false << false;
    QTest::newRow("absolute path") << "/usr/share/zoneinfo/Asia/Tokyo" << false << false;
    QTest::newRow("empty part") << "Asia//Tokyo" << false << false;
    QTest::newRow("trailing slash") << "Asia/Tokyo/" << false << false;
    QTest::newRow("space") << "Asia/Tokyo " << false << false;
    // Seventy characters fails for length alone, since every character is a plain letter.
    QTest::newRow("too long") << QString(70, u'A') << false << false;
}

void TestClockTime::zoneIds()
{
    QFETCH(QString, id);
    QFETCH(bool, wellFormed);
    QFETCH(bool, known);
    QCOMPARE(isWellFormedZoneId(id), wellFormed);
    QCOMPARE(isKnownTimeZone(id), known);
    // A ClockTime given an unknown or malformed id is unzoned and reports an empty zoneId, not the
    // id it was given.
    const ClockTime time(id);
    QCOMPARE(time.isZoned(), known);
    QCOMPARE(time.zoneId(), known ? id : QString());
}

void TestClockTime::cityNames_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("city");
    // The city is the last slash-separated part with underscores turned into spaces. An id with no
    // slash is its own city.
    QTest::newRow("two parts") << "Asia/Tokyo"
                               << "Tokyo";
    QTest::newRow("underscores") << "America/Argentina/Buenos_Aires"
                                 << "Buenos Aires";
    QTest::newRow("hyphens stay") << "America/Port-au-Prince"
                                  << "Port-au-Prince";
    QTest::newRow("one part") << "UTC"
                              << "UTC";
}

void TestClockTime::cityNames()
{
    QFETCH(QString, id);
    QFETCH(QString, city);
    QCOMPARE(zoneCityName(id), city);
}

void TestClockTime::offsetTexts_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // Minutes appear only when nonzero. Negative offsets use the minus sign U+2212, not a hyphen,
    // so -1800 gives "UTC−0:30" and keeps the sign even with a zero hour.
    QTest::newRow("zero") << 0 << "UTC+0";
    QTest::newRow("whole hours") << 9 * 3600 << "UTC+9";
    QTest::newRow("half hour") << 5 * 3600 + 1800 << "UTC+5:30";
    QTest::newRow("three quarters") << 12 * 3600 + 2700 << "UTC+12:45";
    QTest::newRow("behind") << -5 * 3600 << QString::fromUtf8("UTC\u22125");
    QTest::newRow("behind by a half") << -(3 * 3600 + 1800) << QString::fromUtf8("UTC\u22123:30");
    QTest::newRow("minutes only") << -1800 << QString::fromUtf8("UTC\u22120:30");
}

void TestClockTime::offsetTexts()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(utcOffsetText(seconds), text);
}

void TestClockTime::zoneLines_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("line");
    // Parts are joined with " · ". A purely numeric abbreviation such as "+0545" or "-03" is
    // dropped, as is an empty one. For UTC the line is just "UTC".
    QTest::newRow("named") << "Asia/Tokyo"
                           << "JST" << 9 * 3600 << QString::fromUtf8("Tokyo · JST · UTC+9");
    QTest::newRow("numeric abbreviation left out")
        << "Asia/Kathmandu"
        << "+0545" << 20700 << QString::fromUtf8("Kathmandu · UTC+5:45");
    QTest::newRow("negative numeric")
        << "America/Sao_Paulo"
        << "-03" << -3 * 3600 << QString::fromUtf8("Sao Paulo · UTC\u22123");
    QTest::newRow("zero offset") << "Europe/London"
                                 << "GMT" << 0 << QString::fromUtf8("London · GMT · UTC+0");
    QTest::newRow("UTC says it once") << "UTC"
                                      << "UTC" << 0 << "UTC";
    QTest::newRow("no abbreviation") << "Asia/Tokyo"
                                     << "" << 9 * 3600 << QString::fromUtf8("Tokyo · UTC+9");
}

void TestClockTime::zoneLines()
{
    QFETCH(QString, id);
    QFETCH(QString, abbreviation);
    QFETCH(int, seconds);
    QFETCH(QString, line);
    QCOMPARE(zoneLineText(id, abbreviation, seconds), line);
}

void TestClockTime::followsEveryTransition_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("London") << "Europe/London";
    QTest::newRow("Sydney") << "Australia/Sydney";
    QTest::newRow("Chatham") << "Pacific/Chatham";
    QTest::newRow("Santiago") << "America/Santiago";
    QTest::newRow("Lord Howe, half-hour change") << "Australia/Lord_Howe";
    QTest::newRow("Kathmandu, no changes") << "Asia/Kathmandu";
    QTest::newRow("UTC") << "UTC";
}

void TestClockTime::followsEveryTransition()
{
    // One clock read in order through three years, as a running clock reads
    // it, and then backwards, as after the system clock was set back: at every
    // reading, and on both sides of every transition, it must show what the
    // database says.
    QFETCH(QString, id);
    // toLatin1 suffices because every id in this table is ASCII.
    const QTimeZone zone(id.toLatin1());
    QVERIFY(zone.isValid());
    qint64 now = 0;
    ClockTime time(id);
    // The lambda captures now by reference, so each assignment to now below moves this same clock
    // without rebuilding it.
    time.setSource([&now] { return now; });

    const qint64 from = utc("2025-01-01T00:00:00Z");
    const qint64 to = utc("2028-01-01T00:00:00Z");
    QList<qint64> instants;
    // The step is eleven hours plus 7001 ms, so readings drift across hours, seconds and
    // milliseconds instead of repeating one time of day. The second reading is at 11:00:07.001 on
    // 1 January 2025.
    for (qint64 t = from; t < to; t += 11 * 3600 * 1000 + 7001)
        instants.append(t);
    for (const QTimeZone::OffsetData &transition :
         zone.transitions(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC),
                          QDateTime::fromMSecsSinceEpoch(to, Qt::UTC))) {
        const qint64 at = transition.atUtc.toMSecsSinceEpoch();
        // Four readings per transition: one second before, one millisecond before, at the instant
        // and one millisecond after. These catch a boundary misplaced in either direction.
        instants << at - 1000 << at - 1 << at << at + 1;
    }
    std::sort(instants.begin(), instants.end());
    // Replaying the same instants in reverse catches any state ClockTime carries over from a later
    // reading.
    QList<qint64> backwards(instants.rbegin(), instants.rend());

    for (const QList<qint64> &order : {instants, backwards}) {
        for (const qint64 t : order) {
            now = t;
            const QDateTime shown = time.now();
            const QDateTime expected = reference(zone, t);
            // Date, time and offset are compared separately because QDateTime equality compares
            // only the instant, which would pass with a wrong wall clock.
            if (shown.date() != expected.date() || shown.time() != expected.time()
                || shown.offsetFromUtc() != expected.offsetFromUtc())
                QFAIL(qPrintable(
                    QStringLiteral("at %1: %2, expected %3")
                        .arg(QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODateWithMs),
                             shown.toString(Qt::ISODateWithMs),
                             expected.toString(Qt::ISODateWithMs))));
            // Whatever zone is applied, the shown value must still denote the instant it was read
            // at.
            QCOMPARE(shown.toMSecsSinceEpoch(), t);
            // The zone line must use the abbreviation and offset in force at t, so it changes
            // exactly at each transition.
            QCOMPARE(time.zoneLineAt(t),
                     zoneLineText(id, zone.abbreviation(expected), expected.offsetFromUtc()));
        }
    }
}

void TestClockTime::localTimeWithoutZone_data()
{
    QTest::addColumn<QString>("id");
    // Empty, unknown and malformed ids all leave the clock unzoned.
    QTest::newRow("none") << "";
    QTest::newRow("unknown") << "Mars/Olympus_Mons";
    QTest::newRow("malformed") << "../UTC";
}

void TestClockTime::localTimeWithoutZone()
{
    QFETCH(QString, id);
    ClockTime time(id);
    QVERIFY(!time.isZoned());
    const qint64 t = utc("2026-07-04T16:30:05Z");
    time.setSource([t] { return t; });
    // New York in summer: four hours behind.
    QCOMPARE(time.now().date(), QDate(2026, 7, 4));
    QCOMPARE(time.now().time(), QTime(12, 30, 5));
    // An unzoned clock has no zone line to show.
    QCOMPARE(time.zoneLineAt(t), QString());

    // A zone set later takes over; clearing it gives local time back.
    time.setZone("Asia/Tokyo");
    // Tokyo is UTC+9, so 16:30:05 UTC becomes 01:30:05 the next day.
    QCOMPARE(time.now().time(), QTime(1, 30, 5));
    time.setZone(QString());
    // Setting an empty id unzones the clock again.
    QCOMPARE(time.now().time(), QTime(12, 30, 5));
}

void TestClockTime::sourceIsSettable()
{
    ClockTime time("Asia/Kolkata");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 read = time.currentMSecs();
    // No source has been set, so this reads the system clock. The one-minute bound allows for a
    // slow run.
    QVERIFY(read >= before && read - before < 60000);

    time.setSource([] { return utc("2026-01-15T01:09:23.250Z"); });
    // Kolkata is UTC+5:30, so 01:09:23.250 UTC shows as 06:39:23.250, with the milliseconds kept.
    QCOMPARE(time.now().time(), QTime(6, 39, 23, 250));
    time.setSource({});
    // An empty function restores the system clock, which cannot be earlier than the first reading.
    QVERIFY(time.currentMSecs() >= read);
}

void TestClockTime::knownIdsAreSortedAndUsable()
{
    // The settings dialog's chooser: local time first, then every zone.
    const QStringList choices = timeZoneChoices();
    // The chooser's first entry, "Local time", maps to an empty id, and an empty id maps back to
    // it.
    QCOMPARE(choices.value(0), QString("Local time"));
    QCOMPARE(choices.mid(1), knownTimeZoneIds());
    QCOMPARE(zoneIdFromChoice("Local time"), QString());
    // Choices are trimmed, so whitespace alone means local time and surrounding spaces are dropped
    // from an id.
    QCOMPARE(zoneIdFromChoice("  "), QString());
    QCOMPARE(zoneIdFromChoice(" Asia/Tokyo "), QString("Asia/Tokyo"));
    QCOMPARE(zoneChoiceFor(QString()), QString("Local time"));
    QCOMPARE(zoneChoiceFor("Asia/Tokyo"), QString("Asia/Tokyo"));

    const QStringList ids = knownTimeZoneIds();
    QVERIFY(ids.contains("Asia/Tokyo"));
    QVERIFY(ids.contains("Europe/London"));
    QStringList sorted = ids;
    sorted.sort();
    // Sorting a copy and comparing checks that knownTimeZoneIds is already in ascending order.
    QCOMPARE(ids, sorted);
    // Every listed id must itself pass isKnownTimeZone.
    for (const QString &id : ids)
        QVERIFY2(isKnownTimeZone(id), qPrintable(id));
}

// The class is declared in this .cpp, so its moc output is included here for Q_OBJECT to link.
QTEST_GUILESS_MAIN(TestClockTime)
#include "tst_clocktime.moc"

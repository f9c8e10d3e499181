// Clocks that keep the time of a zone: hands and date bubble at chosen
// instants, daylight-saving changes as they happen, and the city on the dial.
#include "drawing/paintrecorder.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"
#include "window/clockwindow.h"
#include "window/timetip.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <ctime>
#include <numbers>

namespace {

qint64 utc(const QString &iso)
{
    // The rows end in Z, so the result is the UTC instant in milliseconds since the epoch, the
    // unit the clock's time source returns.
    return QDateTime::fromString(iso, Qt::ISODate).toMSecsSinceEpoch();
}

// Direction of a line from its first point, in degrees clockwise from 12 o'clock.
double clockDegrees(const QLineF &line)
{
    // atan2(dx, -dy) measures from straight up because screen y grows downward. A hand pointing up
    // (dx 0, dy -1) gives 0 degrees and one pointing right gives 90. One pointing left gives -90,
    // which the next line turns into 270.
    const double degrees = std::atan2(line.dx(), -line.dy()) * 180.0 / std::numbers::pi;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// -1 marks a hand that was not found. No real angle is negative, so such a result never matches.
// textItems counts the text drawn during the paint.
struct Angles
{
    double hour = -1;
    double minute = -1;
    double second = -1;
    int textItems = 0;
};

// The hands a paint of the clock draws: the still layer is one image, so
// the only lines are the hour, minute and second hands.
Angles paintedHands(ClockWindow &clock)
{
    // The clock renders into the recorder, and its recorded lines and textItems are read back, so
    // the angles come from the drawing commands rather than from pixels.
    PaintRecorder device(clock.width(), clock.height());
    clock.render(&device);
    Angles angles;
    angles.textItems = device.textItems;
    // Any other number of lines leaves the angles at -1, so the comparison fails. The three lines
    // are taken in the order hour, minute, second.
    if (device.lines.size() != 3)
        return angles;
    angles.hour = clockDegrees(device.lines.at(0).line);
    angles.minute = clockDegrees(device.lines.at(1).line);
    angles.second = clockDegrees(device.lines.at(2).line);
    return angles;
}

bool near(double a, double b)
{
    // A tolerance of 1e-6 degrees absorbs only floating-point rounding, so a hand off by any real
    // amount still fails.
    return std::abs(a - b) < 1e-6;
}

// Where the hands of a plain clock point at a time of day.
Angles anglesAt(const QTime &time)
{
    Angles a;
    // The hour hand moves with the minutes but not the seconds, and the other two hands step 6
    // degrees at a time. 15:07:05 gives hour (3 + 7/60) * 30 = 93.5, minute 42, second 30.
    a.hour = (time.hour() % 12 + time.minute() / 60.0) * 30.0;
    a.minute = time.minute() * 6.0;
    a.second = time.second() * 6.0;
    return a;
}

QString describe(const Angles &a)
{
    return QStringLiteral("hour %1, minute %2, second %3").arg(a.hour).arg(a.minute).arg(a.second);
}

QString writeClock(const ConfigSandbox &sandbox, const QString &name, const QByteArray &json)
{
    // Each clock gets its own file in the sandbox's config directory, with .cfg appended to the
    // name.
    const QString path = sandbox.configDir() + u'/' + name + QStringLiteral(".cfg");
    writeFile(path, json);
    return path;
}

// The bubble the clock shows for its time now.
QString bubble(ClockWindow &clock)
{
    // Passing the clock's time object makes the tip read that clock's zone and frozen source
    // instead of the local wall clock; showAt fills in the HTML that is returned.
    TimeTip tip(&clock, &clock.clockTime());
    tip.showAt(QGuiApplication::primaryScreen()->availableGeometry().center());
    return tip.html();
}

} // namespace

class TestWorldClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { failOnUnexpectedWarnings(); }

    void zonesAndInstants_data();
    void zonesAndInstants();
    void followsDaylightSavingAsItHappens();
    void zoneChangesLive();
    void cityOnTheDial_data();
    void cityOnTheDial();
    void cityIsPartOfTheStillLayer();
};

void TestWorldClock::initTestCase()
{
    // Local time for the rows without a zone: neither UTC nor any zone below.
    qputenv("TZ", "America/New_York");
    // tzset makes the C library reread TZ, so local-time conversions later in the process use New
    // York.
    tzset();
}

void TestWorldClock::zonesAndInstants_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("instant"); // UTC
    QTest::addColumn<QDate>("date"); // what the clock shows
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("zoneLine"); // the bubble's fourth line, "" for none

    // One UTC instant in the northern winter and one in the northern summer are checked against
    // each zone.
    const QString jan = QStringLiteral("2026-01-15T01:09:23Z");
    const QString jul = QStringLiteral("2026-07-15T01:09:23Z");
    // The strings are built from UTF-8, so the middle dots in the zone lines survive.
    const auto u = [](const char *text) { return QString::fromUtf8(text); };

    // Each row is UTC plus the offset: 01:09:23 becomes 10:09:23 at +9, 06:39:23 at +5:30,
    // 06:54:23 at +5:45 and 14:54:23 at +13:45. Zones without an abbreviation show only the
    // offset.
    QTest::newRow("whole hours: Tokyo") << "Asia/Tokyo" << jan << QDate(2026, 1, 15)
                                        << QTime(10, 9, 23) << u("Tokyo · JST · UTC+9");
    QTest::newRow("half hour: Kolkata") << "Asia/Kolkata" << jan << QDate(2026, 1, 15)
                                        << QTime(6, 39, 23) << u("Kolkata · IST · UTC+5:30");
    QTest::newRow("quarter hour: Kathmandu") << "Asia/Kathmandu" << jan << QDate(2026, 1, 15)
                                             << QTime(6, 54, 23) << u("Kathmandu · UTC+5:45");
    QTest::newRow("Chatham summer +13:45") << "Pacific/Chatham" << jan << QDate(2026, 1, 15)
                                           << QTime(14, 54, 23) << u("Chatham · UTC+13:45");
    QTest::newRow("Chatham winter +12:45") << "Pacific/Chatham" << jul << QDate(2026, 7, 15)
                                           << QTime(13, 54, 23) << u("Chatham · UTC+12:45");
    // The south keeps summer time over the new year.
    QTest::newRow("Sydney summer") << "Australia/Sydney" << jan << QDate(2026, 1, 15)
                                   << QTime(12, 9, 23) << u("Sydney · AEDT · UTC+11");
    QTest::newRow("Sydney winter") << "Australia/Sydney" << jul << QDate(2026, 7, 15)
                                   << QTime(11, 9, 23) << u("Sydney · AEST · UTC+10");
    // These rows sit one second on either side of a change. 15:59:59 UTC at +11 is 02:59:59 the
    // next day, and the following second at +10 is 02:00:00, so the shown time steps back an hour.
    QTest::newRow("Sydney last summer second") << "Australia/Sydney"
                                               << "2026-04-04T15:59:59Z" << QDate(2026, 4, 5)
                                               << QTime(2, 59, 59) << u("Sydney · AEDT · UTC+11");
    QTest::newRow("Sydney falls back") << "Australia/Sydney"
                                       << "2026-04-04T16:00:00Z" << QDate(2026, 4, 5)
                                       << QTime(2, 0, 0) << u("Sydney · AEST · UTC+10");
    // Springing forward skips ahead: 16:00 UTC at +11 reads 03:00, and no time in the 2 o'clock
    // hour is ever shown.
    QTest::newRow("Sydney springs forward") << "Australia/Sydney"
                                            << "2026-10-03T16:00:00Z" << QDate(2026, 10, 4)
                                            << QTime(3, 0, 0) << u("Sydney · AEDT · UTC+11");
    // London changes at 01:00 UTC on the last Sunday of March and of October.
    QTest::newRow("London the day before") << "Europe/London"
                                           << "2026-03-28T01:00:00Z" << QDate(2026, 3, 28)
                                           << QTime(1, 0, 0) << u("London · GMT · UTC+0");
    QTest::newRow("London last GMT second") << "Europe/London"
                                            << "2026-03-29T00:59:59Z" << QDate(2026, 3, 29)
                                            << QTime(0, 59, 59) << u("London · GMT · UTC+0");
    QTest::newRow("London summer time begins") << "Europe/London"
                                               << "2026-03-29T01:00:00Z" << QDate(2026, 3, 29)
                                               << QTime(2, 0, 0) << u("London · BST · UTC+1");
    QTest::newRow("London last BST second") << "Europe/London"
                                            << "2026-10-25T00:59:59Z" << QDate(2026, 10, 25)
                                            << QTime(1, 59, 59) << u("London · BST · UTC+1");
    QTest::newRow("London summer time ends") << "Europe/London"
                                             << "2026-10-25T01:00:00Z" << QDate(2026, 10, 25)
                                             << QTime(1, 0, 0) << u("London · GMT · UTC+0");
    // A zone without a city shows only its id as the fourth line.
    QTest::newRow("UTC") << "UTC"
                         << "2026-01-15T23:59:59Z" << QDate(2026, 1, 15) << QTime(23, 59, 59)
                         << "UTC";
    // Shortly after 15:00 UTC, Tokyo's shown date has already rolled over into the next year.
    QTest::newRow("new year in Tokyo first") << "Asia/Tokyo"
                                             << "2026-12-31T15:00:00Z" << QDate(2027, 1, 1)
                                             << QTime(0, 0, 0) << u("Tokyo · JST · UTC+9");
    // Local time is New York's here, the evening before.
    QTest::newRow("no zone: local time")
        << "" << jan << QDate(2026, 1, 14) << QTime(20, 9, 23) << "";
    // An unknown id falls back to local time like an empty one, with no zone line, and also emits
    // a warning.
    QTest::newRow("unknown id: local time")
        << "Mars/Olympus_Mons" << jan << QDate(2026, 1, 14) << QTime(20, 9, 23) << "";
}

void TestWorldClock::zonesAndInstants()
{
    QFETCH(QString, zone);
    QFETCH(QString, instant);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, zoneLine);
    ConfigSandbox sandbox;
    // The zone is placed straight into the JSON text, so the empty row writes "time_zone": "".
    const QString path = writeClock(sandbox, QStringLiteral("world"),
                                    R"({"size": 200, "time_zone": ")" + zone.toUtf8() + "\"}");
    // The warning must match in full, including this sandbox's path.
    if (zone == QLatin1String("Mars/Olympus_Mons"))
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("WARNING: unknown time zone \"Mars/Olympus_Mons\" in "
                                        + path + "; the clock shows local time"));

    ClockWindow clock(path);
    const qint64 t = utc(instant);
    // Freezing the source at one instant keeps the painted hands and the bubble on the same
    // second.
    clock.clockTime().setSource([t] { return t; });

    const Angles painted = paintedHands(clock);
    const Angles expected = anglesAt(time);
    QVERIFY2(near(painted.hour, expected.hour) && near(painted.minute, expected.minute)
                 && near(painted.second, expected.second),
             qPrintable(describe(painted) + " instead of " + describe(expected)));

    // Built from the expected local date and time, so both the shown time and the zone line are
    // checked; an empty zoneLine gives the three-line tip.
    QCOMPARE(bubble(clock), tipHtml(QDateTime(date, time), zoneLine));
}

void TestWorldClock::followsDaylightSavingAsItHappens()
{
    // One clock left running over both of London's changes: the hands and the
    // bubble jump at the very second, with no restart and no new settings.
    ConfigSandbox sandbox;
    ClockWindow clock(
        writeClock(sandbox, "london", R"({"size": 200, "time_zone": "Europe/London"})"));
    // now is captured by reference, so assigning to it moves the clock's time without touching the
    // clock itself.
    qint64 now = 0;
    clock.clockTime().setSource([&now] { return now; });
    TimeTip tip(&clock, &clock.clockTime());
    tip.showAt(QGuiApplication::primaryScreen()->availableGeometry().center());

    // The steps cross both changes in order. In autumn, 00:59:59 UTC shows 1:59:59 in BST, the
    // next second shows 1:00:00 in GMT, and 1:59:59 comes round again an hour later.
    const QList<std::pair<QString, QTime>> steps = {
        {"2026-03-29T00:59:58Z", QTime(0, 59, 58)}, {"2026-03-29T00:59:59Z", QTime(0, 59, 59)},
        {"2026-03-29T01:00:00Z", QTime(2, 0, 0)},   {"2026-03-29T01:00:01Z", QTime(2, 0, 1)},
        {"2026-10-25T00:59:59Z", QTime(1, 59, 59)}, {"2026-10-25T01:00:00Z", QTime(1, 0, 0)},
        {"2026-10-25T01:59:59Z", QTime(1, 59, 59)}, {"2026-10-25T02:00:00Z", QTime(2, 0, 0)},
    };
    for (const auto &[instant, shown] : steps) {
        now = utc(instant);
        const Angles painted = paintedHands(clock);
        const Angles expected = anglesAt(shown);
        QVERIFY2(near(painted.hour, expected.hour) && near(painted.minute, expected.minute)
                     && near(painted.second, expected.second),
                 qPrintable(instant + ": " + describe(painted)));
        // No events are processed inside the loop, so the tip's timer cannot fire; refresh
        // rebuilds the text from the current source.
        tip.refresh();
        // "h:mm:ss AP" in the C locale produces the tip's own time format, e.g. 2:00:00 AM.
        QVERIFY2(tip.html().contains(QLocale::c().toString(shown, "h:mm:ss AP")),
                 qPrintable(instant + ": " + tip.html()));
    }
    // After the last step the zone line is back on GMT.
    QVERIFY(tip.html().endsWith(QString::fromUtf8("<br>London · GMT · UTC+0</div>")));
}

void TestWorldClock::zoneChangesLive()
{
    ConfigSandbox sandbox;
    ClockWindow clock(writeClock(sandbox, "c", R"({"size": 200})"));
    const qint64 t = utc("2026-01-15T01:09:23Z");
    clock.clockTime().setSource([t] { return t; });
    // 01:09:23 UTC is 20:09 in New York, so the minute hand is at 9 * 6 = 54 degrees.
    QVERIFY(near(paintedHands(clock).minute, 9 * 6)); // New York, 20:09

    ClockSettings s = clock.settings();
    s.time_zone = "Asia/Kathmandu";
    // At +5:45 the same instant is 06:54, so the minute hand must reach 324 degrees without the
    // window being rebuilt.
    clock.applySettings(s);
    QCOMPARE(clock.clockTime().zoneId(), QString("Asia/Kathmandu"));
    QVERIFY(near(paintedHands(clock).minute, 54 * 6));

    // A reset starts the look over and keeps the city.
    clock.resetToDefaults();
    QCOMPARE(clock.settings().time_zone, QString("Asia/Kathmandu"));
    QVERIFY(near(paintedHands(clock).minute, 54 * 6));

    s = clock.settings();
    s.time_zone.clear();
    clock.applySettings(s);
    QVERIFY(!clock.clockTime().isZoned());
    QVERIFY(near(paintedHands(clock).minute, 9 * 6));
    // saveNow writes the file at once, so reloading it reads the cleared zone back as an empty
    // string.
    clock.saveNow();
    QCOMPARE(loadClockSettings(clock.configPath()).time_zone, QString());
}

void TestWorldClock::cityOnTheDial_data()
{
    QTest::addColumn<QByteArray>("settings"); // besides the size and the red minute marks
    QTest::addColumn<bool>("labelled");
    QTest::newRow("label on") << QByteArray(R"("time_zone": "Asia/Tokyo", "zone_label": true)")
                              << true;
    QTest::newRow("long name fits")
        << QByteArray(R"("time_zone": "America/Argentina/Buenos_Aires", "zone_label": true)")
        << true;
    QTest::newRow("label off") << QByteArray(R"("time_zone": "Asia/Tokyo", "zone_label": false)")
                               << false;
    QTest::newRow("no zone") << QByteArray(R"("time_zone": "", "zone_label": true)") << false;
    QTest::newRow("marks invisible")
        << QByteArray(R"("time_zone": "Asia/Tokyo", "zone_label": true, "mark_opacity": 0)")
        << false;
}

void TestWorldClock::cityOnTheDial()
{
    // The label is what differs from the same clock without it: red like the
    // minute marks, centred below the pivot, within the dial.
    QFETCH(QByteArray, settings);
    QFETCH(bool, labelled);
    ConfigSandbox sandbox;
    // Both windows get these settings plus the row's own. Red minute marks give the label a colour
    // the test can count.
    const QByteArray common =
        R"({"size": 300, "minute_mark_color": "#ff0000", "show_second": false, )";
    ClockWindow clock(writeClock(sandbox, "on", common + settings + "}"));
    ClockWindow plain(writeClock(sandbox, "off", common + settings + "}"));
    // Only plain has zone_label turned off afterwards, so every pixel that differs between the two
    // grabs belongs to the label.
    ClockSettings without = plain.settings();
    without.zone_label = false;
    plain.applySettings(without);
    const qint64 t = utc("2026-01-15T01:09:23Z");
    clock.clockTime().setSource([t] { return t; });
    plain.clockTime().setSource([t] { return t; });

    // Converting both grabs to one format lets their pixel values be compared one by one.
    const QImage a = clock.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = plain.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(a.size(), b.size());
    QRect changed;
    int red = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            changed |= QRect(x, y, 1, 1);
            const QColor c = a.pixelColor(x, y);
            // A changed pixel counts as red when red exceeds 200 and green and blue stay under 90,
            // which allows for blending against the dial.
            red += c.red() > 200 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        }
    }
    // Rows that expect no label need identical images: label off, no zone, or marks at opacity 0.
    if (!labelled) {
        QVERIFY2(changed.isNull(),
                 qPrintable(QStringLiteral("changed %1,%2 %3x%4")
                                .arg(changed.x())
                                .arg(changed.y())
                                .arg(changed.width())
                                .arg(changed.height())));
        return;
    }
    const DialGeometry g = clock.dialGeometry();
    QVERIFY(red > 20);
    // The label must lie below the pivot, between 0.25 and 0.6 of the radius. It must be no wider
    // than 1.25 radii and centred within 2 pixels, which the long Buenos Aires name must also
    // meet.
    QVERIFY2(changed.top() > g.drawCentre.y() + 0.25 * g.radius,
             qPrintable(QString::number(changed.top())));
    QVERIFY(changed.bottom() < g.drawCentre.y() + 0.6 * g.radius);
    QVERIFY(changed.width() <= 1.25 * g.radius);
    QVERIFY(std::abs(changed.center().x() - g.drawCentre.x()) <= 2);
}

void TestWorldClock::cityIsPartOfTheStillLayer()
{
    // A plain tick draws the label with the rest of the still dial, from one
    // image; a turning face draws it each frame like the marks.
    ConfigSandbox sandbox;
    ClockWindow clock(writeClock(
        sandbox, "c", R"({"size": 200, "time_zone": "Asia/Tokyo", "zone_label": true})"));
    // With a still face the label is part of the one still image, so the recorder sees no text
    // item.
    QCOMPARE(paintedHands(clock).textItems, 0);

    ClockSettings s = clock.settings();
    // A turning face draws the dial on each frame, so the label shows up as a text item of its
    // own.
    s.face_spin = 30;
    clock.applySettings(s);
    QCOMPARE(paintedHands(clock).textItems, 1);
}

QTEST_MAIN(TestWorldClock)
#include "tst_worldclock.moc"

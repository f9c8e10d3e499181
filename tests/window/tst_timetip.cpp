/*
 * Tests the time tooltip in two parts. The helpers ordinalSuffix, tipHtml and tipPosition are
 * checked through data rows. A live TimeTip widget is then checked for its window flags, its place
 * beside a pointer, its 200 ms refresh and its painted bubble. tipHtml turns a date and time, plus
 * an optional zone line, into centred HTML lines in English. tipPosition places a tip of a given
 * size next to an anchor inside an area, moving it left or above when it would not fit. cleanup
 * restores the C locale because tipText changes the default.
 */
#include "testing.h"
#include "window/timetip.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

namespace {

// The bounds of the text: pixels much brighter than the bubble's grey border.
QRect textBounds(const QImage &image)
{
    // One 1 by 1 rect is united in for each qualifying pixel. The rect starts null, so an image
    // with no bright opaque pixel yields a null rect, which painting rejects.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A grey level above 160 at full alpha picks out the white text. The grey rim near 90
            // and the black fill stay below the threshold, and half-transparent edge pixels are
            // excluded.
            if (qGray(image.pixel(x, y)) > 160 && qAlpha(image.pixel(x, y)) == 255)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRect availableArea()
{
    // The widget tests take their anchors from this rectangle, so the anchors fall on a real
    // screen.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestTimeTip : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }
    // Undoes QLocale::setDefault from tipText rows, so a German default cannot leak into later
    // tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void ordinalSuffixes_data();
    void ordinalSuffixes();
    void tipText_data();
    void tipText();
    void tipTextWithZone();
    void placement_data();
    void placement();
    void windowSetUp();
    void showAtShowsTheTimeBesideThePointer();
    void followsTheSecondsWhileVisible();
    void nearTheCornerOpensLeftAndAbove();
    void painting();
};

void TestTimeTip::ordinalSuffixes_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("suffix");
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3; from 21 on, st, nd and rd return.
    const QList<std::pair<int, const char *>> days = {
        {1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {10, "th"}, {11, "th"}, {12, "th"},
        {13, "th"}, {20, "th"}, {21, "st"}, {22, "nd"}, {23, "rd"}, {30, "th"}, {31, "st"},
    };
    // Each row is named after its day number.
    for (const auto &[day, suffix] : days)
        QTest::addRow("%d", day) << day << QString::fromLatin1(suffix);
}

void TestTimeTip::ordinalSuffixes()
{
    QFETCH(int, day);
    QFETCH(QString, suffix);
    QCOMPARE(ordinalSuffix(day), suffix);
}

void TestTimeTip::tipText_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("lines");

    // The lines of the tip, joined by "|".
    QTest::newRow("afternoon") << QDateTime(QDate(2026, 9, 14), QTime(15, 7, 5)) << "C"
                               << "Monday|September 14<sup>th</sup>, 2026|3:07:05 PM";
    // Midnight must read 12:00:00 AM and noon 12:00:00 PM on the 12-hour clock, with no leading
    // zero on the hour.
    QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)) << "C"
                              << "Thursday|January 1<sup>st</sup>, 2026|12:00:00 AM";
    QTest::newRow("noon") << QDateTime(QDate(2026, 2, 22), QTime(12, 0, 0)) << "C"
                          << "Sunday|February 22<sup>nd</sup>, 2026|12:00:00 PM";
    QTest::newRow("last second") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)) << "C"
                                 << "Wednesday|December 31<sup>st</sup>, 2025|11:59:59 PM";
    QTest::newRow("13th") << QDateTime(QDate(2026, 3, 13), QTime(9, 30, 0)) << "C"
                          << "Friday|March 13<sup>th</sup>, 2026|9:30:00 AM";
    // With a German default locale the weekday and month stay English, so the tip must not follow
    // QLocale::setDefault.
    QTest::newRow("English whatever the locale")
        << QDateTime(QDate(2026, 5, 23), QTime(18, 45, 9)) << "de_DE"
        << "Saturday|May 23<sup>rd</sup>, 2026|6:45:09 PM";
}

void TestTimeTip::tipText()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, locale);
    QFETCH(QString, lines);

    QLocale::setDefault(QLocale(locale));
    // The row's '|' separators become <br>, and the lines are wrapped in the centred div to give
    // the full expected markup.
    const QString expected = QStringLiteral("<div align=\"center\" style=\"line-height:125%\">")
        + QString(lines).replace(QLatin1Char('|'), QStringLiteral("<br>"))
        + QStringLiteral("</div>");
    QCOMPARE(tipHtml(dateTime), expected);
}

void TestTimeTip::tipTextWithZone()
{
    // A clock with a zone names it on a fourth line.
    const QDateTime dateTime(QDate(2026, 1, 15), QTime(10, 9, 23));
    QCOMPARE(tipHtml(dateTime, QString::fromUtf8("Tokyo · JST · UTC+9")),
             QString::fromUtf8("<div align=\"center\" style=\"line-height:125%\">Thursday<br>"
                               "January 15<sup>th</sup>, 2026<br>10:09:23 AM<br>"
                               "Tokyo · JST · UTC+9</div>"));
    // An empty zone string must give exactly the three-line tip, with no empty fourth line.
    QCOMPARE(tipHtml(dateTime, QString()), tipHtml(dateTime));
}

void TestTimeTip::placement_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QSize>("tip");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");

    // The area is 1920 by 1040 and the tip 150 by 60. The rows expect the tip 16 right of and 20
    // below the anchor, e.g. (500,500) gives (516,520). Past the right edge it moves to anchor x
    // minus 158, e.g. 1850 gives 1692. Past the bottom it moves to anchor y minus 70, e.g. 1000
    // gives 930.
    const QRect screen(0, 0, 1920, 1040);
    const QSize tip(150, 60);
    QTest::newRow("open space") << QPoint(500, 500) << tip << screen << QPoint(516, 520);
    QTest::newRow("near the right edge") << QPoint(1850, 500) << tip << screen << QPoint(1692, 520);
    QTest::newRow("near the bottom edge") << QPoint(500, 1000) << tip << screen << QPoint(516, 930);
    QTest::newRow("in the corner") << QPoint(1915, 1035) << tip << screen << QPoint(1757, 965);
    // The edges are those of the area, not of the origin: 3190+16+150 passes the right edge at
    // 3200, so x becomes 3190-158 = 3032.
    QTest::newRow("second display")
        << QPoint(3190, 1000) << tip << QRect(1920, 0, 1280, 1024) << QPoint(3032, 930);
    // Flipped to the left it would leave a narrow area: held at its left edge.
    QTest::newRow("narrow area") << QPoint(150, 200) << tip << QRect(100, 100, 200, 150)
                                 << QPoint(100, 130);
    // In the narrow area, x flipped left would be 150-158 = -8, left of 100, so x is held at 100,
    // while y flips to 200-70 = 130 and stays inside. A null area sets no limits, so the plain
    // offset (1931,1055) is kept even off the screen.
    QTest::newRow("no area") << QPoint(1915, 1035) << tip << QRect() << QPoint(1931, 1055);
}

void TestTimeTip::placement()
{
    QFETCH(QPoint, anchor);
    QFETCH(QSize, tip);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);

    const QPoint position = tipPosition(anchor, tip, area);
    QCOMPARE(position, expected);
    // An area that is null or smaller than the tip cannot contain it, so only then is containment
    // skipped; the narrow row is still checked.
    if (!area.isNull() && area.width() >= tip.width() && area.height() >= tip.height())
        QVERIFY(area.contains(QRect(position, tip)));
}

void TestTimeTip::windowSetUp()
{
    QWidget clock;
    TimeTip tip(&clock);
    QCOMPARE(tip.parentWidget(), &clock);
    QVERIFY(tip.isWindow());
    // The tip is a top-level ToolTip window owned by the clock. The flags and attributes keep it
    // from taking focus, activating or catching the mouse, so the pointer keeps acting on the
    // clock beneath.
    QCOMPARE(tip.windowType(), Qt::ToolTip);
    for (const Qt::WindowType flag :
         {Qt::FramelessWindowHint, Qt::WindowTransparentForInput, Qt::WindowDoesNotAcceptFocus})
        QVERIFY(tip.windowFlags().testFlag(flag));
    for (const Qt::WidgetAttribute attribute :
         {Qt::WA_TranslucentBackground, Qt::WA_ShowWithoutActivating,
          Qt::WA_TransparentForMouseEvents})
        QVERIFY(tip.testAttribute(attribute));
    QCOMPARE(tip.focusPolicy(), Qt::NoFocus);
    // Constructing the tip must not show it.
    QVERIFY(tip.isHidden());
}

void TestTimeTip::showAtShowsTheTimeBesideThePointer()
{
    QWidget clock;
    TimeTip tip(&clock);
    const QPoint anchor = availableArea().topLeft() + QPoint(40, 30);
    // The HTML is built before and after showAt, so a second ticking over during the call still
    // matches one of the two strings.
    const QString before = tipHtml(QDateTime::currentDateTime());
    tip.showAt(anchor);
    const QString after = tipHtml(QDateTime::currentDateTime());

    QVERIFY(tip.isVisible());
    QVERIFY(tip.html() == before || tip.html() == after);
    // Near the top-left there is room, so the plain offset of 16 and 20 applies.
    QCOMPARE(tip.pos(), anchor + QPoint(16, 20));
    // The timer is looked up by object name, so it must keep the name refreshTimer.
    auto *timer = tip.findChild<QTimer *>(QStringLiteral("refreshTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 200);

    // Hiding stops the refreshing.
    tip.hide();
    QVERIFY(!timer->isActive());
}

void TestTimeTip::followsTheSecondsWhileVisible()
{
    QWidget clock;
    TimeTip tip(&clock);
    tip.showAt(availableArea().center());
    const QString first = tip.html();
    const QPoint place = tip.pos();
    // Waits up to 2.5 s, more than a second plus one refresh interval, for the text to change.
    QTRY_VERIFY_WITH_TIMEOUT(tip.html() != first, 2500);
    const QDateTime now = QDateTime::currentDateTime();
    // The tip can trail the clock by up to one 200 ms refresh, so the previous second is also
    // accepted.
    QVERIFY(tip.html() == tipHtml(now) || tip.html() == tipHtml(now.addSecs(-1)));
    // The tip stays where it was opened while the pointer moves on.
    QCOMPARE(tip.pos(), place);
}

void TestTimeTip::nearTheCornerOpensLeftAndAbove()
{
    QWidget clock;
    TimeTip tip(&clock);
    const QRect area = availableArea();
    // Three pixels inside the bottom-right corner leave no room to the right or below, so the tip
    // must lie wholly left of and above the anchor.
    const QPoint anchor = area.bottomRight() - QPoint(3, 3);
    tip.showAt(anchor);
    const QRect geometry = tip.geometry();
    QVERIFY(area.contains(geometry));
    QVERIFY(geometry.right() < anchor.x());
    QVERIFY(geometry.bottom() < anchor.y());
}

void TestTimeTip::painting()
{
    QWidget clock;
    TimeTip tip(&clock);
    tip.showAt(availableArea().topLeft() + QPoint(10, 10));
    const QImage image = tip.grab().toImage();
    const int w = image.width();
    const int h = image.height();

    // A rounded black bubble with a grey rim on a clear background.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // The bubble's corners are rounded, so the extreme corner pixels stay fully transparent.
    QCOMPARE(qAlpha(image.pixel(w - 1, h - 1)), 0);
    // Four pixels above the bottom edge, at mid-width, lies inside the black fill and below the
    // rim.
    QCOMPARE(image.pixelColor(w / 2, h - 4), QColor(Qt::black));
    const QColor rim = image.pixelColor(w / 2, 0);
    // The rim must be a grey, with red equal to blue, and its red within 30 of 90.
    QVERIFY2(qAbs(rim.red() - 90) <= 30 && rim.red() == rim.blue(), qPrintable(rim.name()));

    // White text inside the padding, its widest line spanning the bubble less the padding.
    const QRect text = textBounds(image);
    QVERIFY(!text.isNull());
    // The padding puts the text 10 to 14 pixels from the left, and its right edge 11 to 15 pixels
    // short of the width.
    QVERIFY2(text.left() >= 10 && text.left() <= 14, qPrintable(QString::number(text.left())));
    QVERIFY2(text.right() <= w - 11 && text.right() >= w - 15,
             qPrintable(QString::number(w - text.right())));
    QVERIFY(text.top() >= 7);
    // The text must also keep at least 7 pixels of padding at the top and 8 at the bottom.
    QVERIFY(text.bottom() <= h - 8);
    // Three lines of text.
    QVERIFY(text.height() > 2 * QFontMetrics(QToolTip::font()).height());
}

QTEST_MAIN(TestTimeTip)
#include "tst_timetip.moc"

/*
 * Shows a borderless date bubble beside the pointer, laid out from HTML in a QTextDocument. showAt
 * records the anchor and forces a refresh. refresh builds the text from the given ClockTime, or a
 * local one. Only when that text differs does it resize the widget to the text plus padding and
 * place it with tipPosition on the anchor's screen. A 200 ms timer repeats refresh while the tip
 * is shown and stops on hide. paintEvent fills a rounded black bubble and draws the text in white
 * inside the padding.
 */
#include "window/timetip.h"

#include "settings/clocktime.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace {

// Well under a second, so the shown seconds change soon after the clock's do.
constexpr int kRefreshMs = 200;
// Space between the text and the bubble's edge.
constexpr int kPaddingX = 10;
constexpr int kPaddingY = 7;
constexpr qreal kCornerRadius = 6;
// The tip's offset from the pointer, and its gaps when it flips to the left or above.
constexpr QPoint kOffset(16, 20);
constexpr int kGapLeft = 8;
constexpr int kGapAbove = 10;

} // namespace

QString ordinalSuffix(int day)
{
    // 11, 12 and 13 take "th" despite their last digit: 112 % 100 is 12, giving "th", while 22
    // gives "nd".
    if (day % 100 >= 11 && day % 100 <= 13)
        return QStringLiteral("th");
    switch (day % 10) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

QString tipHtml(const QDateTime &dateTime, const QString &zoneLine)
{
    // The C locale keeps day and month names in English whatever the system locale is.
    const QLocale locale = QLocale::c();
    const QDate date = dateTime.date();
    // The zone line is escaped because it goes into HTML; an empty one adds no fourth line.
    const QString zone =
        zoneLine.isEmpty() ? QString() : QStringLiteral("<br>") + zoneLine.toHtmlEscaped();
    return QStringLiteral("<div align=\"center\" style=\"line-height:125%\">%1<br>%2 "
                          "%3<sup>%4</sup>, %5<br>%6%7</div>")
        .arg(locale.dayName(date.dayOfWeek(), QLocale::LongFormat),
             locale.monthName(date.month(), QLocale::LongFormat), QString::number(date.day()),
             ordinalSuffix(date.day()), QString::number(date.year()),
             locale.toString(dateTime.time(), QStringLiteral("h:mm:ss AP")), zone);
}

QPoint tipPosition(const QPoint &anchor, const QSize &tip, const QRect &availableArea)
{
    QPoint position = anchor + kOffset;
    // A null area, as when no screen is found, skips all flipping and clamping.
    if (availableArea.isNull())
        return position;
    const int w = tip.width();
    const int h = tip.height();
    // With anchor (1900, 500), a tip 150 wide and an area whose right edge is 1919, x = 1916 + 150
    // passes 1919. So x becomes 1900 - 150 - 8 = 1742.
    if (position.x() + w > availableArea.right())
        position.setX(anchor.x() - w - kGapLeft);
    if (position.y() + h > availableArea.bottom())
        position.setY(anchor.y() - h - kGapAbove);
    // After the flips the tip is clamped into the area. When it is larger than the area, the left
    // and top edges win, because max is applied last.
    position.setX(
        std::max(std::min(position.x(), availableArea.right() - w), availableArea.left()));
    position.setY(
        std::max(std::min(position.y(), availableArea.bottom() - h), availableArea.top()));
    return position;
}

TimeTip::TimeTip(QWidget *parent, const ClockTime *time)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                  | Qt::WindowDoesNotAcceptFocus)
    , m_time(time)
{
    setObjectName(QStringLiteral("timeTip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    m_document = new QTextDocument(this);
    QFont font = QToolTip::font();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
    m_document->setDefaultFont(font);
    m_document->setDocumentMargin(0);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    m_refreshTimer->setInterval(kRefreshMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &TimeTip::refresh);
}

void TimeTip::showAt(const QPoint &anchor)
{
    m_anchor = anchor;
    // Clearing the cached text makes refresh lay out and place the tip even when the time text is
    // unchanged, so the tip follows the new anchor.
    m_html.clear();
    refresh();
    if (isHidden())
        show();
    raise();
    m_refreshTimer->start();
}

void TimeTip::refresh()
{
    const ClockTime local;
    // The local ClockTime is used only when no clock was given.
    const ClockTime &time = m_time ? *m_time : local;
    const qint64 now = time.currentMSecs();
    const QString html = tipHtml(time.at(now), time.zoneLineAt(now));
    // With the same text, the size, position and painting all stay as they were.
    if (html == m_html)
        return;
    m_html = html;
    m_document->setHtml(html);
    // One line per <br>: lay out without wrapping, then at the widest line.
    m_document->setTextWidth(-1);
    m_document->setTextWidth(m_document->idealWidth());

    const QSizeF text = m_document->size();
    // Rounded up so the text is never clipped: a width of 93.2 becomes 94 + 20 = 114.
    const QSize size(int(std::ceil(text.width())) + 2 * kPaddingX,
                     int(std::ceil(text.height())) + 2 * kPaddingY);
    if (size != this->size())
        resize(size);
    place();
    update();
}

void TimeTip::place()
{
    QScreen *screen = QGuiApplication::screenAt(m_anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    move(tipPosition(m_anchor, size(), area));
}

void TimeTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath bubble;
    // The half-pixel inset centres the 1 px outline on pixels, so it is neither blurred nor cut
    // off at the widget's edge.
    bubble.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), kCornerRadius,
                          kCornerRadius);
    painter.fillPath(bubble, Qt::black);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.drawPath(bubble);

    painter.translate(kPaddingX, kPaddingY);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::All, QPalette::Text, Qt::white);
    // Limits drawing to the laid-out text's own area.
    context.clip = QRectF(QPointF(0, 0), m_document->size());
    m_document->documentLayout()->draw(&painter, context);
}

void TimeTip::hideEvent(QHideEvent *event)
{
    // A hidden tip stops refreshing; showAt starts the timer again.
    m_refreshTimer->stop();
    QWidget::hideEvent(event);
}

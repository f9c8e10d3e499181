#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class ClockTime;
class QDateTime;
class QTextDocument;
class QTimer;

// The English ordinal suffix of a day of the month: "st", "nd", "rd" or "th".
QString ordinalSuffix(int day);

// The tip's text for `dateTime`: weekday, date and time to the second, on three
// centred lines, always in English; a clock with a zone adds `zoneLine` as a
// fourth.
QString tipHtml(const QDateTime &dateTime, const QString &zoneLine = QString());

// Where a tip of size `tip` opened at the global point `anchor` goes: below and to
// the right of the pointer, flipped to the left or above near the edges of
// `availableArea` and kept inside it. A null area leaves it below and to the right.
QPoint tipPosition(const QPoint &anchor, const QSize &tip, const QRect &availableArea);

// The date bubble that appears beside the pointer resting on a clock. It never
// takes input or focus, and follows the seconds while it is visible.
class TimeTip : public QWidget
{
    Q_OBJECT

public:
    // Shows the time of `time` (the system's local time when null), which
    // must outlive the tip's showing.
    explicit TimeTip(QWidget *parent = nullptr, const ClockTime *time = nullptr);

    // Opens the tip for the cursor at the global point `anchor`.
    void showAt(const QPoint &anchor);
    // Shows the clock's current date and time, laying the tip out again when the text changed.
    void refresh();

    QString html() const { return m_html; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void place();

    const ClockTime *m_time = nullptr;
    QString m_html;
    QPoint m_anchor;
    QTextDocument *m_document = nullptr;
    QTimer *m_refreshTimer = nullptr;
};

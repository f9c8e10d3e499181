#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

// The time one clock tells: the system's local time, or the time of the
// clock's zone. The window's hands, its date bubble and the tests all read
// it here, and tests can set where the current instant comes from.
//
// A zone's offset is looked up once per stretch between two of its
// transitions: the offset, its abbreviation and the instant of the next
// transition are kept, so a reading costs no more than the local time does
// and a daylight-saving change shows at the very instant it happens.
class ClockTime
{
public:
    // Milliseconds since 1970-01-01T00:00:00Z.
    using Source = std::function<qint64()>;

    // An empty id, or one the zone database does not know, means local time.
    explicit ClockTime(const QString &zoneId = QString());

    void setZone(const QString &zoneId);
    // The zone followed; empty for local time (an unknown id included).
    QString zoneId() const { return m_zoneId; }
    bool isZoned() const { return m_zone.has_value(); }

    // Where the current instant comes from; an empty function is the system clock.
    void setSource(Source source);
    qint64 currentMSecs() const;

    // The clock's date and time now and at an instant: date() and time() are
    // what the clock shows.
    QDateTime now() const { return at(currentMSecs()); }
    QDateTime at(qint64 msecsSinceEpoch) const;

    // The date bubble's line for the zone at an instant ("Tokyo · JST ·
    // UTC+9"); empty for local time.
    QString zoneLineAt(qint64 msecsSinceEpoch) const;

private:
    void follow(qint64 msecs) const;

    QString m_zoneId;
    std::optional<QTimeZone> m_zone;
    Source m_source;

    // The offset and abbreviation hold from m_from until m_until (exclusive).
    mutable qint64 m_from = 0;
    mutable qint64 m_until = 0;
    mutable int m_offset = 0;
    mutable QString m_abbreviation;
};

/*
 * Converts instants from a replaceable source into the clock's wall time. setZone() resolves the
 * id and empties the cached span. at() and zoneLineAt() both pass through follow(), which
 * refreshes the offset and abbreviation only when an instant leaves the span.
 */
#include "settings/clocktime.h"

#include "settings/timezones.h"

#include <limits>

ClockTime::ClockTime(const QString &zoneId)
{
    setZone(zoneId);
}

void ClockTime::setZone(const QString &zoneId)
{
    m_zone = findTimeZone(zoneId);
    // The id is kept only when the zone resolved, so zoneId() and isZoned() agree for unknown ids.
    m_zoneId = m_zone ? zoneId : QString();
    // An empty span: the next reading looks the offset up.
    m_from = 0;
    m_until = 0;
}

void ClockTime::setSource(Source source)
{
    m_source = std::move(source);
}

qint64 ClockTime::currentMSecs() const
{
    return m_source ? m_source() : QDateTime::currentMSecsSinceEpoch();
}

void ClockTime::follow(qint64 msecs) const
{
    // The span is half-open, so the very instant of a transition falls through to a fresh lookup.
    if (msecs >= m_from && msecs < m_until)
        return;
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    // Not offsetData(): fixed-offset zones such as UTC give no offset there.
    m_offset = m_zone->offsetFromUtc(instant);
    m_abbreviation = m_zone->abbreviation(instant);
    const QTimeZone::OffsetData next = m_zone->nextTransition(instant);
    m_from = msecs;
    // With no next transition, max() keeps every later instant in the span; an earlier instant
    // always triggers a lookup.
    m_until =
        next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    if (m_until <= msecs) // a database that answers oddly is asked every time
        m_until = msecs;
}

QDateTime ClockTime::at(qint64 msecsSinceEpoch) const
{
    if (!m_zone)
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    follow(msecsSinceEpoch);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch,
                                          QTimeZone::fromSecondsAheadOfUtc(m_offset));
#else
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, m_offset);
#endif
}

QString ClockTime::zoneLineAt(qint64 msecsSinceEpoch) const
{
    if (!m_zone)
        return QString();
    follow(msecsSinceEpoch);
    return zoneLineText(m_zoneId, m_abbreviation, m_offset);
}

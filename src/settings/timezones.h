#pragma once

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// What a clock's time zone choice is called when it has none.
inline constexpr char kLocalTimeLabel[] = "Local time";

// Whether id has the shape of a zone id: parts of letters, digits and "_", "-",
// "+" or ":" joined by single slashes. Anything else (dots, an absolute path,
// an empty part) never reaches the zone database.
bool isWellFormedZoneId(const QString &id);

// The zone id names when the system's zone database knows it; nothing for an
// empty id, an id of the wrong shape or one the database lacks.
std::optional<QTimeZone> findTimeZone(const QString &id);

bool isKnownTimeZone(const QString &id);

// Every zone id the system knows, sorted; empty without a zone database.
QStringList knownTimeZoneIds();

// A time zone chooser's entries: "Local time" first, then every known id.
QStringList timeZoneChoices();
// The time_zone a chooser's text stands for: "" for "Local time" or blank
// text, else the text without surrounding white space.
QString zoneIdFromChoice(const QString &text);
// The chooser's text for a time_zone: "Local time" for "", else the id.
QString zoneChoiceFor(const QString &id);

// The city a zone id names: its last part with underscores as spaces
// ("America/Argentina/Buenos_Aires" gives "Buenos Aires").
QString zoneCityName(const QString &id);

// An offset from UTC as "UTC+9", "UTC+5:30", "UTC−3:30" or "UTC+0".
QString utcOffsetText(int offsetSeconds);

// The line that names a zone in the date bubble: the city, the zone's
// abbreviation when it is a name of its own, and the offset, joined by
// middle dots ("Tokyo · JST · UTC+9", "Kathmandu · UTC+5:45").
QString zoneLineText(const QString &id, const QString &abbreviation, int offsetSeconds);

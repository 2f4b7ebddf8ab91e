#pragma once

#include "platform/calendar/IcsLimits.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <libical/ical.h>

// Time zones of a calendar file: definitions libical could not expand in bounded time are dropped, TZIDs
// are resolved (system zones first), and wall-clock fields are turned into instants and back.
namespace ics {

// Times outside these years cannot touch a fetch window and would make libical expand time-zone rules
// for centuries.
constexpr int kFirstYear = 1800;
constexpr int kLastYear = 2200;

// Drops time-zone definitions and rules that libical could not expand in bounded time; their times then
// count as the zone's name says, or as floating local time.
void sanitizeZones(icalcomponent* calendar, const IcsLimits& limits);

// Where a time's fields are read: UTC, a zone of the file, a system zone by name, or floating local time.
struct Zone
{
    enum class Kind
    {
        floating,
        utc,
        ical,
        system
    };
    Kind kind = Kind::floating;
    icaltimezone* ical = nullptr;
    QTimeZone system;
};

// The system's zone a TZID names, as calendars write them (older Evolution files prefix the zone's name;
// Windows names are mapped); invalid when the system knows none by that name.
QTimeZone systemZoneNamed(const QString& tzid);

// Resolves TZIDs of one calendar, once each: system zones first, then the calendar's own definitions.
class Zones
{
public:
    explicit Zones(icalcomponent* calendar) : m_calendar(calendar) {}

    Zone of(icalproperty* property, const icaltimetype& time)
    {
        if (icaltime_is_utc(time))
            return {Zone::Kind::utc, nullptr, {}};
        const char* tzid = tzidOf(property);
        if (!tzid)
            return {};
        const QString key = QString::fromUtf8(tzid);
        auto found = m_cache.constFind(key);
        if (found != m_cache.constEnd())
            return *found;
        return *m_cache.insert(key, resolve(tzid, key));
    }

    // As of(), for a time that names an occurrence of a series (an EXDATE, a RECURRENCE-ID): one written
    // without a zone names the series' own wall time, read in `series`, the zone of its start.
    Zone ofOccurrence(icalproperty* property, const icaltimetype& time, const Zone& series)
    {
        if (icaltime_is_utc(time) || tzidOf(property))
            return of(property, time);
        return series;
    }

    // The TZID a property names; null when none.
    static const char* tzidOf(icalproperty* property)
    {
        icalparameter* param = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
        const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
        return tzid && *tzid ? tzid : nullptr;
    }

private:

    // A zone the system knows by that name comes from the system's database: files embed definitions of
    // the same zones, and expanding those with libical costs more than the rest of the file. A name only
    // the file defines uses the file's definition.
    Zone resolve(const char* tzid, const QString& key)
    {
        if (const QTimeZone system = systemZoneNamed(key); system.isValid())
            return {Zone::Kind::system, nullptr, system};
        if (icalcomponent_isa(m_calendar) == ICAL_VCALENDAR_COMPONENT) {
            if (icaltimezone* zone = icalcomponent_get_timezone(m_calendar, tzid))
                return {Zone::Kind::ical, zone, {}};
        }
        return {};
    }

    icalcomponent* m_calendar;
    QHash<QString, Zone> m_cache;
};

bool inYearRange(const icaltimetype& t);
QDate dateOf(const icaltimetype& t);
// The instant of `t`'s fields in `zone`; invalid when the fields make no time or lie outside the years kept.
QDateTime toUtc(const Zone& zone, const icaltimetype& t);
// The fields `utc` shows in `zone`, as a naked date-time.
icaltimetype fieldsIn(const Zone& zone, const QDateTime& utc);
QDateTime localMidnight(const QDate& date);

} // namespace ics

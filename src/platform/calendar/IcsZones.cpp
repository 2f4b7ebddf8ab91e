/*
 * Bounds the time-zone work a calendar file can cause and converts wall-clock fields to instants
 * and back. sanitizeZones trims each VTIMEZONE before libical expands it, keeping only plain
 * yearly RRULEs and dropping whole zones with too many sub-components or RDATE properties. toUtc
 * and fieldsIn branch on the Zone kind that Zones resolves: utc and system zones go through Qt,
 * ical zones through libical offset lookups, and floating times through local time.
 */
#include "IcsZones.h"

#include "platform/calendar/IcsComponents.h"
#include "platform/WallTime.h"

namespace {

// Counts the entries before the first ICAL_RECURRENCE_ARRAY_MAX end marker, never past `size`;
// e.g. {3, MAX, ...} gives 1, and a full array with no marker gives `size`.
int byCount(const short* values, int size)
{
    int n = 0;
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

// Pairs each BY array with its own size constant, so one field's count never reads past that
// field's bound.
#define NOOK_BY(rule, field, size) byCount((rule).field, size)

// Time-zone rules as calendars write them (a yearly change on a weekday or a day of one month). libical
// expands these itself, with no limit, so anything else is dropped before it sees them.
bool isTameZoneRule(const icalrecurrencetype& r)
{
    // FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU passes, as does
    // BYMONTH=3;BYDAY=SU;BYMONTHDAY=8,9,10,11,12,13,14; FREQ=MONTHLY, BYMONTH=3,10 or any BYHOUR
    // fails.
    return r.freq == ICAL_YEARLY_RECURRENCE && !r.rscale && !NOOK_BY(r, by_second, ICAL_BY_SECOND_SIZE) &&
           !NOOK_BY(r, by_minute, ICAL_BY_MINUTE_SIZE) && !NOOK_BY(r, by_hour, ICAL_BY_HOUR_SIZE) &&
           !NOOK_BY(r, by_year_day, ICAL_BY_YEARDAY_SIZE) && !NOOK_BY(r, by_week_no, ICAL_BY_WEEKNO_SIZE) &&
           !NOOK_BY(r, by_set_pos, ICAL_BY_SETPOS_SIZE) && NOOK_BY(r, by_month, ICAL_BY_MONTH_SIZE) <= 1 &&
           NOOK_BY(r, by_day, ICAL_BY_DAY_SIZE) <= 1 && NOOK_BY(r, by_month_day, ICAL_BY_MONTHDAY_SIZE) <= 7;
}

#undef NOOK_BY

} // namespace

namespace ics {

// Only RRULE properties are removed from the rules; the rule components stay, and RDATE properties
// are counted, not removed.
void sanitizeZones(icalcomponent* calendar, const IcsLimits& limits)
{
    for (icalcomponent* zone : componentsOf(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        const std::vector<icalcomponent*> rules = children(zone, ICAL_ANY_COMPONENT);
        qint64 dates = 0;
        for (icalcomponent* rule : rules) {
            for (icalproperty* p : properties(rule, ICAL_RRULE_PROPERTY)) {
                if (!isTameZoneRule(icalproperty_get_rrule(p))) {
                    icalcomponent_remove_property(rule, p);
                    icalproperty_free(p);
                }
            }
            dates += qint64(properties(rule, ICAL_RDATE_PROPERTY).size());
        }
        // Both limits are strict, so a zone with exactly maxZoneRules sub-components stays; the
        // count includes rules whose RRULEs were just removed.
        if (qint64(rules.size()) > limits.maxZoneRules || dates > limits.maxDatesPerComponent) {
            icalcomponent_remove_component(calendar, zone);
            icalcomponent_free(zone);
        }
    }
}

QTimeZone systemZoneNamed(const QString& tzid)
{
    QString name = tzid;
    // The longer prefix is tried first, so "/freeassociation.sourceforge.net/Tzfile/Europe/Berlin"
    // becomes "Europe/Berlin" and not "Tzfile/Europe/Berlin".
    for (QLatin1StringView prefix : {QLatin1StringView("/freeassociation.sourceforge.net/Tzfile/"),
                                     QLatin1StringView("/freeassociation.sourceforge.net/")}) {
        if (name.startsWith(prefix)) {
            name = name.mid(prefix.size());
            break;
        }
    }
    QByteArray id = name.toUtf8();
    // A name that is not an IANA id is taken as a Windows id; one Qt cannot map comes back empty,
    // which the next check turns into an invalid zone.
    if (!QTimeZone::isTimeZoneIdAvailable(id))
        id = QTimeZone::windowsIdToDefaultIanaId(id);
    if (id.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(id))
        return {};
    return QTimeZone(id);
}

bool inYearRange(const icaltimetype& t)
{
    return t.year >= kFirstYear && t.year <= kLastYear;
}

QDate dateOf(const icaltimetype& t)
{
    return QDate(t.year, t.month, t.day);
}

QDateTime toUtc(const Zone& zone, const icaltimetype& t)
{
    // The year check comes before any conversion, so no zone is ever asked about times outside
    // kFirstYear..kLastYear.
    if (!inYearRange(t))
        return {};
    const QDate date = dateOf(t);
    // A date-only value counts from midnight; a leap second 60 is clamped to 59 so QTime accepts
    // it.
    const QTime time = t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, std::clamp(t.second, 0, 59));
    if (!date.isValid() || !time.isValid())
        return {};
    switch (zone.kind) {
    case Zone::Kind::utc:
        return QDateTime(date, time, Qt::UTC);
    case Zone::Kind::system:
        return walltime::toUtc(date, time, zone.system);
    case Zone::Kind::ical:
        // walltime::toUtc gets the zone as a function from a UTC instant in seconds to that
        // instant's offset, which libical reads from the file's definition.
        return walltime::toUtc(date, time, [&zone](qint64 secs) {
            icaltimetype at = icaltime_from_timet_with_zone(time_t(secs), 0, icaltimezone_get_utc_timezone());
            return icaltimezone_get_utc_offset_of_utc_time(zone.ical, &at, nullptr);
        });
    case Zone::Kind::floating:
        break;
    }
    // Only floating times reach here.
    return walltime::localToUtc(date, time);
}

icaltimetype fieldsIn(const Zone& zone, const QDateTime& utc)
{
    QDateTime local;
    switch (zone.kind) {
    case Zone::Kind::utc:
        local = utc.toUTC();
        break;
    case Zone::Kind::system:
        local = utc.toTimeZone(zone.system);
        break;
    case Zone::Kind::ical: {
        icaltimetype t =
            icaltime_from_timet_with_zone(time_t(utc.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
        icaltimezone_convert_time(&t, icaltimezone_get_utc_timezone(), zone.ical);
        // Clearing the zone leaves bare local fields, matching what the other kinds build below.
        t.zone = nullptr;
        return t;
    }
    case Zone::Kind::floating:
        local = utc.toLocalTime();
        break;
    }
    // Starts from the null time so is_date stays false and the fields are those of a date-time.
    icaltimetype t = icaltime_null_time();
    t.year = local.date().year();
    t.month = local.date().month();
    t.day = local.date().day();
    t.hour = local.time().hour();
    t.minute = local.time().minute();
    t.second = local.time().second();
    return t;
}

QDateTime localMidnight(const QDate& date)
{
    return walltime::localMidnight(date);
}

} // namespace ics

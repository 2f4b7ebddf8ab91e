#pragma once

#include "core/models/CalendarEventItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <ostream>
#include <string>
#include <utility>

// Events as calendar apps write them, read by the file reader and the calendar store alike: meetings in a
// zone, floating and all-day, single and repeating, and series a calendar app changed one occurrence of. A
// moved occurrence is the one the store's expansion handed over, with dates of its own, written back as a
// component with a RECURRENCE-ID that keeps the series' rule (the series gets no EXDATE); a deleted one is an
// EXDATE on the series, named in its wall time without a zone.
namespace calendarapp {

// An occurrence given dates of its own: what its RECURRENCE-ID, DTSTART and DTEND are, each as written after
// the property's name.
struct Moved
{
    const char* from = nullptr;
    const char* start = nullptr;
    const char* end = nullptr;
};

struct Case
{
    const char* name;  // the events' UID and title
    const char* start; // the event's DTSTART and DTEND, as written after the property's name
    const char* end;
    const char* rule;    // its RRULE, or none
    const char* extra;   // further lines of the event as first written, or none
    Moved moved;         // none without a `from`
    const char* deleted; // the RECURRENCE-ID of an occurrence deleted, or none
    // When the readers read, space-separated: instants in UTC, or local wall-clock times without the "Z".
    const char* moments;
    // Every occurrence, "start/end" each: dates for all-day ones (the end the day after the last), instants
    // in UTC for timed ones, local wall-clock times for floating ones.
    const char* occurrences;
};

// Machine zones west and east of UTC, as far as the zones go east.
inline const char* const kMachineZones[] = {"Pacific/Honolulu", "America/Los_Angeles", "America/New_York",
                                            "Asia/Kolkata", "Pacific/Auckland", "Pacific/Kiritimati"};

// The periods read: a day and a week ahead of the clock.
inline const int kPeriodHours[] = {24, 7 * 24};

// The New York zone as a calendar app adds it to the store beside the events that name it.
inline const QByteArray kNewYorkZone = "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:DAYLIGHT\r\n"
                                       "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\n"
                                       "DTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
                                       "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
                                       "TZNAME:EST\r\nDTSTART:19701101T020000\r\n"
                                       "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

inline const Case kCases[] = {
    // Every other day; the 13th moved to the 14th, within the day read.
    {"AllDayMovedLater",
     ";VALUE=DATE:20270111",
     ";VALUE=DATE:20270112",
     "FREQ=DAILY;INTERVAL=2;COUNT=5",
     nullptr,
     {";VALUE=DATE:20270113", ";VALUE=DATE:20270114", ";VALUE=DATE:20270115"},
     nullptr,
     "2027-01-13T12:00:00Z",
     "2027-01-11/2027-01-12 2027-01-14/2027-01-15 2027-01-15/2027-01-16 2027-01-17/2027-01-18 "
     "2027-01-19/2027-01-20"},
    // Every other day; the 15th moved to the 14th, two days long, within the day read.
    {"AllDayMovedEarlier",
     ";VALUE=DATE:20270111",
     ";VALUE=DATE:20270112",
     "FREQ=DAILY;INTERVAL=2;COUNT=5",
     nullptr,
     {";VALUE=DATE:20270115", ";VALUE=DATE:20270114", ";VALUE=DATE:20270116"},
     nullptr,
     "2027-01-14T12:00:00Z",
     "2027-01-11/2027-01-12 2027-01-13/2027-01-14 2027-01-14/2027-01-16 2027-01-17/2027-01-18 "
     "2027-01-19/2027-01-20"},
    // Daily; the 13th moved to the 16th: the day read holds the day it left and not the one it went to.
    {"AllDayMovedOutOfTheDayRead",
     ";VALUE=DATE:20270111",
     ";VALUE=DATE:20270112",
     "FREQ=DAILY;COUNT=5",
     nullptr,
     {";VALUE=DATE:20270113", ";VALUE=DATE:20270116", ";VALUE=DATE:20270117"},
     nullptr,
     "2027-01-13T12:00:00Z",
     "2027-01-11/2027-01-12 2027-01-12/2027-01-13 2027-01-14/2027-01-15 2027-01-15/2027-01-16 "
     "2027-01-16/2027-01-17"},
    // Daily at 10:00 in Berlin (09:00 UTC); the 12th deleted and the 13th moved to 14:30, both named without
    // a zone.
    {"ZonedSeriesNamedWithoutAZone",
     ";TZID=Europe/Berlin:20270111T100000",
     ";TZID=Europe/Berlin:20270111T110000",
     "FREQ=DAILY;COUNT=5",
     nullptr,
     {":20270113T100000", ";TZID=Europe/Berlin:20270113T143000", ";TZID=Europe/Berlin:20270113T153000"},
     "20270112T100000",
     "2027-01-12T08:00:00Z",
     "2027-01-11T09:00:00Z/2027-01-11T10:00:00Z 2027-01-13T13:30:00Z/2027-01-13T14:30:00Z "
     "2027-01-14T09:00:00Z/2027-01-14T10:00:00Z 2027-01-15T09:00:00Z/2027-01-15T10:00:00Z"},
    // Daily at 10:00 in Berlin, ten times; the 18th moved to the 12th's afternoon: the day read holds the time
    // it went to and not the one it left.
    {"ZonedMovedIntoTheDayRead",
     ";TZID=Europe/Berlin:20270111T100000",
     ";TZID=Europe/Berlin:20270111T110000",
     "FREQ=DAILY;COUNT=10",
     nullptr,
     {";TZID=Europe/Berlin:20270118T100000", ";TZID=Europe/Berlin:20270112T150000",
      ";TZID=Europe/Berlin:20270112T160000"},
     nullptr,
     "2027-01-12T12:00:00Z",
     "2027-01-11T09:00:00Z/2027-01-11T10:00:00Z 2027-01-12T09:00:00Z/2027-01-12T10:00:00Z "
     "2027-01-12T14:00:00Z/2027-01-12T15:00:00Z 2027-01-13T09:00:00Z/2027-01-13T10:00:00Z "
     "2027-01-14T09:00:00Z/2027-01-14T10:00:00Z 2027-01-15T09:00:00Z/2027-01-15T10:00:00Z "
     "2027-01-16T09:00:00Z/2027-01-16T10:00:00Z 2027-01-17T09:00:00Z/2027-01-17T10:00:00Z "
     "2027-01-19T09:00:00Z/2027-01-19T10:00:00Z 2027-01-20T09:00:00Z/2027-01-20T10:00:00Z"},
    // Every other day; the 19th moved to the 12th, within the day read, which does not hold the 19th.
    {"AllDayMovedIntoTheDayRead",
     ";VALUE=DATE:20270111",
     ";VALUE=DATE:20270112",
     "FREQ=DAILY;INTERVAL=2;COUNT=5",
     nullptr,
     {";VALUE=DATE:20270119", ";VALUE=DATE:20270112", ";VALUE=DATE:20270113"},
     nullptr,
     "2027-01-12T12:00:00Z",
     "2027-01-11/2027-01-12 2027-01-12/2027-01-13 2027-01-13/2027-01-14 2027-01-15/2027-01-16 "
     "2027-01-17/2027-01-18"},
    // One meeting at 09:00 in New York (14:00 UTC), read an hour, ten and two minutes before it, and a day
    // before it, when it starts at the period's very end.
    {"NewYorkMeeting",
     ";TZID=America/New_York:20270208T090000",
     ";TZID=America/New_York:20270208T100000",
     nullptr,
     nullptr,
     {},
     nullptr,
     "2027-02-08T13:00:00Z 2027-02-08T13:50:00Z 2027-02-08T13:58:00Z 2027-02-07T14:00:00Z",
     "2027-02-08T14:00:00Z/2027-02-08T15:00:00Z"},
    // Weekly at 09:00 in New York since a Tuesday five weeks before.
    {"NewYorkWeekly",
     ";TZID=America/New_York:20270105T090000",
     ";TZID=America/New_York:20270105T100000",
     "FREQ=WEEKLY",
     nullptr,
     {},
     nullptr,
     "2027-02-09T13:50:00Z",
     "2027-02-02T14:00:00Z/2027-02-02T15:00:00Z 2027-02-09T14:00:00Z/2027-02-09T15:00:00Z "
     "2027-02-16T14:00:00Z/2027-02-16T15:00:00Z"},
    // Monthly on the 5th at 09:00 in New York; February's moved to Monday the 8th, on which the series has no
    // occurrence of its own.
    {"NewYorkMonthlyMoved",
     ";TZID=America/New_York:20270105T090000",
     ";TZID=America/New_York:20270105T100000",
     "FREQ=MONTHLY",
     nullptr,
     {";TZID=America/New_York:20270205T090000", ";TZID=America/New_York:20270208T090000",
      ";TZID=America/New_York:20270208T100000"},
     nullptr,
     "2027-02-08T13:00:00Z 2027-02-08T13:50:00Z",
     "2027-01-05T14:00:00Z/2027-01-05T15:00:00Z 2027-02-08T14:00:00Z/2027-02-08T15:00:00Z "
     "2027-03-05T14:00:00Z/2027-03-05T15:00:00Z"},
    // One meeting at 09:00 without a zone: the machine's wall-clock time.
    {"FloatingMeeting",
     ":20270114T090000",
     ":20270114T100000",
     nullptr,
     nullptr,
     {},
     nullptr,
     "2027-01-14T08:50:00",
     "2027-01-14T09:00:00/2027-01-14T10:00:00"},
    // One all-day event, read in the afternoon of its day.
    {"AllDayEvent",
     ";VALUE=DATE:20270114",
     ";VALUE=DATE:20270115",
     nullptr,
     nullptr,
     {},
     nullptr,
     "2027-01-14T13:00:00 2027-01-14T15:00:00 2027-01-14T23:50:00",
     "2027-01-14/2027-01-15"},
    // Weekly on Mondays at 10:00 in Berlin; the 11th moved to Tuesday 15:00, read that Monday afternoon and ten
    // minutes before it.
    {"BerlinWeeklyMovedToTuesday",
     ";TZID=Europe/Berlin:20270104T100000",
     ";TZID=Europe/Berlin:20270104T110000",
     "FREQ=WEEKLY",
     nullptr,
     {";TZID=Europe/Berlin:20270111T100000", ";TZID=Europe/Berlin:20270112T150000",
      ";TZID=Europe/Berlin:20270112T160000"},
     nullptr,
     "2027-01-11T14:30:00Z 2027-01-12T13:50:00Z",
     "2027-01-04T09:00:00Z/2027-01-04T10:00:00Z 2027-01-12T14:00:00Z/2027-01-12T15:00:00Z "
     "2027-01-18T09:00:00Z/2027-01-18T10:00:00Z"},
    // Daily at 10:00 in Berlin; the 13th excluded by its date, the day as Berlin has it, read ten minutes before
    // the 13th's time and the 14th's.
    {"DateExcludedFromAZonedSeries",
     ";TZID=Europe/Berlin:20270111T100000",
     ";TZID=Europe/Berlin:20270111T110000",
     "FREQ=DAILY;COUNT=5",
     "EXDATE;VALUE=DATE:20270113",
     {},
     nullptr,
     "2027-01-13T08:50:00Z 2027-01-14T08:50:00Z",
     "2027-01-11T09:00:00Z/2027-01-11T10:00:00Z 2027-01-12T09:00:00Z/2027-01-12T10:00:00Z "
     "2027-01-14T09:00:00Z/2027-01-14T10:00:00Z 2027-01-15T09:00:00Z/2027-01-15T10:00:00Z"},
    // Daily at 09:00 in Los Angeles; the 12th excluded by its date, read ten minutes before the 12th's time and
    // the 13th's.
    {"LosAngelesDateExcluded",
     ";TZID=America/Los_Angeles:20270209T090000",
     ";TZID=America/Los_Angeles:20270209T100000",
     "FREQ=DAILY;COUNT=7",
     "EXDATE;VALUE=DATE:20270212",
     {},
     nullptr,
     "2027-02-12T16:50:00Z 2027-02-13T16:50:00Z",
     "2027-02-09T17:00:00Z/2027-02-09T18:00:00Z 2027-02-10T17:00:00Z/2027-02-10T18:00:00Z "
     "2027-02-11T17:00:00Z/2027-02-11T18:00:00Z 2027-02-13T17:00:00Z/2027-02-13T18:00:00Z "
     "2027-02-14T17:00:00Z/2027-02-14T18:00:00Z 2027-02-15T17:00:00Z/2027-02-15T18:00:00Z"},
    // Daily at 09:00 in Auckland; the 19th excluded by its date, read ten minutes before the 19th's time and at
    // 02:50 on the 20th.
    {"AucklandDateExcluded",
     ";TZID=Pacific/Auckland:20270216T090000",
     ";TZID=Pacific/Auckland:20270216T100000",
     "FREQ=DAILY;COUNT=7",
     "EXDATE;VALUE=DATE:20270219",
     {},
     nullptr,
     "2027-02-18T19:50:00Z 2027-02-19T13:50:00Z",
     "2027-02-15T20:00:00Z/2027-02-15T21:00:00Z 2027-02-16T20:00:00Z/2027-02-16T21:00:00Z "
     "2027-02-17T20:00:00Z/2027-02-17T21:00:00Z 2027-02-19T20:00:00Z/2027-02-19T21:00:00Z "
     "2027-02-20T20:00:00Z/2027-02-20T21:00:00Z 2027-02-21T20:00:00Z/2027-02-21T21:00:00Z"},
    // One meeting at 09:00 in Kiritimati (UTC+14), read when it starts at the day's period's very end and a
    // minute later.
    {"KiritimatiAtThePeriodsEnd",
     ";TZID=Pacific/Kiritimati:20270120T090000",
     ";TZID=Pacific/Kiritimati:20270120T093000",
     nullptr,
     nullptr,
     {},
     nullptr,
     "2027-01-18T19:00:00Z 2027-01-18T19:01:00Z",
     "2027-01-19T19:00:00Z/2027-01-19T19:30:00Z"},
    // Weekly on Mondays at 09:00 in Tokyo until the 24th: read in the machine's zone before the last occurrence
    // and where the next would have been.
    {"TokyoWeeklyUntil",
     ";TZID=Asia/Tokyo:20270111T090000",
     ";TZID=Asia/Tokyo:20270111T100000",
     "FREQ=WEEKLY;UNTIL=20270124T235959Z",
     nullptr,
     {},
     nullptr,
     "2027-01-17T23:50:00Z 2027-01-24T23:50:00Z",
     "2027-01-11T00:00:00Z/2027-01-11T01:00:00Z 2027-01-18T00:00:00Z/2027-01-18T01:00:00Z"},
    // Weekly on Sundays at 09:00 in New York across the spring change, read ten minutes before the first
    // occurrence after it and two minutes before the last before it.
    {"NewYorkWeeklyAcrossTheChange",
     ";TZID=America/New_York:20270228T090000",
     ";TZID=America/New_York:20270228T100000",
     "FREQ=WEEKLY;COUNT=4",
     nullptr,
     {},
     nullptr,
     "2027-03-14T12:50:00Z 2027-03-07T13:58:00Z",
     "2027-02-28T14:00:00Z/2027-02-28T15:00:00Z 2027-03-07T14:00:00Z/2027-03-07T15:00:00Z "
     "2027-03-14T13:00:00Z/2027-03-14T14:00:00Z 2027-03-21T13:00:00Z/2027-03-21T14:00:00Z"},
    // Daily at 02:30 in Berlin, a time the spring change skips on the 28th; the 29th moved to 15:00, named at
    // 03:30 as the store names occurrences after the change, read the evening before the series, the evening
    // before the 29th and ten minutes before the moved one.
    {"BerlinMovedAfterTheSkippedHour",
     ";TZID=Europe/Berlin:20270326T023000",
     ";TZID=Europe/Berlin:20270326T033000",
     "FREQ=DAILY;COUNT=6",
     nullptr,
     {";TZID=Europe/Berlin:20270329T033000", ";TZID=Europe/Berlin:20270329T150000",
      ";TZID=Europe/Berlin:20270329T160000"},
     nullptr,
     "2027-03-25T20:00:00Z 2027-03-28T20:00:00Z 2027-03-29T12:50:00Z",
     "2027-03-26T01:30:00Z/2027-03-26T02:30:00Z 2027-03-27T01:30:00Z/2027-03-27T02:30:00Z "
     "2027-03-28T01:30:00Z/2027-03-28T02:30:00Z 2027-03-29T13:00:00Z/2027-03-29T14:00:00Z "
     "2027-03-30T00:30:00Z/2027-03-30T01:30:00Z 2027-03-31T00:30:00Z/2027-03-31T01:30:00Z"},
    // One meeting in UTC, read an hour and two minutes before it.
    {"UtcMeeting",
     ":20270114T200000Z",
     ":20270114T203000Z",
     nullptr,
     nullptr,
     {},
     nullptr,
     "2027-01-14T19:00:00Z 2027-01-14T19:58:00Z",
     "2027-01-14T20:00:00Z/2027-01-14T20:30:00Z"},
};

inline void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

namespace detail {

inline QByteArray vevent(const Case& c, const QByteArray& from, const char* start, const char* end,
                         const QByteArray& extra)
{
    const QByteArray rule = c.rule ? "RRULE:" + QByteArray(c.rule) + "\r\n" : QByteArray();
    return "BEGIN:VEVENT\r\nUID:" + QByteArray(c.name) + "\r\nSUMMARY:" + c.name + "\r\n" + from + "DTSTART" + start +
           "\r\nDTEND" + end + "\r\n" + rule + extra + "END:VEVENT\r\n";
}

} // namespace detail

// The event as first written.
inline QByteArray series(const Case& c)
{
    return detail::vevent(c, {}, c.start, c.end, c.extra ? QByteArray(c.extra) + "\r\n" : QByteArray());
}

// The moved occurrence as the store's expansion handed it over, changed: it keeps the series' rule. Empty
// when none was moved.
inline QByteArray moved(const Case& c)
{
    if (!c.moved.from)
        return {};
    return detail::vevent(c, "RECURRENCE-ID" + QByteArray(c.moved.from) + "\r\n", c.moved.start, c.moved.end,
                          "SEQUENCE:1\r\n");
}

// The case as a calendar file holds it after the changes: the event, with an EXDATE for the deleted
// occurrence, and the moved one.
inline QByteArray events(const Case& c)
{
    QByteArray extra = c.extra ? QByteArray(c.extra) + "\r\n" : QByteArray();
    if (c.deleted)
        extra += "EXDATE:" + QByteArray(c.deleted) + "\r\n";
    return detail::vevent(c, {}, c.start, c.end, extra) + moved(c);
}

// When the case is read, in the machine's zone as it is now.
inline QList<QDateTime> moments(const Case& c)
{
    QList<QDateTime> out;
    for (const QString& moment : QString::fromLatin1(c.moments).split(u' '))
        out.append(QDateTime::fromString(moment, Qt::ISODate).toUTC());
    return out;
}

// What a reader lists for a period: from half an hour before the clock (as the providers look back) to
// `hours` after it.
inline std::pair<QDateTime, QDateTime> window(const QDateTime& now, int hours)
{
    return {now.addSecs(-1800), now.addSecs(qint64(hours) * 3600)};
}

// An occurrence as listed here: its start and end in UTC.
inline QString listed(const QDateTime& start, const QDateTime& end)
{
    return start.toUTC().toString(Qt::ISODate) + " - " + end.toUTC().toString(Qt::ISODate);
}

// The case's occurrences that overlap the period read at `now`, in the machine's zone (all-day ones run from
// local midnight to local midnight), sorted, one a line.
inline std::string expected(const Case& c, const QDateTime& now, int hours)
{
    const auto [from, to] = window(now, hours);
    const auto at = [](const QString& value) {
        return value.contains(u'T') ? QDateTime::fromString(value, Qt::ISODate)
                                    : QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0), Qt::LocalTime);
    };
    QStringList out;
    for (const QString& occurrence : QString::fromLatin1(c.occurrences).split(u' ')) {
        const QDateTime start = at(occurrence.section(u'/', 0, 0));
        const QDateTime end = at(occurrence.section(u'/', 1, 1));
        if (end > from && start <= to)
            out.append(listed(start, end));
    }
    out.sort();
    return out.join(u'\n').toStdString();
}

// What a reader listed of the case, sorted, one a line.
inline std::string shown(const Case& c, const QList<CalendarEventItem>& events)
{
    QStringList out;
    for (const CalendarEventItem& e : events) {
        if (e.title == QLatin1StringView(c.name))
            out.append(listed(e.startDate, e.endDate));
    }
    out.sort();
    return out.join(u'\n').toStdString();
}

} // namespace calendarapp

#pragma once

#include <QByteArray>
#include <QDateTime>

#include <ostream>

// Berlin's rules as calendars write them, and events written in Berlin's wall-clock time around its changes
// of 2027 (on 28 March 02:00 becomes 03:00, on 31 October 03:00 becomes 02:00), read by the file reader and
// the calendar store alike.
namespace daylightsaving {

inline const QByteArray kBerlinZone = R"(BEGIN:VTIMEZONE
TZID:Europe/Berlin
BEGIN:DAYLIGHT
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
TZNAME:CEST
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
END:DAYLIGHT
BEGIN:STANDARD
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
TZNAME:CET
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
END:STANDARD
END:VTIMEZONE
)";

struct EventCase
{
    const char* name;
    const char* start; // DTSTART and DTEND, in Berlin
    const char* end;
    const char* rule; // an RRULE, or none
    // The occurrence looked at: on the day of the change, or the first after a series crossed it.
    const char* startUtc;
    const char* endUtc;
};

// A start the clock skips shows as the clock reaches it an hour later; an end that exists is where the event
// ends, and one that would not come after the start stays as far from it as written. A time that comes
// twice is its first pass. Every occurrence of a series lasts as long as the first, and those after a change
// start at the time written again.
inline const EventCase kEventCases[] = {
    {"StartSkippedEndAfterTheChange", "20270328T023000", "20270328T040000", nullptr, "2027-03-28T01:30:00Z",
     "2027-03-28T02:00:00Z"},
    {"StartSkippedEndAsTheClockShowsTheStart", "20270328T023000", "20270328T033000", nullptr, "2027-03-28T01:30:00Z",
     "2027-03-28T02:30:00Z"},
    {"StartAndEndSkipped", "20270328T021500", "20270328T024500", nullptr, "2027-03-28T01:15:00Z",
     "2027-03-28T01:45:00Z"},
    {"AcrossTheSkippedHour", "20270328T013000", "20270328T040000", nullptr, "2027-03-28T00:30:00Z",
     "2027-03-28T02:00:00Z"},
    {"DailyAcrossTheSkippedHour", "20270325T013000", "20270325T040000", "FREQ=DAILY", "2027-03-28T00:30:00Z",
     "2027-03-28T03:00:00Z"},
    {"DailyIntoTheSkippedHour", "20270325T023000", "20270325T040000", "FREQ=DAILY", "2027-03-28T01:30:00Z",
     "2027-03-28T03:00:00Z"},
    {"DailyTheDayAfterTheSkippedHour", "20270327T023000", "20270327T040000", "FREQ=DAILY", "2027-03-29T00:30:00Z",
     "2027-03-29T02:00:00Z"},
    {"WeeklyTheWeekAfterTheSkippedHour", "20270321T023000", "20270321T040000", "FREQ=WEEKLY", "2027-04-04T00:30:00Z",
     "2027-04-04T02:00:00Z"},
    {"StartInTheHourThatComesTwice", "20271031T023000", "20271031T024500", nullptr, "2027-10-31T00:30:00Z",
     "2027-10-31T00:45:00Z"},
    {"AcrossTheHourThatComesTwice", "20271031T013000", "20271031T033000", nullptr, "2027-10-30T23:30:00Z",
     "2027-10-31T02:30:00Z"},
    {"EndInTheHourThatComesTwice", "20271031T013000", "20271031T023000", nullptr, "2027-10-30T23:30:00Z",
     "2027-10-31T00:30:00Z"},
};

inline void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

// The case's event in the zone `tzid` names (none: floating time).
inline QByteArray event(const EventCase& c, const QByteArray& tzid)
{
    const QByteArray zone = tzid.isEmpty() ? QByteArray() : ";TZID=" + tzid;
    return "BEGIN:VEVENT\r\nUID:" + QByteArray(c.name) + "\r\nSUMMARY:" + c.name + "\r\nDTSTART" + zone + ":" +
           c.start + "\r\nDTEND" + zone + ":" + c.end + "\r\n" +
           (c.rule ? "RRULE:" + QByteArray(c.rule) + "\r\n" : "") + "END:VEVENT\r\n";
}

inline QDateTime startOf(const EventCase& c)
{
    return QDateTime::fromString(QString::fromLatin1(c.startUtc), Qt::ISODate);
}

} // namespace daylightsaving

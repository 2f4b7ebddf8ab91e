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

// An occurrence of a series given a start and end of its own by a component with a RECURRENCE-ID, as a
// calendar app changes one occurrence. One written back as the store's expansion handed it keeps the rule.
struct Moved
{
    const char* from = nullptr; // the RECURRENCE-ID, in Berlin, or in UTC when it ends in Z
    const char* start = nullptr;
    const char* end = nullptr;
    bool keepsRule = false;
};

struct EventCase
{
    const char* name;
    const char* start; // DTSTART and DTEND, in Berlin
    const char* end;
    const char* rule; // an RRULE, or none
    // The occurrence looked at: on the day of the change, or the first after a series crossed it; the moved
    // one, when there is one.
    const char* startUtc;
    const char* endUtc;
    Moved moved = {};
};

// A start the clock skips shows as the clock reaches it an hour later; an end that exists is where the event
// ends, and one that would not come after the start stays as far from it as written. A time that comes
// twice is its first pass. Every occurrence of a series lasts as long as the first, and those after a change
// start at the time written again; a moved one keeps its own start and end, and shows once.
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
    {"DailyMovedLater",
     "20270325T100000",
     "20270325T110000",
     "FREQ=DAILY;COUNT=7",
     "2027-03-29T12:30:00Z",
     "2027-03-29T13:30:00Z",
     {"20270329T100000", "20270329T143000", "20270329T153000", true}},
    {"DailyMovedEarlier",
     "20270325T100000",
     "20270325T110000",
     "FREQ=DAILY;COUNT=7",
     "2027-03-29T06:00:00Z",
     "2027-03-29T07:00:00Z",
     {"20270329T100000", "20270329T080000", "20270329T090000", true}},
    {"DailyMadeShorter",
     "20270325T100000",
     "20270325T110000",
     "FREQ=DAILY;COUNT=7",
     "2027-03-29T08:00:00Z",
     "2027-03-29T08:45:00Z",
     {"20270329T100000", "20270329T100000", "20270329T104500", true}},
    {"DailyMovedNamedInUtc",
     "20270325T100000",
     "20270325T110000",
     "FREQ=DAILY;COUNT=7",
     "2027-03-29T12:30:00Z",
     "2027-03-29T13:30:00Z",
     {"20270329T080000Z", "20270329T143000", "20270329T153000", true}},
    {"DailyMovedTheDayAfterTheSkippedHour",
     "20270327T023000",
     "20270327T040000",
     "FREQ=DAILY",
     "2027-03-29T13:00:00Z",
     "2027-03-29T14:00:00Z",
     {"20270329T023000", "20270329T150000", "20270329T160000", true}},
    {"DailyMovedWithoutItsRuleTheDayAfterTheSkippedHour",
     "20270327T023000",
     "20270327T040000",
     "FREQ=DAILY",
     "2027-03-29T13:00:00Z",
     "2027-03-29T14:00:00Z",
     {"20270329T023000", "20270329T150000", "20270329T160000", false}},
};

inline void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

// The case's event, and its moved occurrence, in the zone `tzid` names (none: floating time).
inline QByteArray event(const EventCase& c, const QByteArray& tzid)
{
    const QByteArray zone = tzid.isEmpty() ? QByteArray() : ";TZID=" + tzid;
    const auto vevent = [&](const QByteArray& from, const char* start, const char* end, bool ruled) {
        return "BEGIN:VEVENT\r\nUID:" + QByteArray(c.name) + "\r\nSUMMARY:" + c.name + "\r\n" + from + "DTSTART" +
               zone + ":" + start + "\r\nDTEND" + zone + ":" + end + "\r\n" +
               (ruled && c.rule ? "RRULE:" + QByteArray(c.rule) + "\r\n" : "") + "END:VEVENT\r\n";
    };
    QByteArray out = vevent({}, c.start, c.end, true);
    if (c.moved.from) {
        const QByteArray from = c.moved.from;
        out += vevent("RECURRENCE-ID" + (from.endsWith('Z') ? QByteArray() : zone) + ":" + from + "\r\n", c.moved.start,
                      c.moved.end, c.moved.keepsRule);
    }
    return out;
}

inline QDateTime startOf(const EventCase& c)
{
    return QDateTime::fromString(QString::fromLatin1(c.startUtc), Qt::ISODate);
}

} // namespace daylightsaving

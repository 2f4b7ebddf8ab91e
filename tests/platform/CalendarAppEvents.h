#pragma once

#include "core/models/CalendarEventItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <ostream>
#include <string>
#include <utility>

// Series a calendar app changed one occurrence of, as the calendar store keeps them, read by the file reader
// and the calendar store alike. A moved occurrence is the one the store's expansion handed over, with dates of
// its own, written back as a component with a RECURRENCE-ID that keeps the series' rule (the series gets no
// EXDATE); a deleted one is an EXDATE on the series, named in its wall time without a zone.
namespace editedseries {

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
    const char* start; // the series' DTSTART and DTEND, as written after the property's name
    const char* end;
    const char* rule;
    Moved moved;
    const char* deleted; // the RECURRENCE-ID of an occurrence deleted, or none
    const char* now;     // the reader's clock, in UTC
    // Every occurrence, "start/end" each: dates for all-day ones (the end the day after the last), instants
    // in UTC for timed ones.
    const char* occurrences;
};

// Read in zones other than the series'.
inline const char* const kMachineZones[] = {"America/New_York", "Asia/Kolkata"};

// The periods read: a day and a week ahead of the clock.
inline const int kPeriodHours[] = {24, 7 * 24};

inline const Case kCases[] = {
    // Every other day; the 13th moved to the 14th, within the day read.
    {"AllDayMovedLater",
     ";VALUE=DATE:20270111",
     ";VALUE=DATE:20270112",
     "FREQ=DAILY;INTERVAL=2;COUNT=5",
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
     {";VALUE=DATE:20270119", ";VALUE=DATE:20270112", ";VALUE=DATE:20270113"},
     nullptr,
     "2027-01-12T12:00:00Z",
     "2027-01-11/2027-01-12 2027-01-12/2027-01-13 2027-01-13/2027-01-14 2027-01-15/2027-01-16 "
     "2027-01-17/2027-01-18"},
};

inline void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

namespace detail {

inline QByteArray vevent(const Case& c, const QByteArray& from, const char* start, const char* end,
                         const QByteArray& extra)
{
    return "BEGIN:VEVENT\r\nUID:" + QByteArray(c.name) + "\r\nSUMMARY:" + c.name + "\r\n" + from + "DTSTART" + start +
           "\r\nDTEND" + end + "\r\nRRULE:" + c.rule + "\r\n" + extra + "END:VEVENT\r\n";
}

} // namespace detail

// The series as first written.
inline QByteArray series(const Case& c)
{
    return detail::vevent(c, {}, c.start, c.end, {});
}

// The moved occurrence as the store's expansion handed it over, changed: it keeps the series' rule.
inline QByteArray moved(const Case& c)
{
    return detail::vevent(c, "RECURRENCE-ID" + QByteArray(c.moved.from) + "\r\n", c.moved.start, c.moved.end,
                          "SEQUENCE:1\r\n");
}

// The case as a calendar file holds it after the changes: the series, with an EXDATE for the deleted
// occurrence, and the moved one.
inline QByteArray events(const Case& c)
{
    const QByteArray deleted = c.deleted ? "EXDATE:" + QByteArray(c.deleted) + "\r\n" : QByteArray();
    return detail::vevent(c, {}, c.start, c.end, deleted) + moved(c);
}

inline QDateTime nowOf(const Case& c)
{
    return QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODate);
}

// What a reader lists for a period: from half an hour before the clock (as the providers look back) to
// `hours` after it.
inline std::pair<QDateTime, QDateTime> window(const Case& c, int hours)
{
    return {nowOf(c).addSecs(-1800), nowOf(c).addSecs(qint64(hours) * 3600)};
}

// An occurrence as listed here: its start and end in UTC.
inline QString listed(const QDateTime& start, const QDateTime& end)
{
    return start.toUTC().toString(Qt::ISODate) + " - " + end.toUTC().toString(Qt::ISODate);
}

// The case's occurrences that overlap the period, in the machine's zone (all-day ones run from local
// midnight to local midnight), sorted, one a line.
inline std::string expected(const Case& c, int hours)
{
    const auto [from, to] = window(c, hours);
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

} // namespace editedseries

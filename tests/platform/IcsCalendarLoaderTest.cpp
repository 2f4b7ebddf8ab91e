/*
 * Tests IcsCalendarLoader, which reads iCalendar text into CalendarEventItem and ReminderTaskItem
 * lists limited to a window of UTC instants. Small helpers build the input: calendar() wraps
 * component text in a VCALENDAR with CRLF line ends, utc() and local() make the expected instants,
 * and events() reads with a fresh loader and a path. Single tests cover zones, all-day dates,
 * unescaping, title and colour fallbacks, the window, identity, runaway rules, broken text, tasks
 * and cancellation; table-driven suites then cover recurrence rules, line folding, daylight-saving
 * gaps and repeats, and events in the manner of calendar apps. Time limits use CPU time so a busy
 * machine does not fail them.
 */
#include "platform/DaylightSavingEvents.h"
#include "platform/CalendarAppEvents.h"
#include "platform/calendar/IcsCalendarLoader.h"
#include "support/CpuTime.h"
#include "support/NamedCases.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// A wall-clock time in the process's local zone, converted to UTC, so expectations for floating
// and all-day events follow whatever zone the test runs in.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime).toUTC();
}

// CPU time used by this thread alone, from CLOCK_THREAD_CPUTIME_ID, summed from the timespec's
// seconds and nanoseconds.
std::chrono::nanoseconds threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

QByteArray calendar(const QByteArray& body, const QByteArray& head = {})
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\n" + head + body + "END:VCALENDAR\r\n";
    // Fixtures are written with bare \n; replacing each with \r\n turns any \r\n already present
    // into \r\r\n, which the second replace folds back, so mixed input ends up with CRLF only.
    return text.replace("\n", "\r\n").replace("\r\r\n", "\r\n");
}

const QByteArray kBerlin = daylightsaving::kBerlinZone;

QList<CalendarEventItem> events(const QByteArray& ics, IcsWindow window, const QString& path = "/cal/work.ics")
{
    // A new loader per call, so nothing carries over between reads; the default path's file is
    // named work, which the fallback test expects as the calendar title when the file names none.
    IcsCalendarLoader loader(window);
    return loader.events(ics, path);
}

QStringList ids(const QList<CalendarEventItem>& items)
{
    QStringList out;
    for (const auto& e : items)
        out.append(e.id);
    return out;
}

TEST(IcsCalendarLoader, WeeklySeriesWithExdateAndMovedOccurrence)
{
    const QByteArray ics = calendar(R"(BEGIN:VEVENT
UID:standup
SUMMARY:Standup
DTSTART;TZID=Europe/Berlin:20260105T100000
DTEND;TZID=Europe/Berlin:20260105T101500
RRULE:FREQ=WEEKLY;BYDAY=MO
EXDATE;TZID=Europe/Berlin:20260309T100000,20260330T100000
END:VEVENT
BEGIN:VEVENT
UID:standup
RECURRENCE-ID;TZID=Europe/Berlin:20260316T100000
SUMMARY:Standup (moved)
DTSTART;TZID=Europe/Berlin:20260317T110000
DTEND;TZID=Europe/Berlin:20260317T111500
END:VEVENT
)",
                                    kBerlin);
    // The weekly Monday series gives 2, 9, 16, 23 and 30 March; the EXDATE drops the 9th and 30th,
    // and the RECURRENCE-ID replaces the 16th with 11:00 on the 17th, leaving three.
    const auto found = events(ics, {utc(2026, 3, 1), utc(2026, 3, 31)});
    ASSERT_EQ(found.size(), 3);
    // CET is UTC+1 until the last Sunday of March; both dates of the EXDATE are left out.
    EXPECT_EQ(found[0].startDate, utc(2026, 3, 2, 9));
    EXPECT_EQ(found[0].endDate, utc(2026, 3, 2, 9, 15));
    EXPECT_EQ(found[0].title, "Standup");
    EXPECT_EQ(found[1].startDate, utc(2026, 3, 23, 9));
    // The moved occurrence comes after the series' own ones, so the list is not in start order.
    EXPECT_EQ(found[2].startDate, utc(2026, 3, 17, 10));
    EXPECT_EQ(found[2].title, "Standup (moved)");
    // Every occurrence shares the UID; the start in UTC tells them apart.
    EXPECT_EQ(ids(found),
              (QStringList{"standup@20260302T090000Z", "standup@20260323T090000Z", "standup@20260317T100000Z"}));
}

// The same wall-clock time on both sides of the spring change, whether the zone comes from the system's
// zone database (with or without a definition in the file) or only from the file.
TEST(IcsCalendarLoader, DailyEventKeepsItsLocalTimeAcrossDaylightSaving)
{
    // The same rules under a name no zone database knows, so only the file's definition can
    // resolve it; the loop then rewrites the event's TZID to that name.
    const QByteArray ownZone = QByteArray(kBerlin).replace("Europe/Berlin", "Office Time");
    // Three sources of the zone: the file defines Europe/Berlin, the file defines nothing, and the
    // file defines only its own name.
    for (const QByteArray& zones : {kBerlin, QByteArray(), ownZone}) {
        QByteArray ics = calendar(R"(BEGIN:VEVENT
UID:daily
SUMMARY:Focus
DTSTART;TZID=Europe/Berlin:20260101T090000
DURATION:PT1H
RRULE:FREQ=DAILY
END:VEVENT
)",
                                  zones);
        if (zones == ownZone)
            ics.replace("TZID=Europe/Berlin", "TZID=Office Time");
        // The window from 28 March 00:00 to 30 March 12:00 UTC holds three 09:00 Berlin starts:
        // 08:00 UTC before the change on 29 March 2026, 07:00 UTC from that day on.
        const auto found = events(ics, {utc(2026, 3, 28), utc(2026, 3, 30, 12)});
        ASSERT_EQ(found.size(), 3) << zones.left(40).toStdString();
        EXPECT_EQ(found[0].startDate, utc(2026, 3, 28, 8));
        EXPECT_EQ(found[1].startDate, utc(2026, 3, 29, 7));
        EXPECT_EQ(found[2].startDate, utc(2026, 3, 30, 7));
        EXPECT_EQ(found[2].endDate, utc(2026, 3, 30, 8));
    }
}

// As mail programs on another system write them: a Windows zone name, and a display name defined only in
// the file (with rules from 1601).
TEST(IcsCalendarLoader, ZonesNamedTheWindowsWay)
{
    QByteArray zones;
    // Both definitions carry the same rules from 1601: +0100 in standard time and +0200 after the
    // last Sunday of March until the last Sunday of October.
    for (const char* name : {"W. Europe Standard Time", "(UTC+01:00) Amsterdam, Berlin, Bern, Rome"})
        zones += QByteArray("BEGIN:VTIMEZONE\nTZID:") + name +
                 "\nBEGIN:STANDARD\nDTSTART:16010101T030000\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\n"
                 "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\nEND:STANDARD\nBEGIN:DAYLIGHT\n"
                 "DTSTART:16010101T020000\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\n"
                 "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\nEND:DAYLIGHT\nEND:VTIMEZONE\n";
    const QByteArray ics = calendar(R"(BEGIN:VEVENT
UID:a
DTSTART;TZID="W. Europe Standard Time":20260302T100000
DTEND;TZID="W. Europe Standard Time":20260302T110000
END:VEVENT
BEGIN:VEVENT
UID:b
DTSTART;TZID="(UTC+01:00) Amsterdam, Berlin, Bern, Rome":20260402T100000
END:VEVENT
)",
                                    zones);
    // 10:00 on 2 March is standard time, so 09:00 UTC; 10:00 on 2 April is after the March change,
    // so 08:00 UTC.
    const auto found = events(ics, {utc(2026, 3, 1), utc(2026, 4, 3)});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].startDate, utc(2026, 3, 2, 9));
    EXPECT_EQ(found[0].endDate, utc(2026, 3, 2, 10));
    EXPECT_EQ(found[1].startDate, utc(2026, 4, 2, 8));
}

TEST(IcsCalendarLoader, UnknownZoneIsFloatingLocalTime)
{
    const QByteArray ics = calendar(R"(BEGIN:VEVENT
UID:x
SUMMARY:Somewhere
DTSTART;TZID=Mars/Olympus_Mons:20260302T140000
DTEND;TZID=Mars/Olympus_Mons:20260302T150000
END:VEVENT
BEGIN:VEVENT
UID:y
SUMMARY:Floating
DTSTART:20260302T160000
END:VEVENT
)");
    // A TZID that neither the file defines nor a database knows is read as the machine's local
    // time, as is a DTSTART with no TZID at all, hence the local() expectations.
    const auto found = events(ics, {utc(2026, 3, 1), utc(2026, 3, 4)});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].startDate, local(2026, 3, 2, 14));
    EXPECT_EQ(found[0].endDate, local(2026, 3, 2, 15));
    // No end and no duration: it ends as it starts.
    EXPECT_EQ(found[1].startDate, local(2026, 3, 2, 16));
    EXPECT_EQ(found[1].endDate, found[1].startDate);
}

TEST(IcsCalendarLoader, AllDayEventsRunFromLocalMidnight)
{
    const QByteArray ics = calendar(R"(BEGIN:VEVENT
UID:holiday
SUMMARY:Holiday
DTSTART;VALUE=DATE:20260302
END:VEVENT
BEGIN:VEVENT
UID:trip
SUMMARY:Trip
DTSTART;VALUE=DATE:20260301
DTEND;VALUE=DATE:20260304
END:VEVENT
BEGIN:VEVENT
UID:birthday
SUMMARY:Birthday
DTSTART;VALUE=DATE:20000302
RRULE:FREQ=YEARLY
END:VEVENT
)");
    // The window from 2 March 09:00 to 3 March 09:00 UTC overlaps the single holiday, the
    // three-day trip and the 2026 occurrence of the yearly birthday.
    const auto found = events(ics, {utc(2026, 3, 2, 9), utc(2026, 3, 3, 9)});
    ASSERT_EQ(found.size(), 3);
    for (const auto& e : found)
        EXPECT_TRUE(e.isAllDay) << e.title.toStdString();
    EXPECT_EQ(found[0].startDate, local(2026, 3, 2));
    // A DATE start without an end lasts one day, to the next local midnight.
    EXPECT_EQ(found[0].endDate, local(2026, 3, 3));
    EXPECT_EQ(found[1].startDate, local(2026, 3, 1));
    // The DTEND of a date range is not part of it: the trip ends as the 4th begins.
    EXPECT_EQ(found[1].endDate, local(2026, 3, 4));
    EXPECT_EQ(found[2].startDate, local(2026, 3, 2));
    // The occurrence's id uses its local midnight in UTC, so it depends on the machine's zone.
    EXPECT_EQ(found[2].id, "birthday@" + local(2026, 3, 2).toString("yyyyMMdd'T'HHmmss'Z'"));
}

TEST(IcsCalendarLoader, FieldsAreUnescapedAndMapped)
{
    const QByteArray ics = calendar(R"(BEGIN:VEVENT
UID:review
SUMMARY:Plan\, review\; ship
LOCATION:Room 1\nFloor 2
DESCRIPTION:Agenda:\nJoin https://zoom.us/j/555?pwd=x\, thanks
DTSTART:20260302T100000Z
DTEND:20260302T110000Z
END:VEVENT
BEGIN:VEVENT
UID:direct
DTSTART:20260302T120000Z
DURATION:PT30M
URL:https://meet.google.com/abc-defg-hij
END:VEVENT
)",
                                    "X-WR-CALNAME:Team\\, Ops\r\nCOLOR:#a1b2c3\r\n");
    const auto found = events(ics, {utc(2026, 3, 2), utc(2026, 3, 3)});
    ASSERT_EQ(found.size(), 2);
    const CalendarEventItem& e = found[0];
    // The escapes \, and \; are undone in the title, and \n in the location becomes a real line
    // break.
    EXPECT_EQ(e.title, "Plan, review; ship");
    EXPECT_EQ(e.location, QString("Room 1\nFloor 2"));
    EXPECT_EQ(e.notes, QString("Agenda:\nJoin https://zoom.us/j/555?pwd=x, thanks"));
    // The link found in the notes keeps the comma that follows it in the unescaped text.
    EXPECT_EQ(e.meetingURL, QUrl("https://zoom.us/j/555?pwd=x,"));
    EXPECT_EQ(e.calendarTitle, "Team, Ops");
    // The colour is given back upper-cased.
    EXPECT_EQ(e.calendarColorHex, "#A1B2C3");
    EXPECT_FALSE(e.isAllDay);
    // With no SUMMARY the placeholder title is used; a PT30M DURATION from 12:00 ends at 12:30,
    // and the URL property gives the meeting link.
    EXPECT_EQ(found[1].title, "Untitled Event");
    EXPECT_EQ(found[1].endDate, utc(2026, 3, 2, 12, 30));
    EXPECT_EQ(found[1].meetingURL, QUrl("https://meet.google.com/abc-defg-hij"));
    // No LOCATION leaves the optional empty rather than holding an empty string.
    EXPECT_FALSE(found[1].location.has_value());
}

TEST(IcsCalendarLoader, CalendarTitleAndColourFallBack)
{
    const QByteArray body = "BEGIN:VEVENT\nUID:a\nDTSTART:20260302T100000Z\nEND:VEVENT\n";
    struct Case
    {
        QByteArray head;
        QString title;
        QString colour;
    };
    // X-WR-CALNAME wins over NAME; a colour name is turned into its hex value, and an unknown name
    // or no COLOR gives the default; with no name at all the title is the file name from the
    // default path.
    const Case cases[] = {
        {"NAME:Named\r\nCOLOR:turquoise\r\n", "Named", "#40E0D0"},
        {"X-WR-CALNAME:Wr\r\nNAME:Named\r\nCOLOR:bogus\r\n", "Wr", "#4ECDC4"},
        {"", "work", "#4ECDC4"},
    };
    for (const Case& c : cases) {
        const auto found = events(calendar(body, c.head), {utc(2026, 3, 2), utc(2026, 3, 3)});
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].calendarTitle, c.title);
        EXPECT_EQ(found[0].calendarColorHex, c.colour);
    }
}

TEST(IcsCalendarLoader, WindowKeepsOverlappingEventsAndDropsCancelledOnes)
{
    const QByteArray ics = calendar(R"(BEGIN:VEVENT
UID:running
DTSTART:20260302T070000Z
DTEND:20260302T100000Z
END:VEVENT
BEGIN:VEVENT
UID:over
DTSTART:20260302T070000Z
DTEND:20260302T082900Z
END:VEVENT
BEGIN:VEVENT
UID:cancelled
STATUS:CANCELLED
DTSTART:20260302T100000Z
END:VEVENT
BEGIN:VEVENT
UID:series
DTSTART:20260301T120000Z
RRULE:FREQ=DAILY;COUNT=5
END:VEVENT
BEGIN:VEVENT
UID:series
RECURRENCE-ID:20260302T120000Z
STATUS:CANCELLED
DTSTART:20260302T120000Z
END:VEVENT
BEGIN:VEVENT
UID:later
DTSTART:20260303T100000Z
END:VEVENT
)");
    // The window begins 08:30 on the 2nd: running (07:00 to 10:00) overlaps it, over ends at 08:29
    // before it, the cancelled event and the series' cancelled occurrence on the 2nd are dropped,
    // and the series' other days and later fall outside it.
    const auto found = events(ics, {utc(2026, 3, 2, 8, 30), utc(2026, 3, 3, 9)});
    EXPECT_EQ(ids(found), QStringList{"running@20260302T070000Z"});
}

TEST(IcsCalendarLoader, EventsWithoutUidGetAStableIdentity)
{
    const QByteArray ics = calendar("BEGIN:VEVENT\nSUMMARY:A\nDTSTART:20260302T100000Z\nEND:VEVENT\n"
                                    "BEGIN:VEVENT\nSUMMARY:B\nDTSTART:20260302T100000Z\nEND:VEVENT\n");
    const IcsWindow window{utc(2026, 3, 2), utc(2026, 3, 3)};
    const auto first = events(ics, window);
    // A second read of the same text must give the same ids.
    const auto second = events(ics, window);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(ids(first), ids(second));
    // Two UID-less events with the same start still get different ids.
    EXPECT_NE(first[0].id, first[1].id);
    // The same event read under another path gets another id, so the path is part of a UID-less
    // identity.
    EXPECT_NE(events(ics, window, "/cal/other.ics")[0].id, first[0].id);
}

TEST(IcsCalendarLoader, RunawayRulesAreSkippedQuicklyAndTheRestStays)
{
    // Besides the runaway rules, the zone named Bad has a SECONDLY rule in its own definition; its
    // event still comes out at 10:00 read with +0100, which is 09:00 UTC.
    const QByteArray ics = calendar(R"(BEGIN:VEVENT
UID:seconds
DTSTART:19700101T000000Z
RRULE:FREQ=SECONDLY;COUNT=2000000000
END:VEVENT
BEGIN:VEVENT
UID:never
DTSTART:19700101T000000Z
RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30
END:VEVENT
BEGIN:VEVENT
UID:counted
DTSTART:19700101T000000Z
RRULE:FREQ=DAILY;COUNT=90000
END:VEVENT
BEGIN:VEVENT
UID:zone
DTSTART;TZID=Bad:20260302T100000
END:VEVENT
BEGIN:VEVENT
UID:ok
DTSTART:20260302T100000Z
RRULE:FREQ=WEEKLY
END:VEVENT
)",
                                    "BEGIN:VTIMEZONE\nTZID:Bad\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                                    "TZOFFSETFROM:+0000\nTZOFFSETTO:+0100\nRRULE:FREQ=SECONDLY\nEND:STANDARD\n"
                                    "END:VTIMEZONE\n");
    // CPU time, not wall time, bounds the whole read, so other processes on the machine do not
    // count.
    const CpuTimer work;
    IcsLimits limits;
    limits.maxStepsPerComponent = 10'000;
    IcsCalendarLoader loader({utc(2026, 3, 2), utc(2026, 3, 3)}, limits);
    const auto found = loader.events(ics, "/cal/x.ics");
    EXPECT_LT(work.elapsedMs(), 2000);
    // The daily count from 1970 needs more steps than one component may take.
    EXPECT_EQ(ids(found), (QStringList{"zone@20260302T090000Z", "ok@20260302T100000Z"}));
}

// Days a rule's period never has: libical would look for them through centuries in one step. Only their
// starts are kept, at once, while rare days that do come still repeat.
TEST(IcsCalendarLoader, RulesNamingDaysThatNeverComeKeepOnlyTheirStart)
{
    // Days these periods never have: a 41st Sunday of March, a sixth Sunday or sixth-last Friday
    // in a month, 30 February, 31 April or June, and a sixth Monday in a month or in February.
    const QList<QByteArray> never = {"FREQ=YEARLY;BYMONTH=3;BYDAY=41SU",
                                     "FREQ=MONTHLY;BYDAY=6SU",
                                     "FREQ=MONTHLY;BYDAY=-6FR",
                                     "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30",
                                     "FREQ=MONTHLY;BYMONTH=4,6;BYMONTHDAY=31",
                                     "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6",
                                     "FREQ=YEARLY;BYMONTH=2;BYDAY=MO;BYSETPOS=-6"};
    QByteArray body;
    // Fifty events cycle through the seven rules, eight for the first and seven for each other
    // one.
    for (int i = 0; i < 50; ++i)
        body += "BEGIN:VEVENT\nUID:never" + QByteArray::number(i) +
                "\nDTSTART:20260302T100000Z\nRRULE:" + never[i % never.size()] + "\nEND:VEVENT\n";
    const QByteArray ics = calendar(body);
    // Time this thread spent reading, the quickest of three reads: what other processes do on a busy
    // machine does not count.
    std::chrono::nanoseconds quickest = std::chrono::nanoseconds::max();
    for (int run = 0; run < 3; ++run) {
        const auto before = threadTime();
        // A window of almost four years, yet each event must show only its DTSTART at 10:00 on 2
        // March 2026.
        const auto found = events(ics, {utc(2026, 3, 1), utc(2029, 12, 31)});
        quickest = std::min(quickest, threadTime() - before);
        ASSERT_EQ(found.size(), 50);
        for (const auto& e : found)
            EXPECT_EQ(e.startDate, utc(2026, 3, 2, 10)) << e.id.toStdString();
    }
    // 50 ms on the quickest of the three runs for all fifty events.
    EXPECT_LT(quickest, std::chrono::milliseconds(50));

    const QByteArray rare = calendar(R"(BEGIN:VEVENT
UID:leap
DTSTART:20240229T100000Z
RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29
END:VEVENT
BEGIN:VEVENT
UID:fifth
DTSTART:20260130T100000Z
RRULE:FREQ=MONTHLY;BYDAY=5FR
END:VEVENT
BEGIN:VEVENT
UID:ninth
DTSTART:20260302T100000Z
RRULE:FREQ=MONTHLY;BYDAY=MO,TU;BYSETPOS=9
END:VEVENT
)");
    // February 2028 has a 29th (leap year), March 2028 has a fifth Friday on the 31st, and in
    // February 2028 the Mondays and Tuesdays run 1, 7, 8, 14, 15, 21, 22, 28, 29, so the ninth is
    // the 29th.
    EXPECT_EQ(ids(events(rare, {utc(2028, 2, 1), utc(2028, 3, 31, 23)})),
              (QStringList{"leap@20280229T100000Z", "fifth@20280331T100000Z", "ninth@20280229T100000Z"}));
}

TEST(IcsCalendarLoader, BrokenTextContributesNothing)
{
    // Plain text, a calendar cut off inside an event, an event with an unreadable start and no
    // VCALENDAR around it, and bytes with NULs each give an empty list.
    for (const QByteArray& text :
         {QByteArray("not a calendar"), QByteArray("BEGIN:VCALENDAR\nBEGIN:VEVENT\n"),
          QByteArray("BEGIN:VEVENT\r\nDTSTART:garbage\r\nEND:VEVENT\r\n"), QByteArray("\0\0\0VEVENT", 9)})
        EXPECT_TRUE(events(text, {utc(2026, 3, 2), utc(2026, 3, 3)}).isEmpty());
}

TEST(IcsCalendarLoader, OpenTasksDueInTheWindow)
{
    const QByteArray ics = calendar(R"(BEGIN:VTODO
UID:call
SUMMARY:Call Ana
DUE:20260302T093000Z
PRIORITY:1
END:VTODO
BEGIN:VTODO
UID:done
SUMMARY:Done
STATUS:COMPLETED
DUE:20260302T093000Z
END:VTODO
BEGIN:VTODO
UID:done2
COMPLETED:20260301T100000Z
DUE:20260302T093000Z
END:VTODO
BEGIN:VTODO
UID:dropped
STATUS:CANCELLED
DUE:20260302T093000Z
END:VTODO
BEGIN:VTODO
UID:someday
SUMMARY:No due date
END:VTODO
BEGIN:VTODO
UID:late
DUE:20260304T093000Z
END:VTODO
BEGIN:VTODO
UID:pills
SUMMARY:Pills
DTSTART:20260101T080000Z
DUE:20260101T081500Z
RRULE:FREQ=DAILY
END:VTODO
BEGIN:VTODO
UID:dated
DUE;VALUE=DATE:20260303
END:VTODO
)",
                                    "X-WR-CALNAME:Errands\r\n");
    // To 13:00 UTC on the 3rd: the date-due task falls at local midnight, as late as 12:00 UTC (UTC-12).
    IcsCalendarLoader loader({utc(2026, 3, 2, 8), utc(2026, 3, 3, 13)});
    // From 08:00 on the 2nd to 13:00 on the 3rd: call is due in it; done, done2 (COMPLETED time
    // only) and dropped are closed; someday has no due date; late is due on the 4th; pills repeats
    // daily, due at 08:15 on the 2nd and the 3rd; dated is due at local midnight on the 3rd.
    const auto found = loader.reminders(ics, "/cal/tasks.ics");
    QStringList got;
    for (const auto& r : found)
        got.append(r.id);
    EXPECT_EQ(got, (QStringList{"call@20260302T093000Z", "pills@20260302T081500Z", "pills@20260303T081500Z",
                                "dated@" + local(2026, 3, 3).toString("yyyyMMdd'T'HHmmss'Z'")}));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found[0].title, "Call Ana");
    EXPECT_EQ(found[0].priority, 1);
    EXPECT_EQ(found[0].listTitle, "Errands");
    EXPECT_FALSE(found[0].isCompleted);
    EXPECT_EQ(found[0].dueDate, utc(2026, 3, 2, 9, 30));
    // The last one, dated, has no SUMMARY, so it gets the task placeholder title.
    EXPECT_EQ(found.last().title, "Untitled Task");
}

} // namespace

// One recurrence case: a UTC DTSTART, an RRULE, a window, and the starts expected in it in order.
// For example, EveryFifthHourOnMondays starts 04:00 on 5 January; 2 March 00:00 is 1340 hours
// later, 268 steps of five, so that Monday gives 00, 05, 10, 15 and 20. EveryThirdDaySinceJanuary:
// 2 March is 60 days after 1 January, a multiple of three, so the 2nd and the 5th.
struct RuleCase
{
    const char* name;
    QByteArray start;
    QByteArray rule;
    IcsWindow window;
    QList<QDateTime> expected;
};

// Rules with limits at an hourly or daily frequency, each expanded as RFC 5545 reads them.
const RuleCase kRuleCases[] = {
    {"HourlyOnWorkingHoursOfWeekdays",
     "20260227T090000Z",
     "FREQ=HOURLY;BYHOUR=9,10,11,12,13,14,15,16,17;BYDAY=MO,TU,WE,TH,FR",
     {utc(2026, 2, 28), utc(2026, 3, 2, 23, 59)},
     {utc(2026, 3, 2, 9), utc(2026, 3, 2, 10), utc(2026, 3, 2, 11), utc(2026, 3, 2, 12), utc(2026, 3, 2, 13),
      utc(2026, 3, 2, 14), utc(2026, 3, 2, 15), utc(2026, 3, 2, 16), utc(2026, 3, 2, 17)}},
    {"DailyOnTwoDaysOfTheMonth",
     "20260102T100000Z",
     "FREQ=DAILY;BYMONTHDAY=2,16",
     {utc(2026, 3, 1), utc(2026, 3, 31)},
     {utc(2026, 3, 2, 10), utc(2026, 3, 16, 10)}},
    {"DailyLastOfEachDaysHours",
     "20260101T090000Z",
     "FREQ=DAILY;BYHOUR=9,17;BYSETPOS=-1",
     {utc(2026, 3, 2), utc(2026, 3, 3, 23)},
     {utc(2026, 3, 2, 17), utc(2026, 3, 3, 17)}},
    {"DailyFirstOfEachDayCountedAfterThePick",
     "20260301T090000Z",
     "FREQ=DAILY;BYHOUR=9,17;BYSETPOS=1;COUNT=3",
     {utc(2026, 3, 1), utc(2026, 3, 10)},
     {utc(2026, 3, 1, 9), utc(2026, 3, 2, 9), utc(2026, 3, 3, 9)}},
    {"DailyOnADayOfTheYear",
     "20260101T100000Z",
     "FREQ=DAILY;BYYEARDAY=61,-1",
     {utc(2026, 2, 20), utc(2026, 3, 10)},
     {utc(2026, 3, 2, 10)}},
    {"DailyInOneWeekOfTheYear",
     "20260101T100000Z",
     "FREQ=DAILY;BYWEEKNO=10;BYDAY=MO,FR",
     {utc(2026, 2, 20), utc(2026, 3, 20)},
     {utc(2026, 3, 2, 10), utc(2026, 3, 6, 10)}},
    // Window far from the start: the interval keeps counting from the start.
    {"EveryThirdDaySinceJanuary",
     "20260101T100000Z",
     "FREQ=DAILY;INTERVAL=3",
     {utc(2026, 3, 1), utc(2026, 3, 6)},
     {utc(2026, 3, 2, 10), utc(2026, 3, 5, 10)}},
    {"EveryFifthHourOnMondays",
     "20260105T040000Z",
     "FREQ=HOURLY;INTERVAL=5;BYDAY=MO",
     {utc(2026, 3, 2), utc(2026, 3, 2, 23, 59)},
     {utc(2026, 3, 2, 0), utc(2026, 3, 2, 5), utc(2026, 3, 2, 10), utc(2026, 3, 2, 15), utc(2026, 3, 2, 20)}},
    // Repeats more often than hourly: only the start.
    {"EveryFortyFiveMinutesKeepsItsStart",
     "20260302T100000Z",
     "FREQ=MINUTELY;INTERVAL=45",
     {utc(2026, 3, 2), utc(2026, 3, 3)},
     {utc(2026, 3, 2, 10)}},
    // Never matches: only the start, and at once.
    {"HourlyLimitThatNeverMatches",
     "20260302T100000Z",
     "FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30;COUNT=5",
     {utc(2026, 3, 1), utc(2026, 3, 31)},
     {utc(2026, 3, 2, 10)}},
};

class IcsRuleCases : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(IcsRuleCases, ExpandWithinTheWindow)
{
    const RuleCase& c = GetParam();
    // Each occurrence lasts 30 minutes, so one starting just before a window that opens at
    // midnight would not reach into it.
    const QByteArray ics = calendar("BEGIN:VEVENT\nUID:r\nSUMMARY:R\nDTSTART:" + c.start +
                                    "\nDURATION:PT30M\nRRULE:" + c.rule + "\nEND:VEVENT\n");
    const CpuTimer work;
    QList<QDateTime> starts;
    for (const CalendarEventItem& e : events(ics, c.window))
        starts.append(e.startDate);
    // Each rule must expand within a second of CPU time as CpuTimer measures it.
    EXPECT_LT(work.elapsedMs(), 1000);
    EXPECT_EQ(starts, c.expected);
}

// Each instance is named by its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, IcsRuleCases, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IcsCalendarLoader, WholeComponentsOfAFileCutShortOrWithBlankLinesAreKept)
{
    // The description's continuation comes after two blank lines and begins with two spaces: one
    // space is the fold marker and the other stays, giving "line one continued".
    const QByteArray first = "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:A\r\nDESCRIPTION:line one\r\n\r\n\r\n  continued\r\n"
                             "DTSTART:20260302T100000Z\r\nEND:VEVENT\r\n";
    const QByteArray second = "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:B\r\nDTSTART:20260302T110000Z\r\nEND:VEVENT\r\n";
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const IcsWindow window{utc(2026, 3, 2), utc(2026, 3, 3)};
    const auto titles = [&](const QByteArray& text) {
        QStringList out;
        for (const CalendarEventItem& e : events(text, window))
            out.append(e.title);
        return out;
    };
    // Without its last line.
    EXPECT_EQ(titles(head + first + second), (QStringList{"A", "B"}));
    // Cut inside the last event: that one is not whole.
    EXPECT_EQ(titles(head + first + second.left(40)), QStringList{"A"});
    // Blank lines inside a folded value: the value goes on after them.
    const auto found = events(head + first + second + "END:VCALENDAR\r\n", window);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].notes, QStringLiteral("line one continued"));
}

struct FoldCase
{
    const char* name;
    const char* lines; // SUMMARY and DESCRIPTION, folded
    const char* title;
    const char* notes;
    const char* meetingUrl;
};

// Unfolding takes the line break and the one space or tab after it away, nothing else.
const FoldCase kFoldCases[] = {
    {"AfterASpace", "SUMMARY:Quarterly planning \r\n review with the whole \r\n team\r\n",
     "Quarterly planning review with the whole team", nullptr, nullptr},
    {"AfterTwoSpaces", "SUMMARY:Quarterly planning  \r\n review\r\n", "Quarterly planning  review", nullptr, nullptr},
    {"InAWordWithATab", "SUMMARY:Quarterly plan\r\n\tning\r\n", "Quarterly planning", nullptr, nullptr},
    {"LongDescriptionWithAMeetingLink",
     "SUMMARY:Sync\r\nDESCRIPTION:Join the call at https://meet.google.com/abc-\r\n defg-hij and bring the \r\n "
     "numbers. Dial in \r\n if the link fails.\r\n",
     "Sync", "Join the call at https://meet.google.com/abc-defg-hij and bring the numbers. Dial in if the link fails.",
     "https://meet.google.com/abc-defg-hij"},
};

class IcsFoldCases : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(IcsFoldCases, FoldedLinesReadAsWritten)
{
    const FoldCase& c = GetParam();
    const QByteArray ics =
        calendar("BEGIN:VEVENT\r\nUID:f\r\n" + QByteArray(c.lines) + "DTSTART:20260302T100000Z\r\nEND:VEVENT\r\n");
    const auto found = events(ics, {utc(2026, 3, 2), utc(2026, 3, 3)});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].title.toStdString(), c.title);
    // A null notes or meetingUrl in a case means none is expected, compared as an empty string or
    // URL.
    EXPECT_EQ(found[0].notes.value_or(QString()).toStdString(), c.notes ? c.notes : "");
    EXPECT_EQ(found[0].meetingURL.value_or(QUrl()), QUrl(c.meetingUrl ? c.meetingUrl : ""));
}

INSTANTIATE_TEST_SUITE_P(Cases, IcsFoldCases, ::testing::ValuesIn(kFoldCases), caseName);

TEST(IcsCalendarLoader, PeriodDatesKeepTheirOwnLength)
{
    const QByteArray ics = calendar(R"(BEGIN:VEVENT
UID:p
SUMMARY:Workshop
DTSTART:20260301T090000Z
DTEND:20260301T100000Z
RDATE;VALUE=PERIOD:20260302T080000Z/20260302T180000Z,20260303T090000Z/PT2H
RDATE:20260304T090000Z
END:VEVENT
)");
    // The window opens at noon on the 2nd, so the DTSTART on the 1st is out; the period with its
    // own end runs 08:00 to 18:00, the one with PT2H ends at 11:00, and the plain RDATE takes the
    // series' one-hour length, ending at 10:00.
    const auto found = events(ics, {utc(2026, 3, 2, 12), utc(2026, 3, 5)});
    ASSERT_EQ(found.size(), 3);
    // The 10-hour period that began before the window still overlaps it.
    EXPECT_EQ(found[0].startDate, utc(2026, 3, 2, 8));
    EXPECT_EQ(found[0].endDate, utc(2026, 3, 2, 18));
    EXPECT_EQ(found[1].endDate, utc(2026, 3, 3, 11));
    EXPECT_EQ(found[2].endDate, utc(2026, 3, 4, 10));
}

TEST(IcsCalendarLoader, ACancelledLoadEndsAtOnce)
{
    QByteArray body;
    for (int i = 0; i < 2000; ++i)
        body += "BEGIN:VEVENT\nUID:e" + QByteArray::number(i) + "\nDTSTART:20260302T100000Z\nEND:VEVENT\n";
    // With the flag already set the load returns no events; the loader keeps the pointer, so
    // clearing the flag lets the next load of the same 2000 events return them all.
    std::atomic<bool> cancel = true;
    IcsCalendarLoader loader({utc(2026, 3, 2), utc(2026, 3, 3)});
    loader.setCancel(&cancel);
    EXPECT_TRUE(loader.load(calendar(body), "/cal/x.ics").events.isEmpty());
    cancel = false;
    EXPECT_EQ(loader.load(calendar(body), "/cal/x.ics").events.size(), 2000);
}

// A zone defined only in the file: standard time and a yearly change into daylight time and back, each
// given as DTSTART (local, before the change) and the rule.
QByteArray ownZone(const QByteArray& name, const QByteArray& standard, const QByteArray& daylight,
                   const QByteArray& intoDaylight, const QByteArray& intoStandard)
{
    // Replacing the space in each argument splits "DTSTART RRULE" into a DTSTART line and an RRULE
    // line; DAYLIGHT goes from the standard offset to the daylight one and STANDARD back.
    return "BEGIN:VTIMEZONE\nTZID:" + name + "\nBEGIN:DAYLIGHT\nTZOFFSETFROM:" + standard + "\nTZOFFSETTO:" + daylight +
           "\nDTSTART:" + QByteArray(intoDaylight).replace(' ', "\nRRULE:") +
           "\nEND:DAYLIGHT\nBEGIN:STANDARD\nTZOFFSETFROM:" + daylight + "\nTZOFFSETTO:" + standard +
           "\nDTSTART:" + QByteArray(intoStandard).replace(' ', "\nRRULE:") + "\nEND:STANDARD\nEND:VTIMEZONE\n";
}

struct WallClockCase
{
    const char* name;
    const char* zone;
    QByteArray definition; // the zone as a file defines it
    QDate date;
    QTime time; // none: an all-day event
    QDateTime expected;
};

// New York: -0500 in standard time, -0400 in daylight time, changing at 02:00 on the second Sunday
// of March and the first Sunday of November.
const QByteArray kNewYork = ownZone("New York", "-0500", "-0400", "19700308T020000 FREQ=YEARLY;BYMONTH=3;BYDAY=2SU",
                                    "19701101T020000 FREQ=YEARLY;BYMONTH=11;BYDAY=1SU");
// Santiago changes at midnight and the other way round from the north: into daylight time on the
// first Sunday of September, back on the first Sunday of April.
const QByteArray kSantiago = ownZone("Santiago", "-0400", "-0300", "19700906T000000 FREQ=YEARLY;BYMONTH=9;BYDAY=1SU",
                                     "19700405T000000 FREQ=YEARLY;BYMONTH=4;BYDAY=1SU");
// Lord Howe moves by half an hour, between +1030 and +1100, at 02:00.
const QByteArray kLordHowe = ownZone("Lord Howe", "+1030", "+1100", "19701004T020000 FREQ=YEARLY;BYMONTH=10;BYDAY=1SU",
                                     "19700405T020000 FREQ=YEARLY;BYMONTH=4;BYDAY=1SU");
// Berlin's rules under a TZID no zone database knows, so only the file can resolve it.
const QByteArray kOwnBerlin = QByteArray(kBerlin).replace("Europe/Berlin", "Berlin");

// A time a change skips counts with the offset before the change; a time that comes twice, its first pass.
const WallClockCase kWallClockCases[] = {
    {"BerlinSpringGap", "Europe/Berlin", kOwnBerlin, {2027, 3, 28}, {2, 30}, utc(2027, 3, 28, 1, 30)},
    {"BerlinAutumnRepeat", "Europe/Berlin", kOwnBerlin, {2027, 10, 31}, {2, 30}, utc(2027, 10, 31, 0, 30)},
    {"NewYorkSpringGap", "America/New_York", kNewYork, {2027, 3, 14}, {2, 30}, utc(2027, 3, 14, 7, 30)},
    {"NewYorkAutumnRepeat", "America/New_York", kNewYork, {2027, 11, 7}, {1, 30}, utc(2027, 11, 7, 5, 30)},
    {"SantiagoMidnightGap", "America/Santiago", kSantiago, {2027, 9, 5}, {0, 30}, utc(2027, 9, 5, 4, 30)},
    {"SantiagoDayWithoutMidnight", "America/Santiago", kSantiago, {2027, 9, 5}, {}, utc(2027, 9, 5, 4)},
    {"SantiagoRepeatBeforeMidnight", "America/Santiago", kSantiago, {2027, 4, 3}, {23, 30}, utc(2027, 4, 4, 2, 30)},
    {"LordHoweHalfHourGap", "Australia/Lord_Howe", kLordHowe, {2027, 10, 3}, {2, 15}, utc(2027, 10, 2, 15, 45)},
    {"LordHoweHalfHourRepeat", "Australia/Lord_Howe", kLordHowe, {2027, 4, 4}, {1, 45}, utc(2027, 4, 3, 14, 45)},
};

class IcsWallClockCases : public ::testing::TestWithParam<WallClockCase>
{
};

// A daily series at that wall-clock time, one hour long: its occurrence on the day of the change, with
// the zone from the system's database, from the file's own definition, and as floating local time.
TEST_P(IcsWallClockCases, StartAtTheInstantTheWallClockNamesAndKeepTheSeriesLength)
{
    const WallClockCase& c = GetParam();
    // The machine's zone is the case's own, so the floating and all-day reads use the same rules
    // as the zoned ones.
    const ScopedTimeZone inZone(c.zone);
    // The TZID value from the definition: the text after "TZID:" up to the end of its line.
    const QByteArray name = c.definition.mid(c.definition.indexOf("TZID:") + 5).split('\n').first();
    // The series starts a week before the day checked, so the occurrence comes from expanding the
    // rule across the change rather than from DTSTART.
    const QDate first = c.date.addDays(-7);
    const QByteArray day = first.toString("yyyyMMdd").toLatin1();
    // An invalid time marks an all-day case: a DATE value with no time part and no DURATION.
    const QByteArray wall = c.time.isValid() ? "T" + c.time.toString("HHmmss").toLatin1() : QByteArray();
    const QByteArray value = c.time.isValid() ? "" : ";VALUE=DATE";
    const QByteArray length = c.time.isValid() ? "DURATION:PT1H\n" : "";
    struct Source
    {
        const char* what;
        QByteArray tzid;
        QByteArray zones;
    };
    // Timed cases try four sources: the system name with no definition, the system name with the
    // file's rules copied under it, the file's own name, and no TZID; all-day cases only one.
    const QList<Source> sources = c.time.isValid()
                                      ? QList<Source>{{"system zone", QByteArray(";TZID=") + c.zone, {}},
                                                      {"system zone defined in the file", QByteArray(";TZID=") + c.zone,
                                                       QByteArray(c.definition).replace(name, c.zone)},
                                                      {"zone of the file", ";TZID=" + name, c.definition},
                                                      {"floating", {}, {}}}
                                      : QList<Source>{{"all day", {}, {}}};
    for (const Source& source : sources) {
        const QByteArray ics = calendar("BEGIN:VEVENT\nUID:w\nSUMMARY:W\nDTSTART" + source.tzid + value + ":" + day +
                                            wall + "\n" + length + "RRULE:FREQ=DAILY\nEND:VEVENT\n",
                                        source.zones);
        // A one-minute window at the expected start, so exactly one occurrence must start in it;
        // for BerlinSpringGap, 02:30 on 28 March does not exist and, read with the +0100 in force
        // before the change, is 01:30 UTC.
        const auto found = events(ics, {c.expected, c.expected.addSecs(60)});
        QStringList starts;
        for (const auto& e : found)
            starts.append(e.startDate.toString(Qt::ISODate));
        EXPECT_EQ(starts.join(' ').toStdString(), c.expected.toString(Qt::ISODate).toStdString()) << source.what;
        // The end is checked only when exactly one occurrence was found, so a wrong start does not
        // also index into an empty list.
        if (found.size() != 1)
            continue;
        // An all-day occurrence ends at the next day's local midnight in UTC; a timed one an hour
        // after its start.
        const QDateTime end = c.time.isValid() ? c.expected.addSecs(3600)
                                               : QDateTime(c.date.addDays(1), QTime(0, 0), Qt::LocalTime).toUTC();
        EXPECT_EQ(found[0].endDate.toString(Qt::ISODate).toStdString(), end.toString(Qt::ISODate).toStdString())
            << source.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IcsWallClockCases, ::testing::ValuesIn(kWallClockCases), caseName);

class IcsDaylightSavingCases : public ::testing::TestWithParam<daylightsaving::EventCase>
{
};

// An event written in Berlin's wall-clock time around a change (its occurrence on the day), with the zone from the
// system's database, from the file's own definition, and as floating local time.
TEST_P(IcsDaylightSavingCases, StartAndEndAtTheInstantsTheWallClockNames)
{
    const daylightsaving::EventCase& c = GetParam();
    const ScopedTimeZone inZone("Europe/Berlin");
    // The zone named as the database names it, by the file's own name (kOwnBerlin is always
    // included), and floating; the machine runs in Berlin, so all three must give the same
    // instants.
    for (const QByteArray& tzid : {QByteArray("Europe/Berlin"), QByteArray("Berlin"), QByteArray()}) {
        const QByteArray ics = calendar(daylightsaving::event(c, tzid), kOwnBerlin);
        // A one-minute window at the case's expected start picks out the occurrence looked at.
        const auto found = events(ics, {daylightsaving::startOf(c), daylightsaving::startOf(c).addSecs(60)});
        ASSERT_EQ(found.size(), 1) << tzid.toStdString();
        EXPECT_EQ(found[0].startDate.toString(Qt::ISODate).toStdString(), c.startUtc) << tzid.toStdString();
        EXPECT_EQ(found[0].endDate.toString(Qt::ISODate).toStdString(), c.endUtc) << tzid.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IcsDaylightSavingCases, ::testing::ValuesIn(daylightsaving::kEventCases), caseName);

struct SkippedTimeCase
{
    const char* name;
    const char* start; // the series' DTSTART, after the property's name; each occurrence an hour long
    const char* rule;
    const char* extra;     // a further line of the series, or none
    const char* movedFrom; // the RECURRENCE-ID of an occurrence moved, after the property's name, or none
    const char* movedTo;   // its DTSTART; an hour long
    IcsWindow window;
    const char* starts; // every start listed, in UTC, sorted
};

// A series whose time of day a spring change skips (02:00-03:00 on 28 March in Berlin, on 14 March in New
// York), its occurrences after the change named an hour later, as a store names them, or at their own time;
// and names an hour later that stand for nothing.
const SkippedTimeCase kSkippedTimeCases[] = {
    {"ExcludedAnHourLater",
     ";TZID=Europe/Berlin:20270326T023000",
     "FREQ=DAILY;COUNT=6",
     "EXDATE;TZID=Europe/Berlin:20270329T033000",
     nullptr,
     nullptr,
     {utc(2027, 3, 25), utc(2027, 4, 1)},
     "2027-03-26T01:30:00Z 2027-03-27T01:30:00Z 2027-03-28T01:30:00Z 2027-03-30T00:30:00Z 2027-03-31T00:30:00Z"},
    // Months later, past the autumn change back.
    {"ExcludedAnHourLaterAfterTheAutumnChange",
     ";TZID=Europe/Berlin:20270326T023000",
     "FREQ=DAILY",
     "EXDATE;TZID=Europe/Berlin:20271102T033000",
     nullptr,
     nullptr,
     {utc(2027, 11, 1), utc(2027, 11, 3, 23)},
     "2027-11-01T01:30:00Z 2027-11-03T01:30:00Z"},
    {"MovedFromItsOwnTime",
     ";TZID=Europe/Berlin:20270326T023000",
     "FREQ=DAILY;COUNT=6",
     nullptr,
     ";TZID=Europe/Berlin:20270329T023000",
     ";TZID=Europe/Berlin:20270329T150000",
     {utc(2027, 3, 25), utc(2027, 4, 1)},
     "2027-03-26T01:30:00Z 2027-03-27T01:30:00Z 2027-03-28T01:30:00Z 2027-03-29T13:00:00Z 2027-03-30T00:30:00Z "
     "2027-03-31T00:30:00Z"},
    // The day before the change: the name stands for nothing, and the moved one is listed besides.
    {"AnHourLaterBeforeTheChange",
     ";TZID=Europe/Berlin:20270326T023000",
     "FREQ=DAILY;COUNT=6",
     nullptr,
     ";TZID=Europe/Berlin:20270327T033000",
     ";TZID=Europe/Berlin:20270327T150000",
     {utc(2027, 3, 25), utc(2027, 4, 1)},
     "2027-03-26T01:30:00Z 2027-03-27T01:30:00Z 2027-03-27T14:00:00Z 2027-03-28T01:30:00Z 2027-03-29T00:30:00Z "
     "2027-03-30T00:30:00Z 2027-03-31T00:30:00Z"},
    {"NewYorkMovedAnHourLater",
     ";TZID=America/New_York:20270312T023000",
     "FREQ=DAILY;COUNT=5",
     nullptr,
     ";TZID=America/New_York:20270315T033000",
     ";TZID=America/New_York:20270315T150000",
     {utc(2027, 3, 11), utc(2027, 3, 18)},
     "2027-03-12T07:30:00Z 2027-03-13T07:30:00Z 2027-03-14T07:30:00Z 2027-03-15T19:00:00Z 2027-03-16T06:30:00Z"},
    // 10:00 is no time the change skips: a name an hour later stands for nothing.
    {"TimeNotSkipped",
     ";TZID=Europe/Berlin:20270326T100000",
     "FREQ=DAILY;COUNT=6",
     nullptr,
     ";TZID=Europe/Berlin:20270329T110000",
     ";TZID=Europe/Berlin:20270329T150000",
     {utc(2027, 3, 25), utc(2027, 4, 1)},
     "2027-03-26T09:00:00Z 2027-03-27T09:00:00Z 2027-03-28T08:00:00Z 2027-03-29T08:00:00Z 2027-03-29T13:00:00Z "
     "2027-03-30T08:00:00Z 2027-03-31T08:00:00Z"},
};

class IcsSkippedTimeCases : public ::testing::TestWithParam<SkippedTimeCase>
{
};

TEST_P(IcsSkippedTimeCases, NamesAnHourLaterStandForTheOccurrenceAfterTheChange)
{
    const SkippedTimeCase& c = GetParam();
    const QByteArray extra = c.extra ? QByteArray(c.extra) + "\n" : QByteArray();
    // ExcludedAnHourLater, for one: 02:30 daily from 26 March; on the 28th 02:30 is skipped and
    // shows as 01:30 UTC, from the 29th each is 02:30 CEST or 00:30 UTC, and the EXDATE at 03:30
    // on the 29th removes that day's, leaving five of the six.
    QByteArray body = "BEGIN:VEVENT\nUID:s\nSUMMARY:S\nDTSTART" + QByteArray(c.start) +
                      "\nDURATION:PT1H\nRRULE:" + c.rule + "\n" + extra + "END:VEVENT\n";
    if (c.movedFrom)
        body += "BEGIN:VEVENT\nUID:s\nSUMMARY:S\nRECURRENCE-ID" + QByteArray(c.movedFrom) + "\nDTSTART" + c.movedTo +
                "\nDURATION:PT1H\nEND:VEVENT\n";
    QStringList starts;
    for (const CalendarEventItem& e : events(calendar(body), c.window))
        starts.append(e.startDate.toUTC().toString(Qt::ISODate));
    // Sorted before comparing, since a moved occurrence is listed after the series' own ones.
    starts.sort();
    EXPECT_EQ(starts.join(' ').toStdString(), c.starts);
}

INSTANTIATE_TEST_SUITE_P(Cases, IcsSkippedTimeCases, ::testing::ValuesIn(kSkippedTimeCases), caseName);

class IcsCalendarAppCases : public ::testing::TestWithParam<calendarapp::Case>
{
};

// Events as calendar apps write them (in a zone, floating, all-day, repeating, with an occurrence moved or
// deleted), read for a day and a week at the case's moments, in machine zones west and east of UTC: each
// occurrence once, at its own dates and times, and a deleted one nowhere.
TEST_P(IcsCalendarAppCases, EachOccurrenceShowsOnceWhereItIs)
{
    const calendarapp::Case& c = GetParam();
    // Every machine zone, every moment the case gives and every period length are combined, and
    // the text is read anew for each combination.
    for (const char* machineZone : calendarapp::kMachineZones) {
        const ScopedTimeZone inZone(machineZone);
        for (const QDateTime& now : calendarapp::moments(c)) {
            for (const int hours : calendarapp::kPeriodHours) {
                const auto [from, to] = calendarapp::window(now, hours);
                EXPECT_EQ(calendarapp::shown(c, events(calendar(calendarapp::events(c)), {from, to})),
                          calendarapp::expected(c, now, hours))
                    << machineZone << ", read at " << now.toString(Qt::ISODate).toStdString() << ", " << hours << " h";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IcsCalendarAppCases, ::testing::ValuesIn(calendarapp::kCases), caseName);

/*
 * Tests the calendar event and reminder value types: whole minutes until an event starts, whether
 * it is in progress or starting soon, time formatting in the user's locale and zone, equality and
 * hashing, and reminder due and overdue checks. The time-based checks pass a fixed UTC instant,
 * kNow, either directly or through a FakeClock, so no result depends on the wall clock. Events
 * come from a start offset in seconds and always last 30 minutes. Reminders come from an optional
 * due instant. One test sets the process time zone through TZ and tzset before it formats times.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include "core/models/CalendarEventItem.h"
#include "support/FakeClock.h"

#include <cmath>
#include <ctime>

namespace {

// Reference instant for every offset below; kept in UTC so the offsets never cross a
// daylight-saving change.
const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

// Only the start, end and all-day flag vary; the id, title, calendar texts and the three trailing
// optional fields are fixed, so events that share these three values compare equal.
CalendarEventItem event(const QDateTime& start, const QDateTime& end, bool allDay = false)
{
    return CalendarEventItem{
        QStringLiteral("ev-1"), QStringLiteral("Standup"), start,        end,          allDay,
        QStringLiteral("Work"), QStringLiteral("#FF8800"), std::nullopt, std::nullopt, std::nullopt};
}

CalendarEventItem startingIn(double seconds)
{
    // Rounds the seconds to whole milliseconds, so 59.999 becomes exactly 59999 ms and 600.001
    // becomes 600001 ms, and the sub-second boundary cases land where intended.
    const QDateTime start = kNow.addMSecs(std::llround(seconds * 1000));
    // Each event from this helper lasts 1800 s, so an event that started up to 30 minutes ago is
    // still in progress.
    return event(start, start.addSecs(1800));
}

ReminderTaskItem reminder(std::optional<QDateTime> due, bool completed = false)
{
    // Fixed id, title, list name and fourth field of 1; only the due instant and the completed
    // flag vary.
    return ReminderTaskItem{QStringLiteral("r-1"), QStringLiteral("Pay rent"), due, 1, completed,
                            QStringLiteral("Home")};
}

} // namespace

TEST(CalendarEventItemTest, MinutesUntilStartTruncateTowardZero)
{
    // Pairs of seconds until start and expected minutes. Truncation toward zero turns -90 s into
    // -1, not -2, and 119.999 s into 1, not 2.
    const std::pair<double, qint64> cases[] = {{0, 0},    {59.999, 0},  {-59.999, 0}, {60, 1},    {-60, -1}, {90, 1},
                                               {-90, -1}, {119.999, 1}, {120, 2},     {-150, -2}, {3600, 60}};
    // The streamed seconds value names the failing case.
    for (const auto& [seconds, minutes] : cases)
        EXPECT_EQ(startingIn(seconds).minutesUntilStart(kNow), minutes) << seconds;
}

TEST(CalendarEventItemTest, FollowsTheClock)
{
    // The clock starts at kNow, so the event starts 300 s after it.
    FakeClock clock(kNow);
    const CalendarEventItem item = startingIn(300);
    EXPECT_EQ(item.minutesUntilStart(clock.now()), 5);
    EXPECT_FALSE(item.isHappeningNow(clock.now()));
    // Moving the clock 300 s puts it exactly on the start, which is 0 minutes away and already
    // counts as in progress because the start is inclusive.
    clock.advance(300);
    EXPECT_EQ(item.minutesUntilStart(clock.now()), 0);
    EXPECT_TRUE(item.isHappeningNow(clock.now()));
}

// An event is in progress over the half-open span from its start up to, but not including, its
// end.
TEST(CalendarEventItemTest, HappeningFromStartUpToEnd)
{
    const QDateTime start = kNow;
    const QDateTime end = kNow.addSecs(600);
    const CalendarEventItem item = event(start, end);
    // One millisecond before the start is still outside.
    EXPECT_FALSE(item.isHappeningNow(start.addMSecs(-1)));
    EXPECT_TRUE(item.isHappeningNow(start));
    EXPECT_TRUE(item.isHappeningNow(end.addSecs(-1)));
    // The end instant itself is outside.
    EXPECT_FALSE(item.isHappeningNow(end));
    // A zero-length event is never in progress, even at its own start, because the span is empty.
    EXPECT_FALSE(event(start, start).isHappeningNow(start));
    // All-day events follow the same rule.
    EXPECT_TRUE(event(start, end, true).isHappeningNow(start));
    // Instants compare across time zones.
    EXPECT_TRUE(item.isHappeningNow(start.toTimeZone(QTimeZone("Asia/Jakarta"))));
}

// The window runs from now to now plus the given minutes times 60 seconds, and both ends count.
TEST(CalendarEventItemTest, StartingSoonIncludesBothEnds)
{
    // A zero-minute window still matches an event that starts exactly now.
    EXPECT_TRUE(startingIn(0).isStartingSoon(0, kNow));
    EXPECT_TRUE(startingIn(0).isStartingSoon(10, kNow));
    EXPECT_TRUE(startingIn(600).isStartingSoon(10, kNow));
    // 601 s, or even 600.001 s, falls outside a ten-minute window of 600 s.
    EXPECT_FALSE(startingIn(601).isStartingSoon(10, kNow));
    EXPECT_FALSE(startingIn(600.001).isStartingSoon(10, kNow));
    // An event that has already started is not starting soon.
    EXPECT_FALSE(startingIn(-1).isStartingSoon(10, kNow));
    // A negative window matches nothing, not even an event that starts now.
    EXPECT_FALSE(startingIn(0).isStartingSoon(-1, kNow));
    // The largest count whose seconds fit 64 bits must not overflow into a false answer.
    EXPECT_TRUE(startingIn(86400).isStartingSoon(std::numeric_limits<qint64>::max() / 60, kNow));
}

TEST(CalendarEventItemTest, TimesInTheUserLocaleAndLocalZone)
{
    // The zone becomes UTC+7 for the local-time formatting below. It is not restored here, so it
    // stays set for the rest of the process.
    qputenv("TZ", "Asia/Jakarta");
    tzset();
    // 16:45 UTC is 23:45 in Jakarta; the event ends after local midnight.
    const QDateTime start(QDate(2026, 3, 2), QTime(16, 45), QTimeZone::utc());
    const CalendarEventItem item = event(start, start.addSecs(3600));
    // The expected strings are built with hoursAndMinutes in the system locale, so the test passes
    // in any locale.
    const QLocale locale = QLocale::system();
    EXPECT_EQ(item.formattedStartTime(), hoursAndMinutes(QTime(23, 45), locale));
    // The range is the start, a space, an en dash, a space and the end. The end reads 00:45
    // because 17:45 UTC is past local midnight.
    EXPECT_EQ(item.formattedTimeRange(), hoursAndMinutes(QTime(23, 45), locale) + QString::fromUtf16(u" \u2013 ") +
                                             hoursAndMinutes(QTime(0, 45), locale));
    // Whatever the test's locale (C.UTF-8 by default), no seconds.
    EXPECT_FALSE(item.formattedStartTime().contains(QStringLiteral("45:00"))) << item.formattedStartTime().toStdString();
    // All-day events show a fixed label instead of clock times, even when they span a full day.
    EXPECT_EQ(event(start, start.addDays(1), true).formattedTimeRange(), QStringLiteral("All Day"));
}

TEST(CalendarEventItemTest, HoursAndMinutesInEveryLocale)
{
    // The time carries 3 seconds, so any output that showed seconds would fail the exact match.
    const QTime time(18, 5, 3);
    const struct
    {
        QLocale locale;
        const char* text;
    } cases[] = {
        // C and C.UTF-8 have seconds in their short format.
        {QLocale::c(), "18:05"},
        {QLocale(QLocale::Indonesian, QLocale::Indonesia), "18.05"},
        {QLocale(QLocale::German, QLocale::Germany), "18:05"},
        {QLocale(QLocale::Finnish, QLocale::Finland), "18.05"},
    };
    // The locale name labels the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(hoursAndMinutes(time, c.locale), QString::fromUtf8(c.text)) << c.locale.name().toStdString();
    // A twelve-hour locale keeps its day period.
    const QString us = hoursAndMinutes(time, QLocale(QLocale::English, QLocale::UnitedStates));
    // In twelve-hour form 18:05 becomes 6:05 with no leading zero. Only the start and end are
    // checked, so the spacing before the day period can vary.
    EXPECT_TRUE(us.startsWith(QStringLiteral("6:05"))) << us.toStdString();
    EXPECT_TRUE(us.endsWith(QStringLiteral("PM"))) << us.toStdString();
}

TEST(CalendarEventItemTest, EqualityAndHashCoverEveryField)
{
    const CalendarEventItem base = startingIn(60);
    CalendarEventItem sameInstant = base;
    // Moves the start into another zone without changing the instant.
    sameInstant.startDate = base.startDate.toTimeZone(QTimeZone("Asia/Jakarta"));
    // Equality compares instants rather than zones, and the hashes agree with the same seed, which
    // QSet needs for the two to collapse into one element.
    EXPECT_EQ(base, sameInstant);
    EXPECT_EQ(qHash(base, 3), qHash(sameInstant, 3));

    CalendarEventItem emptyLocation = base;
    // Setting the location to a null string still counts as a change from the base value.
    emptyLocation.location = QString();
    CalendarEventItem withLink = base;
    withLink.meetingURL = QUrl(QStringLiteral("https://meet.example.org/abc"));
    CalendarEventItem recoloured = base;
    recoloured.calendarColorHex = QStringLiteral("#000000");
    EXPECT_NE(base, emptyLocation);
    EXPECT_NE(base, withLink);
    EXPECT_NE(base, recoloured);
    // hasMeetingLink becomes true only once meetingURL is set.
    EXPECT_FALSE(base.hasMeetingLink());
    EXPECT_TRUE(withLink.hasMeetingLink());

    // sameInstant collapses into base; the other three changed copies stay distinct, which makes
    // four.
    const QSet<CalendarEventItem> set{base, sameInstant, emptyLocation, withLink, recoloured};
    EXPECT_EQ(set.size(), 4);

    const ReminderTaskItem task = reminder(kNow);
    // The repeated task collapses. A missing due date and the completed flag each make a distinct
    // element, which makes three.
    const QSet<ReminderTaskItem> tasks{task, task, reminder(std::nullopt), reminder(kNow, true)};
    EXPECT_EQ(tasks.size(), 3);
}

TEST(ReminderTaskItemTest, DueSoonAndOverdue)
{
    // Due exactly 600 s after kNow.
    const ReminderTaskItem dueIn10 = reminder(kNow.addSecs(600));
    EXPECT_TRUE(dueIn10.isDueSoon(10, kNow));
    // Exactly 10 minutes away is due soon for a 10-minute window but not for a 9-minute one.
    EXPECT_FALSE(dueIn10.isDueSoon(9, kNow));
    EXPECT_FALSE(dueIn10.isOverdue(kNow));
    // A task is overdue only strictly after its due instant: not at 600 s, but 1 ms later it is.
    EXPECT_FALSE(dueIn10.isOverdue(kNow.addSecs(600)));
    EXPECT_TRUE(dueIn10.isOverdue(kNow.addMSecs(600001)));
    // Once past due, a task is no longer due soon.
    EXPECT_FALSE(dueIn10.isDueSoon(10, kNow.addSecs(601)));

    // A task with no due date, or one already completed, is never due soon or overdue, whether its
    // due time lies ahead or behind.
    for (const ReminderTaskItem& item :
         {reminder(std::nullopt), reminder(kNow.addSecs(60), true), reminder(kNow.addSecs(-60), true)}) {
        EXPECT_FALSE(item.isDueSoon(60, kNow));
        EXPECT_FALSE(item.isOverdue(kNow));
    }
}

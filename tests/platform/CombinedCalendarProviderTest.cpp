/*
 * Tests for CombinedCalendarProvider built from two FakeCalendarProvider parts, a store and files,
 * each answering through callbacks. combine() keeps raw pointers to both fakes before handing
 * ownership to the combined provider, so a test can still set the fakes' canned items, hold their
 * answers back or flip their access after construction. The tests check how events and reminders
 * from both parts are merged without a repeated occurrence, that the combined callback runs only
 * once both parts have answered, and how access and change signals from either part reach the
 * combined provider.
 */
#include "platform/CombinedCalendarProvider.h"

#include "support/FakeCalendarProvider.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Fixed UTC moment every fixture is offset from, so the expected ISO strings are exact; 09:00 plus
// three hours gives the 12:00 lunch below.
const QDateTime kNine(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

CalendarEventItem event(const QString& uid, const QDateTime& start, const QString& calendar)
{
    CalendarEventItem e;
    // The id joins the UID and the start in UTC, so the store's and the files' 09:00 standups get
    // equal ids although their calendars differ.
    e.id = uid + u'@' + start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    e.title = uid;
    e.startDate = start;
    // Every fake event lasts 30 minutes (1800 s).
    e.endDate = start.addSecs(1800);
    e.calendarTitle = calendar;
    return e;
}

ReminderTaskItem task(const QString& uid, const QDateTime& due, const QString& list)
{
    ReminderTaskItem r;
    r.id = uid + u'@' + due.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    r.title = uid;
    r.dueDate = due;
    r.listTitle = list;
    return r;
}

struct Parts
{
    FakeCalendarProvider* store;
    FakeCalendarProvider* files;
    std::unique_ptr<CombinedCalendarProvider> combined;
};

Parts combine(bool storeAuthorized, bool filesAuthorized)
{
    // The raw pointers in Parts are taken before the unique_ptrs are moved, so the fakes stay
    // reachable by the test while the combined provider owns them; they live as long as p.combined
    // does.
    auto store = std::make_unique<FakeCalendarProvider>(storeAuthorized);
    auto files = std::make_unique<FakeCalendarProvider>(filesAuthorized);
    Parts p{store.get(), files.get(), nullptr};
    p.combined = std::make_unique<CombinedCalendarProvider>(std::move(store), std::move(files));
    return p;
}

} // namespace

// An occurrence both stores list is kept once, as the store gives it; other UIDs, and other occurrences of the
// same UID, all stay, in order.
TEST(CombinedCalendarProvider, MergesBothAnswersWithoutTheSameOccurrenceTwice)
{
    Parts p = combine(true, true);
    p.store->mockEvents = {event("standup", kNine, "Work"), event("standup", kNine.addDays(1), "Work")};
    // The files repeat the 09:00 standup (dropped for the store's copy), add a 10:00 standup
    // (another occurrence, kept) and list the 12:00 lunch twice under two calendars; only the
    // first lunch is expected, so a repeat within one part goes too.
    p.files->mockEvents = {event("standup", kNine, "calendar"), event("lunch", kNine.addSecs(3 * 3600), "calendar"),
                           event("standup", kNine.addSecs(3600), "calendar"),
                           event("lunch", kNine.addSecs(3 * 3600), "other")};
    p.store->mockReminders = {task("bins", kNine, "Chores")};
    p.files->mockReminders = {task("bins", kNine, "tasks"), task("bins", kNine.addDays(7), "tasks")};

    std::optional<QList<CalendarEventItem>> events;
    p.combined->fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& e) { events = e; });
    ASSERT_TRUE(events);
    QStringList seen;
    for (const CalendarEventItem& e : *events)
        seen << e.title + u' ' + e.startDate.toString(Qt::ISODate) + u' ' + e.calendarTitle;
    // The store's items come first, then the files' remaining ones in their own order, not sorted
    // by start.
    EXPECT_EQ(seen, (QStringList{"standup 2026-03-02T09:00:00Z Work", "standup 2026-03-03T09:00:00Z Work",
                                 "lunch 2026-03-02T12:00:00Z calendar", "standup 2026-03-02T10:00:00Z calendar"}));

    std::optional<QList<ReminderTaskItem>> reminders;
    p.combined->fetchDueReminders(24, [&](const QList<ReminderTaskItem>& r) { reminders = r; });
    ASSERT_TRUE(reminders);
    // Two are left: the store's 09:00 bins stands in for the files' copy, and the files' bins a
    // week later has an id of its own.
    ASSERT_EQ(reminders->size(), 2);
    EXPECT_EQ(reminders->at(0).listTitle, "Chores");
    EXPECT_EQ(reminders->at(1).dueDate, kNine.addDays(7));
}

// One answer, once both parts have answered, in whichever order they do.
TEST(CombinedCalendarProvider, AnswersOnceBothPartsHaveAnswered)
{
    Parts p = combine(true, true);
    // The store fake keeps its callback in heldEvents rather than calling it, so the test decides
    // when the store's half arrives.
    p.store->holdAnswers = true;
    p.files->mockEvents = {event("lunch", kNine, "calendar")};
    int answers = 0;
    QList<CalendarEventItem> got;
    p.combined->fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& e) {
        ++answers;
        got = e;
    });
    EXPECT_EQ(answers, 0) << "the store has not answered yet";
    ASSERT_EQ(p.store->heldEvents.size(), 1u);
    // Calling the held callback with one event completes the pair: one answer holding both parts'
    // events.
    p.store->heldEvents.front()({event("standup", kNine, "Work")});
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(got.size(), 2);
}

// Access when either part has it; a request is granted as soon as one grants; both parts' changes announced.
TEST(CombinedCalendarProvider, AccessFromEitherPartAndChangesFromBoth)
{
    Parts p = combine(false, false);
    EXPECT_FALSE(p.combined->isAuthorized());
    // Changing only the files' flag after construction turns the combined answer to true, so
    // isAuthorized reflects the parts as they are now.
    p.files->authorized = true;
    EXPECT_TRUE(p.combined->isAuthorized());

    std::vector<bool> granted;
    p.combined->requestAccess([&](bool g) { granted.push_back(g); });
    EXPECT_EQ(granted, std::vector<bool>{true});
    // Both parts are asked once each, while the combined callback still runs only once with true.
    EXPECT_EQ(p.store->accessRequests, 1);
    EXPECT_EQ(p.files->accessRequests, 1);

    QSignalSpy changes(p.combined.get(), &CalendarProviding::storeChanged);
    p.store->notifyStoreChanged();
    p.files->notifyStoreChanged();
    EXPECT_EQ(changes.count(), 2);
}

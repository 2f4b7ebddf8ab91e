// The desktop's calendar store without the store itself: where its module is missing, the store is not
// connected, the calendar files go on alone, and the module is looked for once; and when it is opened.
#include "platform/CombinedCalendarProvider.h"
#include "platform/eds/EdsCalendarProvider.h"
#include "platform/eds/EdsStoreModule.h"

#include "support/CaptureStderr.h"
#include "support/FakeCalendarProvider.h"
#include "support/FakeClock.h"
#include "support/FakeTimers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

namespace {

// A store that answers each fetch only when the test does.
class ScriptedStore final : public EdsStore
{
public:
    std::shared_ptr<EdsCancellation> newCancellation() override
    {
        struct Ignored final : EdsCancellation
        {
            void cancel() override {}
        };
        return std::make_shared<Ignored>();
    }
    void open(std::shared_ptr<EdsCancellation>, std::function<void(bool)> done) override { done(true); }
    void fetchEvents(QDateTime, QDateTime, EdsFetchLimits, std::shared_ptr<EdsCancellation>,
                     std::function<void(QList<CalendarEventItem>)> done) override
    {
        events.push_back(std::move(done));
    }
    void fetchTasks(QDateTime, QDateTime, EdsFetchLimits, std::shared_ptr<EdsCancellation>,
                    std::function<void(QList<ReminderTaskItem>)> done) override
    {
        tasks.push_back(std::move(done));
    }

    std::vector<std::function<void(QList<CalendarEventItem>)>> events;
    std::vector<std::function<void(QList<ReminderTaskItem>)>> tasks;
};

ReminderTaskItem task(const char* title, const QDateTime& due)
{
    ReminderTaskItem item;
    item.id = QString::fromLatin1(title) + u'@' + due.toString(Qt::ISODate);
    item.title = QString::fromLatin1(title);
    item.dueDate = due;
    return item;
}

} // namespace

TEST(EdsStoreModule, WithoutTheModuleTheStoreIsNotConnectedAndTheFilesGoOnAlone)
{
    QTemporaryDir home;
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    FakeTimers timers{clock};
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    EdsStoreModule module({QString(), home.path()});
    EdsCalendarProvider::Options options;
    options.consentKey = QStringLiteral("calendarConsent");
    options.openStore = [&module](EdsStore::Changed changed) { return module.open(std::move(changed)); };

    CalendarEventItem club;
    club.id = QStringLiteral("club-1@20260302T110000Z");
    club.title = QStringLiteral("Book club");
    club.startDate = clock.now().addSecs(7200);
    club.endDate = club.startDate.addSecs(3600);
    CaptureStderr err;
    auto store = std::make_unique<EdsCalendarProvider>(clock, timers, settings, options);
    EdsCalendarProvider& eds = *store;
    CombinedCalendarProvider combined(std::move(store), std::make_unique<FakeCalendarProvider>(true, QList{club}));

    // Refused by the store at once, without its connect deadline; granted by the files.
    std::optional<bool> storeGranted;
    eds.requestAccess([&](bool granted) { storeGranted = granted; });
    EXPECT_EQ(storeGranted, false);
    EXPECT_FALSE(eds.isConnected());
    EXPECT_EQ(timers.pendingCount(), 0);
    std::optional<bool> granted;
    combined.requestAccess([&](bool g) { granted = g; });
    EXPECT_EQ(granted, true);

    // A later fetch, past the retry interval, tries the store again but not the module.
    timers.advanceMs(options.retryAfterMs + 1000);
    std::optional<QList<CalendarEventItem>> events;
    combined.fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& e) { events = e; });
    ASSERT_TRUE(events.has_value());
    ASSERT_EQ(events->size(), 1);
    EXPECT_EQ(events->front().title, "Book club");
    EXPECT_FALSE(module.isLoaded());
    const std::string printed = err.take();
    const auto first = printed.find("No calendar store module");
    ASSERT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find("No calendar store module", first + 1), std::string::npos) << printed;
}

// Consent given in an earlier run opens the store at start(), not when the provider is made; without consent
// start() opens nothing.
TEST(EdsCalendarProvider, ConsentGivenBeforeOpensTheStoreAtStartNotWhenMade)
{
    for (const bool consent : {true, false}) {
        QTemporaryDir home;
        FakeClock clock;
        FakeTimers timers{clock};
        QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
        settings.setValue(QStringLiteral("calendarConsent"), consent);
        int opened = 0;
        EdsCalendarProvider::Options options;
        options.consentKey = QStringLiteral("calendarConsent");
        options.openStore = [&opened](EdsStore::Changed) {
            ++opened;
            return std::unique_ptr<EdsStore>();
        };

        EdsCalendarProvider eds(clock, timers, settings, options);
        EXPECT_EQ(opened, 0) << consent;
        eds.start();
        EXPECT_EQ(opened, consent ? 1 : 0) << consent;
        eds.stop();
    }
}

// Whether the store is on the bus is asked when it first connects (at start() with consent from an earlier run,
// or when the user connects it), never when the provider is made; where it is not, nothing is opened and
// access is refused at once, without the connection's deadline.
TEST(EdsCalendarProvider, TheStoreIsLookedForAtItsFirstConnectionAndOpenedOnlyWhereItIs)
{
    for (const bool onBus : {true, false}) {
        SCOPED_TRACE(onBus ? "on the bus" : "not on the bus");
        QTemporaryDir home;
        FakeClock clock;
        FakeTimers timers{clock};
        QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
        settings.setValue(QStringLiteral("calendarConsent"), true);
        std::vector<std::function<void(bool)>> lookups;
        int opened = 0;
        EdsCalendarProvider::Options options;
        options.consentKey = QStringLiteral("calendarConsent");
        options.findStore = [&lookups](std::function<void(bool)> answer) { lookups.push_back(std::move(answer)); };
        options.openStore = [&opened](EdsStore::Changed) {
            ++opened;
            return std::unique_ptr<EdsStore>();
        };

        EdsCalendarProvider eds(clock, timers, settings, options);
        EXPECT_TRUE(lookups.empty());
        eds.start();
        ASSERT_EQ(lookups.size(), 1u);
        EXPECT_EQ(opened, 0) << "opened before the bus answered";
        // Asking for access while the bus has not answered waits for it, and asks it nothing more.
        std::optional<bool> granted;
        eds.requestAccess([&](bool g) { granted = g; });
        EXPECT_EQ(lookups.size(), 1u);
        EXPECT_FALSE(granted.has_value());

        lookups.front()(onBus);
        EXPECT_EQ(opened, onBus ? 1 : 0);
        // The store that opens nothing here refuses as a missing store does: at once.
        EXPECT_EQ(granted, false);
        EXPECT_EQ(timers.pendingCount(), 0);
        eds.stop();
    }
}

// A store that does not answer a fetch in time: the fetch answers what the store last gave, not nothing. What the
// store gives late is kept, so that the next fetch it does not answer in time answers it, and announced when it
// says otherwise than the fetch answered.
TEST(EdsCalendarProvider, AStoreLateToAnswerLeavesWhatItLastGaveAndItsLateAnswerIsKept)
{
    QTemporaryDir home;
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    FakeTimers timers{clock};
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    settings.setValue(QStringLiteral("calendarConsent"), true);
    ScriptedStore* store = nullptr;
    EdsCalendarProvider::Options options;
    options.consentKey = QStringLiteral("calendarConsent");
    options.openStore = [&store](EdsStore::Changed) {
        auto opened = std::make_unique<ScriptedStore>();
        store = opened.get();
        return std::unique_ptr<EdsStore>(std::move(opened));
    };
    EdsCalendarProvider eds(clock, timers, settings, options);
    int announced = 0;
    QObject::connect(&eds, &CalendarProviding::storeChanged, [&] { ++announced; });
    eds.start();
    QCoreApplication::processEvents();
    ASSERT_TRUE(eds.isAuthorized());
    announced = 0;

    const QList<ReminderTaskItem> bins{task("Take out the bins", clock.now().addSecs(240))};
    const QList<ReminderTaskItem> binsAndRent = bins + QList{task("Pay the rent", clock.now().addSecs(300))};
    std::vector<QList<ReminderTaskItem>> answers;
    const auto fetch = [&] {
        eds.fetchDueReminders(24, [&](const QList<ReminderTaskItem>& r) { answers.push_back(r); });
    };
    // The store's answer to the last fetch.
    const auto answer = [&](const QList<ReminderTaskItem>& items) {
        store->tasks.back()(items);
        QCoreApplication::processEvents();
    };

    fetch();
    answer(bins);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.back(), bins);

    fetch();
    timers.advanceMs(options.fetchTimeoutMs);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.back(), bins) << "the deadline answered less than the store last gave";
    answer(binsAndRent);
    timers.advanceMs(1000);
    EXPECT_EQ(announced, 1) << "a late answer that differs was not announced";
    EXPECT_EQ(answers.size(), 2u);

    fetch();
    timers.advanceMs(options.fetchTimeoutMs);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers.back(), binsAndRent) << "the late answer was not kept";
    answer(binsAndRent);
    timers.advanceMs(1000);
    EXPECT_EQ(announced, 1) << "a late answer the same as the deadline's was announced";

    // Events alike.
    CalendarEventItem sync;
    sync.id = QStringLiteral("sync-1@20260302T100000Z");
    sync.title = QStringLiteral("Design sync");
    sync.startDate = clock.now().addSecs(3600);
    sync.endDate = sync.startDate.addSecs(1800);
    std::vector<QList<CalendarEventItem>> events;
    for (int i = 0; i < 2; ++i)
        eds.fetchUpcomingEvents(24, [&](const QList<CalendarEventItem>& e) { events.push_back(e); });
    store->events.front()({sync});
    QCoreApplication::processEvents();
    timers.advanceMs(options.fetchTimeoutMs);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back(), QList{sync});
}

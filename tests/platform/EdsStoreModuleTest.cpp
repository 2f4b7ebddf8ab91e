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

#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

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

// The calendar monitor over the real iCalendar provider, in a temporary home.
#include "platform/calendar/IcsCalendarProvider.h"
#include "services/CalendarManager.h"

#include "support/FakeClock.h"
#include "support/FakeTimers.h"
#include "support/RecordingCalendarAlerts.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class CalendarFilesTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(8, 50), Qt::UTC)};
    FakeTimers timers{clock};
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    RecordingCalendarAlerts alerts;
    bool readable = true;
    std::unique_ptr<IcsCalendarProvider> provider;
    std::unique_ptr<CalendarManager> manager;

    QString calendars() const { return home.filePath("Nookling/calendars"); }

    void make(bool seam)
    {
        IcsCalendarProvider::Options options;
        options.folders = {calendars(), {home.filePath("evolution/calendar")}, {}, {}};
        if (seam)
            options.isReadable = [this](const QString& path) { return readable && QFileInfo(path).isDir(); };
        provider = std::make_unique<IcsCalendarProvider>(clock, timers, settings, options);
        manager = std::make_unique<CalendarManager>(*provider, clock, timers, settings);
        alerts.listenTo(*manager);
        provider->start();
        manager->start();
    }

    // Connects, then waits for the first answers to be applied.
    void connectCalendar()
    {
        QSignalSpy applied(manager.get(), &CalendarManager::nextEventChanged);
        manager->requestCalendarAccess();
        ASSERT_TRUE(manager->isAuthorized());
        ASSERT_TRUE(waitUntil([&] { return applied.size() > 0; }));
    }

    void refreshAndWait()
    {
        QSignalSpy applied(manager.get(), &CalendarManager::nextEventChanged);
        manager->refreshCalendarEvents();
        ASSERT_TRUE(waitUntil([&] { return applied.size() > 0; }));
    }

    static QByteArray daily(const QByteArray& start)
    {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:standup\r\nSUMMARY:Standup\r\nDTSTART:" + start +
               "\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
};

TEST_F(CalendarFilesTest, FreshHomeNeedsConnectAndAnUnreadableFolderShowsConnectAgain)
{
    make(true);
    EXPECT_FALSE(manager->isAuthorized());
    connectCalendar();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(calendars()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    writeFile(calendars() + "/work.ics", daily("20260302T100000Z"));
    refreshAndWait();
    ASSERT_EQ(manager->upcomingEvents().size(), 1);

    readable = false;
    manager->refreshCalendarEvents();
    EXPECT_FALSE(manager->isAuthorized());
    EXPECT_EQ(manager->upcomingEvents().size(), 1);
}

TEST_F(CalendarFilesTest, ChmodOfTheFolderShowsConnectAgain)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any folder; the seam variant covers this";
    make(false);
    connectCalendar();
    ASSERT_EQ(::chmod(QFile::encodeName(calendars()).constData(), 0), 0);
    manager->refreshCalendarEvents();
    EXPECT_FALSE(manager->isAuthorized());
    ::chmod(QFile::encodeName(calendars()).constData(), 0700);
}

TEST_F(CalendarFilesTest, ADailyEventAlertsOnTwoDaysInARow)
{
    make(false);
    writeFile(calendars() + "/work.ics", daily("20260101T090000Z"));
    connectCalendar();
    ASSERT_EQ(alerts.calls.size(), 1u);
    EXPECT_EQ(alerts.calls[0].id, "standup@20260302T090000Z");
    EXPECT_EQ(alerts.calls[0].minutes, 10);

    clock.set(clock.now().addDays(1));
    refreshAndWait();
    ASSERT_EQ(alerts.calls.size(), 2u);
    EXPECT_EQ(alerts.calls[1].id, "standup@20260303T090000Z");
    EXPECT_EQ(alerts.calls[1].phase, CalendarAlertPhase::advance);
}

TEST_F(CalendarFilesTest, EditsInPlaceAndRenamesUpdateTheListWithFewFetches)
{
    make(false);
    const QString file = calendars() + "/work.ics";
    writeFile(file, daily("20260302T100000Z"));
    connectCalendar();
    QSignalSpy applied(manager.get(), &CalendarManager::nextEventChanged);

    const auto burst = [&](const std::function<void()>& edit, const QDateTime& expectedStart) {
        applied.clear();
        edit();
        // The watcher's notice, then the coalescing delay on the fake timers: no re-read on a timer of its own.
        ASSERT_TRUE(waitUntil([&] { return provider->hasPendingChange(); }, 20000));
        timers.advanceMs(500);
        ASSERT_TRUE(waitUntil(
            [&] {
                return !manager->upcomingEvents().isEmpty() && manager->upcomingEvents()[0].startDate == expectedStart;
            },
            20000));
        // Nothing more arrives for this burst.
        waitUntil([] { return false; }, 100);
        timers.advanceMs(500);
        waitUntil([] { return false; }, 100);
        EXPECT_LE(applied.size(), 2);
        EXPECT_GE(applied.size(), 1);
    };
    burst(
        [&] {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray text = daily("20260302T110000Z");
            f.write(text.left(30));
            f.flush();
            f.write(text.mid(30));
        },
        QDateTime(QDate(2026, 3, 2), QTime(11, 0), Qt::UTC));
    burst(
        [&] {
            writeFile(file + ".part", daily("20260302T120000Z"));
            ASSERT_EQ(::rename(QFile::encodeName(file + ".part").constData(), QFile::encodeName(file).constData()), 0);
        },
        QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC));
    // The replaced file is still watched.
    burst([&] { writeFile(file, daily("20260302T130000Z")); }, QDateTime(QDate(2026, 3, 2), QTime(13, 0), Qt::UTC));
}

} // namespace

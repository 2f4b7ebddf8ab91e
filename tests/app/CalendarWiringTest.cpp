#include "AppDelegate.h"

#include "core/persistence/UserDefaults.h"
#include "services/CalendarManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

// A first launch starts the calendar monitor unconnected, with its alerts switch stored; Connect creates the
// calendar folder and connects.
TEST(AppDelegate, LaunchStartsTheCalendarMonitorWaitingForConnect)
{
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    CalendarManager* calendar = delegate.calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_FALSE(calendar->isAuthorized());
    EXPECT_TRUE(calendar->isMonitoringEnabled());
    EXPECT_EQ(UserDefaults::settings().value(CalendarManager::monitoringKey()).toString(), "true");

    calendar->requestCalendarAccess();
    EXPECT_TRUE(calendar->isAuthorized());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_TRUE(QDir(data + QStringLiteral("/Nookling/calendars")).exists());
    delegate.applicationWillTerminate();
}

#include "AppDelegate.h"

#include "core/models/DialogueMessage.h"
#include "core/persistence/UserDefaults.h"
#include "engine/DialogueEngine.h"
#include "services/CalendarManager.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDateTime>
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

// A meeting in the calendar files reaches the pet as a prompt, through the root's wiring of the monitor's
// alerts; its snooze button is there, and dismisses it.
TEST(AppDelegate, ACalendarAlertShowsAsThePetsPromptWithItsSnooze)
{
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    CalendarManager* calendar = delegate.calendar();
    calendar->requestCalendarAccess();
    ASSERT_TRUE(calendar->isAuthorized());

    const QString start = QDateTime::currentDateTimeUtc().addSecs(5 * 60).toString("yyyyMMdd'T'HHmmss'Z'");
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Nookling/calendars");
    writeFile(folder + QStringLiteral("/work.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:review\r\nSUMMARY:Design review\r\nDTSTART:" +
                  start.toLatin1() + "\r\nDURATION:PT30M\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    calendar->refreshCalendarEvents();

    DialogueEngine& dialogue = *delegate.dialogue();
    ASSERT_TRUE(waitUntil([&] {
        return dialogue.activeDialogue() && dialogue.activeDialogue()->category() == DialogueCategory::calendarEvent;
    }));
    const DialogueMessage shown = *dialogue.activeDialogue();
    ASSERT_FALSE(shown.actions().isEmpty());
    EXPECT_EQ(shown.actions().back().icon, QStringLiteral("clock.arrow.circlepath"));
    shown.actions().back().onExecute();
    EXPECT_FALSE(dialogue.activeDialogue());
    delegate.applicationWillTerminate();
}

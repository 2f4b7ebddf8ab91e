// The notifier against a real message bus: a private dbus-daemon with a stand-in notification service on a
// connection of its own, and the real dunst where it is installed.
#include "platform/dbus/FreedesktopNotifier.h"

#include "support/CaptureStderr.h"
#include "support/FakeNotificationService.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

const UserNotification kFocusDone{u"nookling-focus-1"_s, u"🎉 Sesi Fokus Selesai!"_s,
                                  u"Kerja bagus! Waktunya istirahat sejenak."_s};

class FreedesktopNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateBus::available())
            GTEST_SKIP() << "dbus-daemon is not installed";
        bus = std::make_unique<PrivateBus>();
        ASSERT_FALSE(bus->address.isEmpty()) << "the bus reported no address";
        client = std::make_unique<QDBusConnection>(bus->connect(u"client"_s));
        ASSERT_TRUE(client->isConnected());
    }
    void TearDown() override
    {
        if (service)
            QDBusConnection(u"service"_s).unregisterObject(u"/org/freedesktop/Notifications"_s);
        client.reset();
        service.reset();
        bus.reset();
    }

    FakeNotificationService& startService(bool answers)
    {
        service = std::make_unique<FakeNotificationService>();
        service->answers = answers;
        EXPECT_TRUE(service->serveOn(bus->connect(u"service"_s)));
        return *service;
    }

    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<FakeNotificationService> service;
};

TEST_F(FreedesktopNotifierTest, TheNotificationArrivesWithItsExactTexts)
{
    FakeNotificationService& notifications = startService(true);
    FreedesktopNotifier notifier(*client);
    notifier.requestAuthorization();
    notifier.post(kFocusDone);
    ASSERT_TRUE(waitUntil([&] { return notifications.calls.size() == 1; }));
    const FakeNotificationService::Call& call = notifications.calls.front();
    EXPECT_EQ(call.appName, u"Nookling");
    EXPECT_EQ(call.summary, kFocusDone.title);
    EXPECT_EQ(call.body, kFocusDone.body);
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.expireTimeout, -1);
}

TEST_F(FreedesktopNotifierTest, WithoutAServiceNothingShowsAndNothingIsReported)
{
    FreedesktopNotifier notifier(*client);
    {
        CaptureStderr captured;
        notifier.post(kFocusDone);
        // The bus's error answer comes back before its answer to a later call, and is dropped.
        roundTrip(*client);
        QCoreApplication::processEvents();
        EXPECT_EQ(captured.take(), "");
    }
    // A service that comes later gets the next notification.
    FakeNotificationService& notifications = startService(true);
    notifier.post(kFocusDone);
    ASSERT_TRUE(waitUntil([&] { return notifications.calls.size() == 1; }));
}

TEST_F(FreedesktopNotifierTest, AServiceThatNeverAnswersStallsNothing)
{
    FakeNotificationService& notifications = startService(false);
    FreedesktopNotifier notifier(*client);
    QElapsedTimer posting;
    posting.start();
    for (int i = 0; i < 3; ++i)
        notifier.post(kFocusDone);
    // The service is served on this thread: no post ran the event loop to wait for its answer, and none waited
    // out its call's timeout.
    EXPECT_TRUE(notifications.calls.empty());
    EXPECT_LT(posting.elapsed(), FreedesktopNotifier::callTimeoutMs);
    ASSERT_TRUE(waitUntil([&] { return notifications.calls.size() == 3; }));
}

TEST(FreedesktopNotifierNoBus, ADisconnectedBusIsSilent)
{
    FreedesktopNotifier notifier(QDBusConnection(u"nookling-no-such-bus"_s));
    CaptureStderr captured;
    notifier.post(kFocusDone);
    EXPECT_EQ(captured.take(), "");
}

// The real notification daemon on the private bus (it needs an X display): what it shows is read back from
// its history.
TEST_F(FreedesktopNotifierTest, DunstShowsTheNotification)
{
    if (QStandardPaths::findExecutable(u"dunst"_s).isEmpty() || QStandardPaths::findExecutable(u"dunstctl"_s).isEmpty())
        GTEST_SKIP() << "dunst is not installed";
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "dunst needs an X display";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus->address);
    auto dunstctl = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(u"dunstctl"_s, args);
        p.waitForFinished(5000);
        return p.readAllStandardOutput();
    };
    QProcess dunst;
    dunst.setProcessEnvironment(env);
    dunst.start(u"dunst"_s, {u"-config"_s, u"/dev/null"_s});
    ASSERT_TRUE(dunst.waitForStarted(5000));
    ASSERT_TRUE(waitUntil(
        [&] {
            return dunstctl({u"count"_s, u"displayed"_s}).trimmed() == "0";
        },
        10000))
        << "dunst did not take the bus name";

    FreedesktopNotifier notifier(*client);
    notifier.post(kFocusDone);
    EXPECT_TRUE(waitUntil([&] { return dunstctl({u"count"_s, u"displayed"_s}).trimmed() == "1"; }, 10000));
    dunstctl({u"close-all"_s});
    const QString history = QString::fromUtf8(dunstctl({u"history"_s}));
    EXPECT_TRUE(history.contains(kFocusDone.title)) << history.toStdString();
    EXPECT_TRUE(history.contains(kFocusDone.body)) << history.toStdString();
    dunst.terminate();
    dunst.waitForFinished(3000);
}

} // namespace

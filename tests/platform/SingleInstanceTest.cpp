#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QLocalServer>

#include <future>

namespace {

// Runs the blocking forwarder on another thread while this one serves the socket.
bool forwardWhileServing(const QStringList& urls)
{
    auto result = std::async(std::launch::async, [urls] { return SingleInstance::forwardToRunningInstance(urls); });
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return result.get();
}

} // namespace

TEST(SingleInstance, NobodyListeningMeansNoForwarding)
{
    EXPECT_FALSE(SingleInstance::forwardToRunningInstance({QStringLiteral("nookling://cheer")}, 200));
}

TEST(SingleInstance, ForwardsUrlsInOrderToTheListener)
{
    SingleInstance first;
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::urlsReceived);

    ASSERT_TRUE(forwardWhileServing({QStringLiteral("nookling://cheer"), QStringLiteral("nookling://feed?amount=5")}));
    QElapsedTimer t;
    t.start();
    while (received.isEmpty() && t.elapsed() < 2000)
        QCoreApplication::processEvents();
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{QStringLiteral("nookling://cheer"), QStringLiteral("nookling://feed?amount=5")}));
}

TEST(SingleInstance, SocketIsTheUsersAloneAndAStaleOneIsTakenOver)
{
    // A socket file left by a crashed process.
    {
        QLocalServer stale;
        stale.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(stale.listen(SingleInstance::socketPath()));
    }
    SingleInstance instance;
    ASSERT_TRUE(instance.listen());
    const QFileInfo info(SingleInstance::socketPath());
    EXPECT_TRUE(info.exists());
    EXPECT_FALSE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                       QFileDevice::WriteOther));
}

/*
 * Tests the everyday life of the single-instance socket: a listener receives the links a later
 * launch forwards as one urlsReceived list in order, an empty list turns into showRequested, and
 * the socket file is closed to group and others. Forwarding blocks, so it runs on another thread
 * while the test thread handles the listener's events. claim decides ownership through a lock: a
 * later claim either hands its links over or fails after its wait, never listening in place of a
 * live owner, and the lock passes on once the owner is destroyed.
 */
#include "platform/SingleInstance.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QLocalServer>

#include <cstring>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the blocking forwarder on another thread while this one serves the socket.
bool forwardWhileServing(const QStringList& urls)
{
    // A 30 s limit leaves room for a slow machine; the polling loop keeps this thread serving
    // while the forwarder waits.
    auto result =
        std::async(std::launch::async, [urls] { return SingleInstance::forwardToRunningInstance(urls, 30000); });
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return result.get();
}

} // namespace

TEST(SingleInstance, NobodyListeningMeansNoForwarding)
{
    // With no listener at the path, a forward with a 200 ms limit must return false.
    EXPECT_FALSE(SingleInstance::forwardToRunningInstance({QStringLiteral("nookling://cheer")}, 200));
}

TEST(SingleInstance, ForwardsUrlsInOrderToTheListener)
{
    SingleInstance first;
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::urlsReceived);

    // Two links sent in one forward must arrive as a single signal whose first argument is the
    // whole list, in the order sent.
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("nookling://cheer"), QStringLiteral("nookling://feed?amount=5")}));
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }, 30000));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{QStringLiteral("nookling://cheer"), QStringLiteral("nookling://feed?amount=5")}));
}

TEST(SingleInstance, SocketIsTheUsersAloneAndAStaleOneIsTakenOver)
{
    // A socket file left by a crashed process.
    {
        // A plain QLocalServer takes the instance's own path first; after it is gone at the end of
        // this block, an instance must still be able to listen there.
        QLocalServer stale;
        stale.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(stale.listen(SingleInstance::socketPath()));
    }
    SingleInstance instance;
    ASSERT_TRUE(instance.listen());
    const QFileInfo info(SingleInstance::socketPath());
    EXPECT_TRUE(info.exists());
    // Neither read nor write may be allowed to group or others on the socket file.
    EXPECT_FALSE(info.permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

// A launch without links sends nothing: the running one is asked to show itself.
TEST(SingleInstance, AnEmptyMessageAsksTheListenerToShowItself)
{
    SingleInstance first;
    ASSERT_TRUE(first.listen());
    QSignalSpy urls(&first, &SingleInstance::urlsReceived);
    QSignalSpy shows(&first, &SingleInstance::showRequested);

    // An empty list is still sent, and must give exactly one showRequested and no urlsReceived.
    ASSERT_TRUE(forwardWhileServing({}));
    ASSERT_TRUE(waitUntil([&] { return !shows.isEmpty(); }, 30000));
    EXPECT_EQ(shows.count(), 1);
    EXPECT_EQ(urls.count(), 0);
}

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat info = {};
    // 0 stands for a missing path; the inode shows whether the socket file was replaced, and lstat
    // reports the file itself.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Connections nobody accepts, until the listener's backlog is full.
struct Flood
{
    // Nonblocking connects land in the listener's queue until it is full, when connect fails with
    // EAGAIN and full is set; any other error stops with full false, and 1000 tries bound the
    // loop.
    explicit Flood(const QString& path)
    {
        sockaddr_un to = {};
        to.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        std::memcpy(to.sun_path, bytes.constData(), std::size_t(bytes.size()));
        for (int i = 0; i < 1000; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
                full = errno == EAGAIN;
                ::close(fd);
                break;
            }
            // Descriptors stay open until destruction, so the queue stays full for the whole test.
            fds.push_back(fd);
        }
    }
    ~Flood()
    {
        for (int fd : fds)
            ::close(fd);
    }
    std::vector<int> fds;
    bool full = false;
};

} // namespace

// The lock decides who owns the name, not whether a connection got through: a second instance never
// listens in place of a live one, even one too busy to take connections.
TEST(SingleInstance, ALaterInstanceNeverTakesTheNameOfABusyOne)
{
    SingleInstance first;
    // A claim with no links on a free lock makes this instance the owner; only then does it
    // listen.
    ASSERT_EQ(first.claim({}), SingleInstance::Launch::first);
    ASSERT_TRUE(first.listen());
    const ino_t socket = inodeOf(SingleInstance::socketPath());
    // Busy: this thread serves nothing while the backlog is full.
    Flood flood(SingleInstance::socketPath());
    ASSERT_TRUE(flood.full);

    SingleInstance later;
    QElapsedTimer t;
    t.start();
    // The later claim must wait out about its 600 ms for an answer that cannot come, fail saying
    // the other did not answer, and then refuse to listen; the unchanged inode shows the socket
    // file was not removed and made again.
    EXPECT_EQ(later.claim({QStringLiteral("nookling://cheer")}, 600), SingleInstance::Launch::failed);
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_TRUE(later.errorString().contains(QStringLiteral("did not answer"))) << later.errorString().toStdString();
    EXPECT_FALSE(later.listen());
    EXPECT_TRUE(later.errorString().contains(QStringLiteral("another Nookling is running")))
        << later.errorString().toStdString();
    EXPECT_EQ(inodeOf(SingleInstance::socketPath()), socket);
}

TEST(SingleInstance, ALaterClaimHandsItsUrlsOverAndTheLockPassesOnWhenTheFirstEnds)
{
    // Held by pointer so the first instance can be destroyed midway, which releases the lock.
    auto first = std::make_unique<SingleInstance>();
    ASSERT_EQ(first->claim({}), SingleInstance::Launch::first);
    ASSERT_TRUE(first->listen());
    QSignalSpy received(first.get(), &SingleInstance::urlsReceived);

    SingleInstance later;
    // The claim blocks until the handover is done, so it runs on another thread while this one
    // serves; the future is waited on before later goes out of scope.
    auto result =
        std::async(std::launch::async, [&later] { return later.claim({QStringLiteral("nookling://cheer")}, 30000); });
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_EQ(result.get(), SingleInstance::Launch::handedOver);
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }, 30000));
    EXPECT_EQ(received.count(), 1);

    // Destroying the first instance frees the lock, so a fresh claim is first again and may
    // listen.
    first.reset();
    SingleInstance next;
    EXPECT_EQ(next.claim({}), SingleInstance::Launch::first);
    EXPECT_TRUE(next.listen()) << next.errorString().toStdString();
}

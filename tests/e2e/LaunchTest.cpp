// Starts the real nookling (offscreen) in a temporary HOME and checks what it leaves on disk.
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "support/AppHome.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Waits until the process prints `text` (or gives up) and returns everything printed so far.
void terminate(QProcess& process)
{
    sendSignal(process, SIGTERM);
    ASSERT_TRUE(process.waitForFinished(kAppPatienceMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace

TEST(Launch, TerminationSavesTheFreshPetAndTheNextLaunchLoadsIt)
{
    AppHome home;
    auto first = home.start();
    ASSERT_TRUE(waitUntilListening(home.runtime()));
    terminate(*first);

    const QByteArray saved = readFile(home.stateFile());
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(home.settingsValue(), saved);
    const auto pet = StorageService::decode(saved);
    EXPECT_EQ(pet->name(), QStringLiteral("Milo"));
    EXPECT_FALSE(pet->hasCompletedOnboarding());
    EXPECT_EQ(pet->hunger(), 85);

    // Rename the stored pet everywhere; the next run must carry it through.
    QByteArray renamed = saved;
    renamed.replace("\"Milo\"", "\"Pumpkin\"");
    QFile(home.settingsFile()).remove();
    QFile file(home.stateFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(renamed);
    file.close();

    auto second = home.start();
    ASSERT_TRUE(waitUntilListening(home.runtime()));
    terminate(*second);
    EXPECT_EQ(StorageService::decode(readFile(home.stateFile()))->name(), QStringLiteral("Pumpkin"));
}

TEST(Launch, ASecondLaunchHandsItsUrlsToTheRunningOne)
{
    AppHome home;
    auto first = home.start();
    ASSERT_TRUE(waitUntilListening(home.runtime()));

    // It returns instead of starting a second pet.
    // The texts arrive as they stand: a strict URL parser would refuse the host of the first. The second
    // prints its word escaped.
    auto second = home.start({QStringLiteral("nookling://action=wave&x=1"), QStringLiteral("nookling://%1B%5B31m")});
    ASSERT_TRUE(second->waitForFinished(kAppPatienceMs));
    EXPECT_EQ(second->exitCode(), 0);
    // It hands over without an event loop, so without Qt's socket notifiers and their warning.
    const QByteArray secondOutput = second->readAll();
    EXPECT_FALSE(secondOutput.contains("QSocketNotifier")) << secondOutput.constData();

    const QByteArray output = waitForOutput(*first, "Unknown command received: \\u001b[31m\n");
    EXPECT_TRUE(output.contains("⚠️ NooklingURLHandler: Unknown command received: wave\n"
                                "⚠️ NooklingURLHandler: Unknown command received: \\u001b[31m\n"))
        << output.constData();
    terminate(*first);
}

// A sound and a connected calendar load their libraries when first needed, and the single-instance socket
// needs no network library: none of these is mapped once launch is done.
TEST(Launch, LaunchMapsNoNetworkAudioOrCalendarStoreLibraries)
{
    AppHome home;
    // The link runs right after launch has finished.
    auto app = home.start({QStringLiteral("nookling://hello")});
    const QByteArray output = waitForOutput(*app, "Unknown command received: hello\n");
    ASSERT_TRUE(output.contains("Unknown command received: hello\n")) << output.constData();
    const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(app->processId()));
    ASSERT_FALSE(maps.isEmpty());
    for (const char* library :
         {"libQt6Network", "libgssapi_krb5", "libQt6Multimedia", "libecal-", "libedataserver-", "libnookling-"})
        EXPECT_FALSE(maps.contains(library)) << library << " is mapped at launch";
    terminate(*app);
}

TEST(Launch, GarbageInBothPlacesGivesAFreshPetWithTheDecodeLine)
{
    AppHome home;
    QDir().mkpath(QFileInfo(home.stateFile()).absolutePath());
    QDir().mkpath(QFileInfo(home.settingsFile()).absolutePath());
    QFile file(home.stateFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"species\": [[[[");
    file.close();
    QFile settings(home.settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\ncom.brindlewort.Nookling.state=@ByteArray(\\xff\\xfe garbage)\n");
    settings.close();

    auto process = home.start();
    const QByteArray output = waitForOutput(*process, "Failed to decode state from UserDefaults: ");
    EXPECT_TRUE(output.contains("Failed to decode state from UserDefaults: ")) << output.constData();
    terminate(*process);
    EXPECT_EQ(StorageService::decode(readFile(home.stateFile()))->name(), QStringLiteral("Milo"));
}

TEST(Launch, KillingDuringSavesNeverLeavesABrokenFile)
{
    AppHome home;
    auto clean = home.start();
    ASSERT_TRUE(waitUntilListening(home.runtime()));
    terminate(*clean);
    ASSERT_FALSE(readFile(home.stateFile()).isEmpty());

    for (int round = 0; round < 12; ++round) {
        auto process = home.start();
        QThread::msleep(150 + 40 * (round % 5));
        // Ask for the exit save, then kill at a moment that often lands inside it.
        sendSignal(*process, SIGTERM);
        QThread::usleep(700 * (round % 6));
        sendSignal(*process, SIGKILL);
        process->waitForFinished(20000);
        EXPECT_NO_THROW(StorageService::decode(readFile(home.stateFile()))) << "round " << round;
        EXPECT_NO_THROW(StorageService::decode(home.settingsValue())) << "round " << round;
    }
}

// A first instance too busy to take connections (stopped here, its backlog full) keeps its name: a later
// launch says it could not hand over and ends with a failure instead of becoming a second pet.
TEST(Launch, ALaterLaunchNeverBecomesASecondPetBesideABusyFirst)
{
    AppHome home;
    auto first = home.start();
    ASSERT_TRUE(waitUntilListening(home.runtime()));
    const QString socket =
        home.runtime() + u'/' + QDir(home.runtime()).entryList({QStringLiteral("nookling-*.sock")}, QDir::System)[0];
    const auto inodeOf = [](const QString& path) {
        struct stat info = {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const ino_t inode = inodeOf(socket);

    sendSignal(*first, SIGSTOP);
    std::vector<int> flood;
    sockaddr_un to = {};
    to.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket);
    std::memcpy(to.sun_path, path.constData(), std::size_t(path.size()));
    bool full = false;
    while (!full && flood.size() < 1000) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        full = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0;
        full ? void(::close(fd)) : flood.push_back(fd);
    }

    auto later = home.start({QStringLiteral("nookling://cheer")});
    const bool ended = later->waitForFinished(30000);
    const QByteArray output = later->readAll();
    sendSignal(*first, SIGCONT);
    for (int fd : flood)
        ::close(fd);
    if (!ended)
        later->kill();
    ASSERT_TRUE(ended) << "the later launch kept running beside the first";
    EXPECT_NE(later->exitCode(), 0);
    EXPECT_TRUE(output.contains("Nothing was handed over")) << output.constData();
    EXPECT_EQ(inodeOf(socket), inode);

    // Once it is free again, the first still takes links.
    auto next = home.start({QStringLiteral("nookling://wave")});
    ASSERT_TRUE(next->waitForFinished(kAppPatienceMs));
    EXPECT_EQ(next->exitCode(), 0);
    const QByteArray firstOutput = waitForOutput(*first, "Unknown command received: wave\n");
    EXPECT_TRUE(firstOutput.contains("Unknown command received: wave\n")) << firstOutput.constData();
    terminate(*first);
}

// Without a private folder for the socket (the cache folder is another user's), no instance can be
// found, so none is started.
TEST(Launch, ACacheFolderOfAnotherUserStartsNoPet)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    AppHome home;
    const QString folder = home.path() + QStringLiteral("/.cache/Nookling");
    QDir().mkpath(folder);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    QProcessEnvironment env = home.environment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));

    auto process = home.start({QStringLiteral("nookling://cheer")}, env);
    const bool ended = process->waitForFinished(15000);
    if (!ended)
        process->kill();
    ASSERT_TRUE(ended) << "it started a pet";
    EXPECT_NE(process->exitCode(), 0);
    const QByteArray output = process->readAll();
    EXPECT_TRUE(output.contains("belongs to another user")) << output.constData();
    EXPECT_FALSE(QFileInfo::exists(home.stateFile()));
}

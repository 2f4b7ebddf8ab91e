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

#include <csignal>

namespace {

// Waits until the process prints `text` (or gives up) and returns everything printed so far.
void terminate(QProcess& process)
{
    sendSignal(process, SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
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

    // It returns instead of starting a second pet. Under a sanitizer on a busy machine just starting and
    // ending the process can take more than a second, so the bound is loose.
    // The texts arrive as they stand: a strict URL parser would refuse the host of the first. The second
    // prints its word escaped.
    auto second = home.start({QStringLiteral("nookling://action=wave&x=1"), QStringLiteral("nookling://%1B%5B31m")});
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_EQ(second->exitCode(), 0);

    const QByteArray output = waitForOutput(*first, "Unknown command received: \\u001b[31m\n");
    EXPECT_TRUE(output.contains("⚠️ NooklingURLHandler: Unknown command received: wave\n"
                                "⚠️ NooklingURLHandler: Unknown command received: \\u001b[31m\n"))
        << output.constData();
    terminate(*first);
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

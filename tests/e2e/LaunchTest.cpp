// Starts the real nookling (offscreen) in a temporary HOME and checks what it leaves on disk.
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

class Home
{
public:
    Home()
    {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_dir.path(); }
    QString runtime() const { return m_dir.path() + QStringLiteral("/run"); }
    QString stateFile() const { return path() + QStringLiteral("/.local/share/Nookling/pet_state.json"); }
    QString settingsFile() const { return path() + QStringLiteral("/.config/Nookling/Nookling.conf"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    std::unique_ptr<QProcess> start(const QStringList& args = {}) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(NOOK_NOOKLING_BINARY), args);
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    QByteArray settingsValue() const
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        return settings.value(StorageService::userDefaultsKey()).toByteArray();
    }

private:
    QTemporaryDir m_dir;
};


// Waits until the process prints `text` (or gives up) and returns everything printed so far.
QByteArray waitForOutput(QProcess& process, const QByteArray& text, int timeoutMs = 5000)
{
    QByteArray output;
    QElapsedTimer t;
    t.start();
    while (!output.contains(text) && t.elapsed() < timeoutMs) {
        process.waitForReadyRead(50);
        output += process.readAll();
    }
    return output;
}

void terminate(QProcess& process)
{
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace

TEST(Launch, TerminationSavesTheFreshPetAndTheNextLaunchLoadsIt)
{
    Home home;
    auto first = home.start();
    QThread::msleep(700);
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
    QThread::msleep(700);
    terminate(*second);
    EXPECT_EQ(StorageService::decode(readFile(home.stateFile()))->name(), QStringLiteral("Pumpkin"));
}

TEST(Launch, ASecondLaunchHandsItsUrlsToTheRunningOne)
{
    Home home;
    auto first = home.start();
    QThread::msleep(700);

    QElapsedTimer t;
    t.start();
    auto second = home.start({QStringLiteral("nookling://cheer")});
    ASSERT_TRUE(second->waitForFinished(3000));
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(second->exitCode(), 0);

    const QByteArray output = waitForOutput(*first, "URL received: nookling://cheer");
    EXPECT_TRUE(output.contains("URL received: nookling://cheer")) << output.constData();
    terminate(*first);
}

TEST(Launch, GarbageInBothPlacesGivesAFreshPetWithTheDecodeLine)
{
    Home home;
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
    Home home;
    auto clean = home.start();
    QThread::msleep(500);
    terminate(*clean);
    ASSERT_FALSE(readFile(home.stateFile()).isEmpty());

    for (int round = 0; round < 12; ++round) {
        auto process = home.start();
        QThread::msleep(150 + 40 * (round % 5));
        // Ask for the exit save, then kill at a moment that often lands inside it.
        ::kill(pid_t(process->processId()), SIGTERM);
        QThread::usleep(700 * (round % 6));
        ::kill(pid_t(process->processId()), SIGKILL);
        process->waitForFinished(5000);
        EXPECT_NO_THROW(StorageService::decode(readFile(home.stateFile()))) << "round " << round;
        EXPECT_NO_THROW(StorageService::decode(home.settingsValue())) << "round " << round;
    }
}

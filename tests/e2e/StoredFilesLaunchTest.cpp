// The real nookling with stored files it cannot read and folders it cannot write: it starts, keeps
// running, stops on SIGTERM, and says what is wrong.
#include "support/AppHome.h"
#include "support/NamedCases.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Table cases print by name (the cases live in this namespace).
using ::PrintTo;

int occurrences(const QByteArray& text, const QByteArray& part)
{
    return int(text.count(part));
}

void chmodPath(const QString& path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

struct OddFile
{
    const char* name;
    std::function<void(const AppHome& home)> make;
};

class OddStoredFile : public ::testing::TestWithParam<OddFile>
{
};

} // namespace

TEST_P(OddStoredFile, NeitherHangsNorCrashesTheStartAndIsReported)
{
    AppHome home;
    QDir().mkpath(home.dataFolder());
    QDir().mkpath(home.configFolder());
    GetParam().make(home);

    auto process = home.start();
    EXPECT_TRUE(waitUntilListening(home.runtime()));
    const QByteArray output = stopAndCollect(*process);
    EXPECT_EQ(occurrences(output, "Nookling cannot read the stored pet in "), 1) << output.constData();
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddStoredFile,
    ::testing::Values(
        OddFile{"fifoAsStateFile",
                [](const AppHome& home) { ::mkfifo(QFile::encodeName(home.stateFile()).constData(), 0600); }},
        OddFile{"stateFileLinkedToAFifo",
                [](const AppHome& home) {
                    ::mkfifo(QFile::encodeName(home.path() + QStringLiteral("/pipe")).constData(), 0600);
                    QFile::link(home.path() + QStringLiteral("/pipe"), home.stateFile());
                }},
        OddFile{"fifoAsSettingsFile",
                [](const AppHome& home) { ::mkfifo(QFile::encodeName(home.settingsFile()).constData(), 0600); }},
        OddFile{"stateFileLinkedToDevZero",
                [](const AppHome& home) { QFile::link(QStringLiteral("/dev/zero"), home.stateFile()); }}),
    caseName);

namespace {

struct Unwritable
{
    const char* name;
    bool permissionBased;
    std::function<void(const QString& folder)> breakFolder;
    std::function<void(const QString& folder)> repairFolder;
};

class UnwritableFolders : public ::testing::TestWithParam<Unwritable>
{
};

} // namespace

TEST_P(UnwritableFolders, AreNamedOnceEachAndThePetKeepsRunning)
{
    if (GetParam().permissionBased && ::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    AppHome home;
    auto first = home.start();
    ASSERT_TRUE(waitUntilListening(home.runtime()));
    stopAndCollect(*first);
    GetParam().breakFolder(home.dataFolder());
    GetParam().breakFolder(home.configFolder());

    auto process = home.start();
    EXPECT_TRUE(waitUntilListening(home.runtime()));
    const QByteArray output = stopAndCollect(*process);
    GetParam().repairFolder(home.dataFolder());
    GetParam().repairFolder(home.configFolder());

    EXPECT_EQ(occurrences(output, "Nookling cannot save the pet to "), 2) << output.constData();
    EXPECT_TRUE(output.contains(home.stateFile().toUtf8())) << output.constData();
    EXPECT_TRUE(output.contains(home.settingsFile().toUtf8())) << output.constData();
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableFolders,
                         ::testing::Values(Unwritable{"readOnly", true,
                                                      [](const QString& folder) { chmodPath(folder, 0555); },
                                                      [](const QString& folder) { chmodPath(folder, 0755); }},
                                           // What root cannot write either: a file where the folder should be.
                                           Unwritable{"fileInPlaceOfTheFolder", false,
                                                      [](const QString& folder) {
                                                          QDir(folder).removeRecursively();
                                                          writeFile(folder, "not a folder");
                                                      },
                                                      [](const QString&) {}}),
                         caseName);

// What a kill -9 can leave: a settings lock no live process holds, empty or written on another host. The
// start and the save at the end go on at once instead of waiting out the lock.
TEST(StaleSettingsLock, NeitherStallsTheStartNorTheSave)
{
    for (const QByteArray& lock : {QByteArray(), QByteArray("4242\nNookling\nanother-host.example\n")}) {
        AppHome home;
        const QString lockFile = home.settingsFile() + QStringLiteral(".lock");
        writeFile(lockFile, lock);
        auto process = home.start();
        EXPECT_TRUE(waitUntilListening(home.runtime()));
        // Listening, it has taken the lock away: nothing is left for the settings' writes to wait out.
        EXPECT_FALSE(QFile::exists(lockFile) && readFile(lockFile) == lock) << lock.constData();
        stopAndCollect(*process);
        EXPECT_FALSE(home.settingsValue().isEmpty()) << lock.constData();
    }
}

// A file-size limit (ulimit -f) makes the saves fail, reported as a full disk is; it does not end the app.
TEST(FileSizeLimit, SavesFailWithAMessageAndTheAppStopsCleanly)
{
    AppHome home;
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(home.environment());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral("prlimit"), {QStringLiteral("--fsize=600"), QStringLiteral("--"),
                                               QStringLiteral(NOOK_NOOKLING_BINARY)});
    ASSERT_TRUE(process->waitForStarted(kAppPatienceMs));
    EXPECT_TRUE(waitUntilListening(home.runtime()));
    const QByteArray output = stopAndCollect(*process);
    EXPECT_TRUE(output.contains("Nookling cannot save the pet to ")) << output.constData();
}

// The store when writing fails: a full disk, read-only folders, files where its folders should be; and what
// a killed run leaves behind.
#include "core/StorageFaultsFixture.h"
#include "support/CaptureStderr.h"
#include "support/NamedCases.h"
#include "support/TestFiles.h"

#include <QLockFile>
#include <QSysInfo>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Table cases print by name (the cases live in this namespace).
using ::PrintTo;

// Limits the size of files this process writes, as a full disk would, while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old = {};
    void (*m_oldHandler)(int) = nullptr;
};

struct FullDisk
{
    const char* name;
    rlim_t bytes;
};

class FullDiskSave : public StorageFaults, public ::testing::WithParamInterface<FullDisk>
{
};

} // namespace

TEST_P(FullDiskSave, KeepsBothPreviousCopiesAndSaysSoOncePerPlace)
{
    StorageService store;
    store.save(PetState({.name = QStringLiteral("Biscuit")}));
    const QByteArray fileBefore = readFile(stateFile);
    const QByteArray settingsBefore = readFile(settingsFile);
    ASSERT_TRUE(fileBefore.contains("Biscuit") && settingsBefore.contains("Biscuit"));

    PetState pumpkin({.name = QStringLiteral("Pumpkin")});
    std::string printed;
    {
        CaptureStderr err;
        FileSizeLimit limit(GetParam().bytes);
        store.save(pumpkin);
        store.save(pumpkin);
        printed = err.take();
    }
    EXPECT_EQ(readFile(stateFile), fileBefore);
    EXPECT_EQ(readFile(settingsFile), settingsBefore);
    EXPECT_EQ(lineCount(printed), 2) << printed;
    EXPECT_TRUE(mentions(printed, stateFile) && mentions(printed, settingsFile)) << printed;
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{"pet_state.json"});
    EXPECT_EQ(QDir(configFolder).entryList(QDir::Files), QStringList{"Nookling.conf"});

    // Room again: the save goes through silently, and the next failure is told again.
    CaptureStderr again;
    store.save(pumpkin);
    EXPECT_TRUE(readFile(stateFile).contains("Pumpkin"));
    EXPECT_TRUE(readFile(settingsFile).contains("Pumpkin"));
    {
        FileSizeLimit limit(GetParam().bytes);
        store.save(pumpkin);
    }
    EXPECT_EQ(lineCount(again.take()), 2);
}

INSTANTIATE_TEST_SUITE_P(Limits, FullDiskSave,
                         ::testing::Values(FullDisk{"noRoomAtAll", 0}, FullDisk{"roomForAFewBytes", 200}), caseName);

namespace {

struct BrokenPlaces
{
    const char* name;
    bool permissionBased;
    std::function<void(const QString& folder)> breakFolder;
    std::function<void(const QString& folder)> repairFolder;
};

class UnwritablePlaces : public StorageFaults, public ::testing::WithParamInterface<BrokenPlaces>
{
};

} // namespace

TEST_P(UnwritablePlaces, AreNamedOnceUntilASaveThereWorks)
{
    if (GetParam().permissionBased && ::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    StorageService store;
    PetState pet;
    store.save(pet);
    const auto breakBoth = [&] {
        GetParam().breakFolder(dataFolder);
        GetParam().breakFolder(configFolder);
    };
    const auto repairBoth = [&] {
        GetParam().repairFolder(dataFolder);
        GetParam().repairFolder(configFolder);
    };

    breakBoth();
    CaptureStderr broken;
    store.save(pet);
    store.save(pet);
    const std::string printed = broken.take();
    EXPECT_EQ(lineCount(printed), 2) << printed;
    EXPECT_TRUE(mentions(printed, stateFile) && mentions(printed, settingsFile)) << printed;

    repairBoth();
    QFile::remove(stateFile);
    QFile::remove(settingsFile);
    CaptureStderr repaired;
    store.save(pet);
    EXPECT_EQ(repaired.take(), "");
    EXPECT_FALSE(readFile(stateFile).isEmpty());
    EXPECT_FALSE(readFile(settingsFile).isEmpty());

    breakBoth();
    CaptureStderr brokenAgain;
    store.save(pet);
    EXPECT_EQ(lineCount(brokenAgain.take()), 2);
    repairBoth();
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritablePlaces,
                         ::testing::Values(BrokenPlaces{"readOnlyFolders", true,
                                                        [](const QString& folder) { chmodPath(folder, 0555); },
                                                        [](const QString& folder) { chmodPath(folder, 0755); }},
                                           // What root cannot write either: a file where the folder should be.
                                           BrokenPlaces{"filesWhereTheFoldersShouldBe", false,
                                                        [](const QString& folder) {
                                                            QDir(folder).removeRecursively();
                                                            writeFile(folder, "not a folder");
                                                        },
                                                        [](const QString& folder) {
                                                            QFile::remove(folder);
                                                            QDir().mkpath(folder);
                                                        }}),
                         caseName);

TEST_F(StorageFaults, LeftoversOfAKilledRunAreRemovedAndNothingElse)
{
    writeFile(stateFile, storedPet("Kept"));
    writeFile(settingsFile, "[General]\n");
    const QStringList ours = {stateFile + QStringLiteral(".a1B2c3"), settingsFile + QStringLiteral(".Zz9Yy8")};
    const QStringList others = {stateFile + QStringLiteral(".bak"), stateFile + QStringLiteral(".a1B2c3.old"),
                                dataFolder + QStringLiteral("/notes.txt"), settingsFile + QStringLiteral(".toolong1")};
    for (const QString& path : ours + others)
        writeFile(path, "{");
    // The lock of a process that is gone (no process has the largest pid).
    writeFile(settingsFile + QStringLiteral(".lock"),
              "2147483647\nnookling\n" + QSysInfo::machineHostName().toUtf8() + '\n');

    StorageService::removeLeftovers();
    for (const QString& path : ours)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : others + QStringList{stateFile, settingsFile})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(settingsFile + QStringLiteral(".lock")));

    // A lock held by a live process stays.
    QLockFile held(settingsFile + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    StorageService::removeLeftovers();
    EXPECT_TRUE(QFileInfo::exists(settingsFile + QStringLiteral(".lock")));
}

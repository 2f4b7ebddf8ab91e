// The store when writing fails: a full disk, read-only folders, files where its folders should be, a FIFO
// put in place of the settings file; and what a killed run leaves behind.
#include "core/StorageFaultsFixture.h"
#include "core/persistence/ProcessSafety.h"
#include "support/CaptureStderr.h"
#include "support/NamedCases.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSettings>
#include <QSysInfo>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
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
    StorageService store{UserDefaults::settings()};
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
    StorageService store{UserDefaults::settings()};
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
    const QStringList others = {stateFile + QStringLiteral(".bak"),
                                stateFile + QStringLiteral(".a1B2c3.old"),
                                dataFolder + QStringLiteral("/notes.txt"),
                                settingsFile + QStringLiteral(".toolong1"),
                                stateFile + QStringLiteral(".a1B2c"),
                                stateFile + QStringLiteral(".a1-2c3"),
                                stateFile + QString::fromUtf16(u".a1B2c\u00e9"),
                                dataFolder + QStringLiteral("/xpet_state.json.a1B2c3")};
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

// Locks a killed run can leave that QLockFile cannot judge at once: QSettings would wait out its stale time
// (half a minute) at the first save.
TEST_F(StorageFaults, LocksWhoseOwnerCannotBeAliveGoAtOnce)
{
    const QString lock = settingsFile + QStringLiteral(".lock");
    const QByteArray thisHost = QSysInfo::machineHostName().toUtf8();
    const struct
    {
        const char* name;
        QByteArray content;
        bool removed;
    } cases[] = {
        {"empty", "", true},
        {"noPid", "nookling\n", true},
        {"anotherHost", QByteArray::number(::getpid()) + "\nNookling\nsome-other-host.example\n", true},
        {"goneProcess", "2147483647\nNookling\n" + thisHost + '\n', true},
        {"liveProcess", QByteArray::number(::getpid()) + "\nnook_core_tests\n" + thisHost + '\n', false},
    };
    for (const auto& c : cases) {
        writeFile(lock, c.content);
        StorageService::removeLeftovers();
        EXPECT_EQ(!QFileInfo::exists(lock), c.removed) << c.name;
        QFile::remove(lock);
    }

    // With the lock gone, the first save has nothing to wait out.
    writeFile(lock, "");
    StorageService::removeLeftovers();
    ASSERT_FALSE(QFileInfo::exists(lock));
    StorageService(UserDefaults::settings()).save(PetState({.name = QStringLiteral("Quick")}));
    EXPECT_TRUE(readFile(settingsFile).contains("Quick"));
}

TEST_F(StorageFaults, FileSizeSignalMakesTheWriteFailInsteadOfEndingTheProcess)
{
    const QString path = dataFolder + QStringLiteral("/big");
    QDir().mkpath(dataFolder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ignoreFileSizeSignal();
        rlimit limited = {600, 600};
        ::setrlimit(RLIMIT_FSIZE, &limited);
        QFile file(path);
        const bool failed =
            file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(QByteArray(4096, 'x')) < 4096;
        ::_exit(failed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Collaborators keep the settings object for the whole run: a failed save must not replace it, and its own
// automatic writes must not cut the file short on a full disk.
TEST_F(StorageFaults, SettingsStayOneObjectAndWriteOnlyWhole)
{
    StorageService store{UserDefaults::settings()};
    QSettings& settings = UserDefaults::settings();
    store.save(PetState({.name = QStringLiteral("Biscuit")}));
    const QByteArray before = readFile(settingsFile);
    ASSERT_TRUE(before.contains("Biscuit"));

    {
        CaptureStderr err;
        FileSizeLimit limit(200);
        store.save(PetState({.name = QStringLiteral("Pumpkin")}));
        // What the wellness tracker does: a value set, written by the store's next automatic write.
        settings.setValue(QStringLiteral("wellness/standCount"), 3);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(readFile(settingsFile), before);
        err.take();
    }
    EXPECT_EQ(&UserDefaults::settings(), &settings);
    EXPECT_EQ(settings.value(QStringLiteral("wellness/standCount")).toInt(), 3);

    // Room again: the next save writes everything still pending, through the same object.
    CaptureStderr err;
    store.save(PetState({.name = QStringLiteral("Pumpkin")}));
    EXPECT_EQ(err.take(), "");
    const QByteArray after = readFile(settingsFile);
    EXPECT_TRUE(after.contains("Pumpkin") && after.contains("standCount=3")) << after.constData();
}

// A FIFO put in place of the settings file while running: saves and automatic writes go on without
// blocking, the FIFO is left alone and the problem is named.
TEST_F(StorageFaults, AFifoInPlaceOfTheSettingsFileNeverBlocksAWrite)
{
    StorageService store{UserDefaults::settings()};
    store.save(PetState({.name = QStringLiteral("Biscuit")}));
    QFile::remove(settingsFile);
    const QByteArray fifo = QFile::encodeName(settingsFile);
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);

    // Should a write block in open(), a reader after half a minute (a bound for a hung test, not a speed) lets
    // it through, so the test ends and fails.
    std::promise<void> done;
    std::atomic<bool> letThrough = false;
    std::thread watchdog([&fifo, &letThrough, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
            return;
        letThrough = true;
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        finished.wait();
        ::close(reader);
    });
    CaptureStderr err;
    store.save(PetState({.name = QStringLiteral("Pumpkin")}));
    UserDefaults::settings().setValue(QStringLiteral("wellness/standCount"), 4);
    QCoreApplication::sendPostedEvents();
    const std::string printed = err.take();
    done.set_value();
    watchdog.join();

    EXPECT_FALSE(letThrough) << "a write waited on the FIFO";
    EXPECT_TRUE(mentions(printed, settingsFile) && printed.find("not a regular file") != std::string::npos) << printed;
    struct stat info = {};
    ASSERT_EQ(::lstat(fifo.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(readFile(stateFile).contains("Pumpkin"));

    // A regular file again: what waited is written.
    QFile::remove(settingsFile);
    EXPECT_EQ(UserDefaults::sync(UserDefaults::settings()), std::nullopt);
    EXPECT_TRUE(readFile(settingsFile).contains("standCount=4"));
}

// The store against stored files it cannot read: FIFOs, links to devices, folders, huge or unreadable
// files. None is waited on or read without bound, and none is saved over.
#include "core/StorageFaultsFixture.h"
#include "support/CaptureStderr.h"
#include "support/NamedCases.h"
#include "support/TestFiles.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

// Table cases print by name (the cases live in this namespace).
using ::PrintTo;

// What is at `path` without following a link: its type bits and size, to see that nothing replaced it.
std::pair<mode_t, off_t> kindOf(const QString& path)
{
    // Zeroed for the failing case; a path that cannot be examined gives {0, 0}.
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {0, 0};
    // Masking with S_IFMT drops the permission bits, so a mode change alone does not alter the
    // result; the size shows a rewrite.
    return {info.st_mode & S_IFMT, info.st_size};
}

void makeFifo(const QString& path)
{
    // mkfifo creates no parent folders, and SetUp removed them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A fatal assertion in a void helper returns only from the helper, so the calling test goes on
    // and fails through its later checks.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

// A reader stuck opening a FIFO is set free after `patience` (a bound for a hung test, not a speed) by opening
// the writing end, so a test that would hang ends; setFree() tells whether a reader had to be.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString& fifo, std::chrono::seconds patience = std::chrono::seconds(30))
        : m_thread([path = QFile::encodeName(fifo), patience, this] {
              const auto deadline = std::chrono::steady_clock::now() + patience;
              // Polls every 20 ms until the destructor sets m_done; before the deadline it only
              // sleeps.
              while (!m_done) {
                  if (std::chrono::steady_clock::now() > deadline) {
                      // Opens only while a reader waits on the other end.
                      const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                      // Past the deadline it tries on every pass, so a reader that arrives later
                      // is freed too.
                      if (fd >= 0) {
                          // Recorded so the test fails instead of hanging.
                          m_setFree = true;
                          ::close(fd);
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {}
    ~FifoWatchdog()
    {
        // Stopping and joining here keeps the thread from outliving the path and flags it uses;
        // leaving the scope waits at most one 20 ms sleep.
        m_done = true;
        m_thread.join();
    }

    bool setFree() const { return m_setFree; }

private:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_setFree{false};
    std::thread m_thread;
};

// One table case: make turns a path into something that cannot be read, and repair makes it
// readable again. Only RepairableStateFile calls repair, so the other cases leave it empty.
struct Unreadable
{
    const char* name;
    bool permissionBased; // root reads it anyway
    std::function<void(const QString& path)> make;
    std::function<void(const QString& path)> repair;
};

// Three fixtures with the same parameter type, so that each suite takes its own table of cases.
class UnreadableStateFile : public StorageFaults, public ::testing::WithParamInterface<Unreadable>
{
};

class RepairableStateFile : public StorageFaults, public ::testing::WithParamInterface<Unreadable>
{
};

class UnreadableSettingsFile : public StorageFaults, public ::testing::WithParamInterface<Unreadable>
{
};

} // namespace

TEST_F(StorageFaults, TheSettingsFileIsWhereQSettingsKeepsIt)
{
    // The fixture's settingsFile comes from UserDefaults::filePath, so it must be the file
    // QSettings really uses.
    EXPECT_EQ(UserDefaults::filePath(), UserDefaults::settings().fileName());
}

// Nothing is waited on or read without bound, and what could not be read is not saved over.
TEST_P(UnreadableStateFile, IsPassedOverPromptlyAndNeverSavedOver)
{
    if (GetParam().permissionBased && ::geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions";
    GetParam().make(stateFile);
    const auto before = kindOf(stateFile);

    StorageService store{UserDefaults::settings()};
    CaptureStderr err;
    std::unique_ptr<PetState> pet;
    {
        // The watchdog lives only around the load, and setFree is read before its destructor runs,
        // so a reader that had to be freed fails the test.
        FifoWatchdog watchdog(stateFile);
        pet = store.load();
        EXPECT_FALSE(watchdog.setFree()) << "the load waited on a FIFO";
    }
    // Saving the fresh pet must leave the unreadable state file as it was.
    store.save(*pet);
    const std::string printed = err.take();

    EXPECT_EQ(pet->name(), QStringLiteral("Milo"));
    // Across the load and the save there is one line in all, and it names the state file.
    EXPECT_EQ(lineCount(printed), 1) << printed;
    EXPECT_TRUE(mentions(printed, stateFile)) << printed;
    EXPECT_EQ(kindOf(stateFile), before);
    // The save also leaves the settings file uncreated.
    EXPECT_FALSE(QFileInfo::exists(settingsFile));
    // Undoes the noPermission case's mode 0 on the file.
    chmodPath(stateFile, 0600);
}

INSTANTIATE_TEST_SUITE_P(
    Things, UnreadableStateFile,
    ::testing::Values(Unreadable{"fifo", false, [](const QString& path) { makeFifo(path); }, {}},
                      Unreadable{"linkToFifo",
                                 false,
                                 [](const QString& path) {
                                     makeFifo(path + QStringLiteral(".pipe"));
                                     // The state path is a symbolic link to a FIFO beside it, so
                                     // opening the path by following links would reach the FIFO.
                                     QFile::link(path + QStringLiteral(".pipe"), path);
                                 },
                                 {}},
                      Unreadable{"linkToDevZero",
                                 false,
                                 [](const QString& path) {
                                     QDir().mkpath(QFileInfo(path).absolutePath());
                                     // /dev/zero never reaches an end, so only a bounded read of
                                     // this link returns.
                                     QFile::link(QStringLiteral("/dev/zero"), path);
                                 },
                                 {}},
                      Unreadable{"folder", false, [](const QString& path) { QDir().mkpath(path); }, {}},
                      Unreadable{"overOneMegabyte",
                                 false,
                                 [](const QString& path) {
                                     // A valid pet followed by 1100 KiB of spaces: still JSON, but
                                     // more than 1024 KiB, so only its size gets it passed over.
                                     writeFile(path, storedPet("Real") + QByteArray(1100 * 1024, ' '));
                                 },
                                 {}},
                      Unreadable{"noPermission",
                                 true,
                                 [](const QString& path) {
                                     writeFile(path, storedPet("Real"));
                                     // Mode 0 removes every permission bit, including the owner's
                                     // read bit.
                                     chmodPath(path, 0);
                                 },
                                 {}}),
    caseName);

TEST_P(RepairableStateFile, TheRealPetComesBackOnceItCanBeRead)
{
    if (GetParam().permissionBased && ::geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions";
    GetParam().make(stateFile);
    {
        StorageService store{UserDefaults::settings()};
        CaptureStderr err;
        const auto pet = store.load();
        EXPECT_EQ(pet->name(), QStringLiteral("Milo"));
        // Two saves of the fresh pet must leave the stored pet unchanged, and no settings file may
        // appear.
        store.save(*pet);
        store.save(*pet);
    }
    EXPECT_FALSE(QFileInfo::exists(settingsFile));

    // Once repaired, reset gives a new settings object and a new service, so the load reads the
    // file from disk and finds the stored pet.
    GetParam().repair(stateFile);
    UserDefaults::reset();
    StorageService next{UserDefaults::settings()};
    EXPECT_EQ(next.load()->name(), QStringLiteral("Real"));
}

INSTANTIATE_TEST_SUITE_P(Things, RepairableStateFile,
                         ::testing::Values(Unreadable{
                                               "overOneMegabyte", false,
                                               [](const QString& path) {
                                                   // repair's trimmed() strips the trailing spaces,
                                                   // which brings the file back under the limit.
                                                   writeFile(path, storedPet("Real") + QByteArray(1100 * 1024, ' '));
                                               },
                                               [](const QString& path) { writeFile(path, readFile(path).trimmed()); }},
                                           Unreadable{"noPermission", true,
                                                      [](const QString& path) {
                                                          writeFile(path, storedPet("Real"));
                                                          chmodPath(path, 0);
                                                      },
                                                      [](const QString& path) { chmodPath(path, 0600); }}),
                         caseName);

// The settings file is opened by QSettings, which would wait on a FIFO and read any size.
TEST_P(UnreadableSettingsFile, IsNeitherOpenedNorSavedOver)
{
    if (GetParam().permissionBased && ::geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions";
    // A valid state file, so the load can fall back to it when the settings file cannot be opened.
    writeFile(stateFile, storedPet("FromFile"));
    GetParam().make(settingsFile);
    const auto settingsBefore = kindOf(settingsFile);
    const QByteArray fileBefore = readFile(stateFile);

    StorageService store{UserDefaults::settings()};
    CaptureStderr err;
    std::unique_ptr<PetState> pet;
    {
        // Watches the settings file this time, since QSettings is what would open it.
        FifoWatchdog watchdog(settingsFile);
        pet = store.load();
        EXPECT_FALSE(watchdog.setFree()) << "the load waited on a FIFO";
    }
    store.save(*pet);
    const std::string printed = err.take();

    EXPECT_EQ(pet->name(), QStringLiteral("FromFile"));
    EXPECT_EQ(lineCount(printed), 1) << printed;
    EXPECT_TRUE(mentions(printed, settingsFile)) << printed;
    EXPECT_EQ(kindOf(settingsFile), settingsBefore);
    // The save must leave the readable state file byte for byte as it was.
    EXPECT_EQ(readFile(stateFile), fileBefore);
    chmodPath(settingsFile, 0600);
}

INSTANTIATE_TEST_SUITE_P(Things, UnreadableSettingsFile,
                         ::testing::Values(Unreadable{"fifo", false, [](const QString& path) { makeFifo(path); }, {}},
                                           Unreadable{"overEightMegabytes",
                                                      false,
                                                      [](const QString& path) {
                                                          // A group header followed by 9 MiB of spaces, over
                                                          // the eight mebibytes in the case name.
                                                          writeFile(path, "[General]\n" +
                                                                              QByteArray(9 * 1024 * 1024, ' ') + '\n');
                                                      },
                                                      {}},
                                           Unreadable{"noPermission",
                                                      true,
                                                      [](const QString& path) {
                                                          writeFile(path, "[General]\n");
                                                          chmodPath(path, 0);
                                                      },
                                                      {}}),
                         caseName);

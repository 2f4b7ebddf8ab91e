/*
 * Tests how StorageService keeps a PetState in two copies: a value in a QSettings store under
 * userDefaultsKey and a JSON file at stateFilePath. The fixture clears the app's settings and both
 * the current and legacy data folders, and holds a service bound to the app's settings. The tests
 * cover the first run, which copy a load takes when one is damaged, hand-written or legacy, the
 * file moved aside when it is not JSON, held saves, a failed encoding and temporary files. Output
 * is captured to check where each message goes and how many lines it takes.
 */
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "support/CaptureStderr.h"
#include "support/CaptureStdout.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QByteArray documentFor(const char* species, const char* name)
{
    // The species and name are filled in and every other field is fixed, so a test can change one
    // field by replacing its text.
    return QStringLiteral(R"({"species": "%1", "name": "%2", "hunger": 50, "happiness": 50, "energy": 50,
        "level": 2, "experience": 0, "coins": 10, "equippedAccessoryId": "none",
        "unlockedAccessoryIds": ["none"], "totalFocusMinutes": 0})")
        .arg(QLatin1String(species), QLatin1String(name))
        .toUtf8();
}

class StorageServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the settings object in memory; the data folders are removed as well, so no state
        // file from an earlier test is read.
        UserDefaults::settings().clear();
        QDir(StorageService::appSupportFolder()).removeRecursively();
        QDir(StorageService::legacyAppSupportFolder()).removeRecursively();
    }
    // Constructed with the fixture, which happens before SetUp runs.
    StorageService store{UserDefaults::settings()};
};

} // namespace

TEST_F(StorageServiceTest, FirstRunGivesAFreshPetSilently)
{
    CaptureStdout out;
    const auto pet = store.load();
    EXPECT_EQ(out.take(), "");
    EXPECT_EQ(pet->name(), QStringLiteral("Milo"));
    EXPECT_FALSE(pet->hasCompletedOnboarding());
}

TEST_F(StorageServiceTest, SaveWritesTheSameBytesToSettingsAndFileAndCreatesTheFolder)
{
    PetState pet({.name = QStringLiteral("Biscuit")});
    store.save(pet);
    const QByteArray file = readFile(StorageService::stateFilePath());
    ASSERT_FALSE(file.isEmpty());
    // The settings value and the file must hold byte-identical documents.
    EXPECT_EQ(UserDefaults::settings().value(StorageService::userDefaultsKey()).toByteArray(), file);
    EXPECT_TRUE(StorageService::stateFilePath().endsWith(QStringLiteral("/Nookling/pet_state.json")));

    // A new process reads it back from the settings file on disk.
    UserDefaults::reset();
    // A new service on the settings object given out after reset, as a new process would have, so
    // the name can only come from disk.
    EXPECT_EQ(StorageService(UserDefaults::settings()).load()->name(), QStringLiteral("Biscuit"));
}

TEST_F(StorageServiceTest, DamagedSettingsValueFallsToTheFileWithOneLine)
{
    UserDefaults::settings().setValue(StorageService::userDefaultsKey(), QByteArray("{ not json"));
    writeFile(StorageService::stateFilePath(), documentFor("puppetDragon", "FromFile"));
    CaptureStdout out;
    const auto pet = store.load();
    const std::string printed = out.take();
    EXPECT_EQ(pet->name(), QStringLiteral("FromFile"));
    // rfind from position 0 checks that the output starts with the prefix. The line count below
    // must be one, so reading the file prints nothing more.
    EXPECT_EQ(printed.rfind("Failed to decode state from UserDefaults: ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
}

TEST_F(StorageServiceTest, HandWrittenTextInTheSettingsIsReadAsData)
{
    // Stored as a QString rather than bytes, as text typed into the settings file would be read;
    // the load must still decode it.
    UserDefaults::settings().setValue(StorageService::userDefaultsKey(), QString::fromUtf8(documentFor("cat", "Txt")));
    EXPECT_EQ(store.load()->name(), QStringLiteral("Txt"));
}

// A file that is not JSON at all gives a fresh pet, but is never saved over: it is kept aside first.
TEST_F(StorageServiceTest, AFileThatIsNotJsonIsKeptAsideBeforeAFreshPetIsSaved)
{
    writeFile(StorageService::stateFilePath(), "\x89garbage");
    CaptureStdout out;
    CaptureStderr err;
    const auto pet = store.load();
    // The load and the save both run before the checks, so the damaged file must already be moved
    // aside when the fresh pet is written over its path.
    store.save(*pet);
    const std::string printed = err.take();
    EXPECT_EQ(pet->name(), QStringLiteral("Milo"));
    EXPECT_EQ(out.take(), "");

    const QStringList aside =
        QDir(StorageService::appSupportFolder()).entryList({QStringLiteral("pet_state.json.broken-*")}, QDir::Files);
    // Exactly one broken-* copy holds the old bytes, and its name is printed to stderr while
    // stdout stays empty.
    ASSERT_EQ(aside.size(), 1) << printed;
    EXPECT_EQ(readFile(StorageService::appSupportFolder() + u'/' + aside.first()), "\x89garbage");
    EXPECT_NE(printed.find(aside.first().toStdString()), std::string::npos) << printed;
    EXPECT_TRUE(readFile(StorageService::stateFilePath()).contains("Milo"));
}

// One value out of range in both copies costs that value only, not the pet.
TEST_F(StorageServiceTest, OneBadValueInBothCopiesKeepsThePet)
{
    // The volume is rejected in a different way each time: 1e308 is a finite double, 1e400 is
    // beyond the largest double, and NaN is not a JSON number.
    for (const char* volume : {"1e308", "1e400", "NaN"}) {
        QByteArray document = documentFor("puppetDragon", "Ember");
        // Level and coins differ from a fresh pet's, so the checks below show that the stored
        // values were kept.
        document.replace("\"level\": 2", "\"level\": 7").replace("\"coins\": 10", "\"coins\": 4242");
        document.replace("\"totalFocusMinutes\": 0",
                         "\"totalFocusMinutes\": 0, \"soundVolume\": " + QByteArray(volume));
        UserDefaults::settings().setValue(StorageService::userDefaultsKey(), document);
        writeFile(StorageService::stateFilePath(), document);
        CaptureStdout out;
        const auto pet = store.load();
        EXPECT_EQ(out.take(), "") << volume;
        EXPECT_EQ(pet->name(), QStringLiteral("Ember")) << volume;
        EXPECT_EQ(pet->level(), 7) << volume;
        EXPECT_EQ(pet->coins(), 4242) << volume;
        EXPECT_TRUE(pet->hasCompletedOnboarding()) << volume;
    }
}

TEST_F(StorageServiceTest, AFolderInPlaceOfTheFileIsPassedOver)
{
    // mkpath leaves a folder at the state file's path; the load passes over it and reads the
    // legacy file.
    QDir().mkpath(StorageService::stateFilePath());
    writeFile(StorageService::legacyStateFilePath(), documentFor("bari", "Old"));
    EXPECT_EQ(store.load()->name(), QStringLiteral("Old"));
}

// Handed a store other than the app's, the service holds, writes and names that store, and leaves the app's
// alone.
TEST_F(StorageServiceTest, TheStoreHandedToItIsTheOneItHoldsWritesAndNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.conf"));
    QSettings other(path, QSettings::IniFormat);
    StorageService service(other);
    const PetState pet({.name = QStringLiteral("Pip")});

    // While held, neither the pet nor another change is written, not even by the store's own write.
    service.holdSaves();
    // While saves are held, neither this save nor a key set directly on the same QSettings reaches
    // the file, even after processEvents.
    service.save(pet);
    other.setValue(QStringLiteral("elsewhere"), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(path));
    // Releasing writes the pet and the other key together.
    service.releaseSaves();
    const QSettings written(path, QSettings::IniFormat);
    EXPECT_EQ(written.value(StorageService::userDefaultsKey()).toByteArray(),
              readFile(StorageService::stateFilePath()));
    EXPECT_EQ(written.value(QStringLiteral("elsewhere")).toInt(), 1);
    // The app's own settings never get the key.
    EXPECT_FALSE(UserDefaults::settings().contains(StorageService::userDefaultsKey()));

    // A store that cannot be written is named by its own file.
    ASSERT_TRUE(QFile::remove(path));
    // A folder at the settings path makes the store's own write fail, and the message names that
    // path.
    ASSERT_TRUE(QDir().mkpath(path));
    CaptureStderr err;
    service.save(pet);
    const std::string printed = err.take();
    EXPECT_NE(printed.find("cannot save the pet to " + path.toStdString() + ": "), std::string::npos) << printed;
}

TEST_F(StorageServiceTest, LegacyPlacesAreReadNotWrittenAndMigrateOnTheNextSave)
{
    // Both legacy places hold a pet. The settings value is the one loaded, and its stored species
    // kuro is read as puppetShadow.
    UserDefaults::settings().setValue(StorageService::legacyUserDefaultsKey(), documentFor("kuro", "Legacy"));
    writeFile(StorageService::legacyStateFilePath(), documentFor("cat", "LegacyFile"));
    CaptureStdout out;
    const auto pet = store.load();
    EXPECT_EQ(out.take(), "");
    EXPECT_EQ(pet->name(), QStringLiteral("Legacy"));
    EXPECT_EQ(pet->species(), PetSpecies::puppetShadow);
    // Loading writes nothing to the new place.
    EXPECT_FALSE(QFileInfo::exists(StorageService::stateFilePath()));

    store.save(*pet);
    EXPECT_TRUE(readFile(StorageService::stateFilePath()).contains("\"species\": \"puppetShadow\""));
    // Saving writes the new place but leaves both legacy copies untouched.
    EXPECT_TRUE(UserDefaults::settings().contains(StorageService::legacyUserDefaultsKey()));
    EXPECT_EQ(readFile(StorageService::legacyStateFilePath()), documentFor("cat", "LegacyFile"));
}

TEST_F(StorageServiceTest, FailedEncodingPrintsOneLineAndKeepsBothCopies)
{
    PetState good({.name = QStringLiteral("Good")});
    store.save(good);
    const QByteArray before = readFile(StorageService::stateFilePath());

    PetState broken;
    // Infinity has no JSON number form, so encoding fails and both earlier copies must stay byte
    // for byte.
    broken.setEnergy(std::numeric_limits<double>::infinity());
    CaptureStdout out;
    store.save(broken);
    const std::string printed = out.take();
    EXPECT_EQ(printed.rfind("Failed to save pet state: ", 0), 0u) << printed;
    EXPECT_EQ(readFile(StorageService::stateFilePath()), before);
    EXPECT_EQ(UserDefaults::settings().value(StorageService::userDefaultsKey()).toByteArray(), before);
}

TEST_F(StorageServiceTest, SaveLeavesNoTemporaryFilesBehind)
{
    PetState pet;
    for (int i = 0; i < 5; ++i)
        store.save(pet);
    // After five saves the folder holds only the state file, so no temporary file from any of the
    // writes is left.
    EXPECT_EQ(QDir(StorageService::appSupportFolder()).entryList(QDir::Files), QStringList{"pet_state.json"});
}

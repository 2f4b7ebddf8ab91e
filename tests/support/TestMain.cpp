// Test entry: each test process gets its own HOME and XDG folders in a temporary folder, Qt's test paths,
// and an offscreen QApplication (a QCoreApplication where NOOK_TEST_NO_GUI is defined), so no test touches
// the real user's files or display. A test program runs whole in one process: after each test, what it may
// have left behind (the interface language, the settings store, files in HOME) is put back.
#include "core/localization/LocalizationManager.h"
#include "core/persistence/UserDefaults.h"
#ifdef NOOK_TEST_PROCESS_PER_TEST
#include "support/ProcessPerTest.h"
#endif

#include <gtest/gtest.h>

#ifdef NOOK_TEST_NO_GUI
#include <QCoreApplication>
#else
#include <QApplication>
#endif
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const char* const kFolders[] = {"config", "data", "cache", "runtime"};

void makeFolders(const QString& home)
{
    for (const char* sub : kFolders)
        QDir().mkpath(home + u'/' + QLatin1String(sub));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Gives the owner back the folders a test closed to them, so that they can be removed.
void openFolders(const QString& folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!entry.isSymLink())
            openFolders(entry.filePath());
}

// Puts back, after each test, what the test may have left in this process for the next one.
class Reset : public ::testing::EmptyTestEventListener
{
public:
    explicit Reset(QString home) : m_home(std::move(home)) {}

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
        // Emptied and written, then let go: the next test opens a new store over an empty folder.
        UserDefaults::settings().clear();
        UserDefaults::reset();
        openFolders(m_home);
        for (const QFileInfo& entry :
             QDir(m_home).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        makeFolders(m_home);
    }

private:
    QString m_home;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/nookling-test-XXXXXX"));
    const QByteArray root = home.path().toLocal8Bit();
    makeFolders(home.path());
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    if (qEnvironmentVariableIsEmpty("NOOK_TEST_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);

#ifdef NOOK_TEST_NO_GUI
    QCoreApplication app(argc, argv);
#else
    QApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
#ifdef NOOK_TEST_PROCESS_PER_TEST
    if (const std::optional<int> status = runEachTestInAProcessOfItsOwn(argc, argv))
        return *status;
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new Reset(home.path()));
    const int result = RUN_ALL_TESTS();
    // The settings store writes what is pending when it goes, so it goes before the folder it writes into.
    UserDefaults::reset();
    return result;
}

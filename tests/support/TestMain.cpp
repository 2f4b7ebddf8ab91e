// Test entry: each test process gets its own HOME and XDG folders in a temporary folder, Qt's test paths,
// and an offscreen QApplication, so no test touches the real user's files or display.
#include "core/persistence/UserDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/nookling-test-XXXXXX"));
    const QByteArray root = home.path().toLocal8Bit();
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir().mkpath(home.path() + u'/' + QLatin1String(sub));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    if (qEnvironmentVariableIsEmpty("NOOK_TEST_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The settings store writes what is pending when it goes, so it goes before the folder it writes into.
    UserDefaults::reset();
    return result;
}

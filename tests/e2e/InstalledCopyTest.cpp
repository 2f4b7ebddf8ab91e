// An installed copy under a prefix of its own: it finds the art installed beside it, not the art of the
// checkout it was built from, and the desktop entry's icon is there.
#include "support/AppHome.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

TEST(InstalledCopy, FindsTheArtInstalledBesideIt)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    if (cmake.isEmpty())
        GTEST_SKIP() << "cmake is not installed";
    QTemporaryDir prefix;
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(cmake, {QStringLiteral("--install"), QStringLiteral(NOOK_BUILD_DIR), QStringLiteral("--prefix"),
                          prefix.path()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().constData();
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/nookling.svg"))));
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/applications/nookling.desktop"))));
    // The modules loaded on first use lie where the installed executable looks: ../lib/nookling beside bin.
    for (const char* module : {"libnookling-sound.so", "libnookling-calendar-store.so"})
        EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("bin/../lib/nookling/") + QLatin1String(module))))
            << module;

    // The installed cat differs from the checkout's: its head does not load. A copy that took the checkout's
    // art would report a loaded cat.
    const QString head = prefix.filePath(QStringLiteral("share/nookling/puppet/cat/head.png"));
    ASSERT_TRUE(QFileInfo::exists(head));
    QFile file(head);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a picture");
    file.close();

    AppHome home;
    QProcess app;
    QProcessEnvironment env = home.environment();
    env.remove(QStringLiteral("XDG_DATA_DIRS"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(prefix.filePath(QStringLiteral("bin/nookling")), {QStringLiteral("--quit-after-launch")});
    ASSERT_TRUE(app.waitForFinished(30000));
    const QByteArray output = app.readAll();
    EXPECT_TRUE(output.contains("Loaded Milo (Tabby Cat) (isLoaded=false)")) << output.constData();
}

// What is shipped names no folder of the checkout it was built from: the program finds its data as an
// installed copy does, and its debug information names the sources relative to the checkout.
TEST(InstalledCopy, ShippedFilesNameNoFolderOfTheCheckout)
{
    const QByteArray checkout(NOOK_SOURCE_DIR);
    const QString wide = QStringLiteral(NOOK_SOURCE_DIR);
    const QByteArray checkoutUtf16(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    for (const QString& path :
         {QStringLiteral(NOOK_NOOKLING_BINARY), QStringLiteral(NOOK_BUILD_DIR "/app/libnookling-sound.so"),
          QStringLiteral(NOOK_BUILD_DIR "/app/libnookling-calendar-store.so")}) {
        const QByteArray bytes = readFile(path);
        ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();
        EXPECT_FALSE(bytes.contains(checkout)) << path.toStdString();
        EXPECT_FALSE(bytes.contains(checkoutUtf16)) << path.toStdString() << ", as a Qt string literal";
    }
}

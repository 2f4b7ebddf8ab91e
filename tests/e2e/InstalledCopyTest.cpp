// An installed copy under a prefix of its own: it finds the art installed beside it, not the art of the
// checkout it was built from, and the desktop entry's icon is there.
#include "support/AppHome.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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

namespace {

// Where the checkout's folder shows up in a file: each place with the text that runs on to the string's end.
QList<QByteArray> namesUnder(const QByteArray& bytes, const QByteArray& folder)
{
    QList<QByteArray> names;
    for (qsizetype at = bytes.indexOf(folder); at >= 0; at = bytes.indexOf(folder, at + 1)) {
        qsizetype end = at;
        while (end < bytes.size() && bytes.at(end) >= 0x20 && bytes.at(end) < 0x7f)
            ++end;
        names.append(bytes.mid(at, end - at));
    }
    return names;
}

bool namesASourceFile(const QByteArray& name, const QByteArray& folder)
{
    static const QRegularExpression source(QStringLiteral("^/[A-Za-z0-9_./+-]+\\.(cpp|h|moc)$"));
    return source.match(QString::fromLatin1(name.mid(folder.size()))).hasMatch();
}

} // namespace

// What is shipped names no folder of the checkout it was built from: the program finds its data as an
// installed copy does, and its debug information names the sources relative to the checkout. GCC's
// sanitizers keep each source file's full name for their reports, so a sanitized build may name source
// files there, and nothing else of the checkout.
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
        for (const QByteArray& name : namesUnder(bytes, checkout)) {
            if (NOOK_SANITIZED && namesASourceFile(name, checkout))
                continue;
            ADD_FAILURE() << path.toStdString() << " names " << name.constData();
        }
        EXPECT_FALSE(bytes.contains(checkoutUtf16)) << path.toStdString() << ", as a Qt string literal";
    }
}

TEST(InstalledCopy, OnlySourceFileNamesCountAsASanitizersReport)
{
    using namespace std::literals;
    const QByteArray folder("/home/me/nookling");
    const struct {
        std::string_view bytes;
        QList<QByteArray> names;
        bool allSources;
    } cases[] = {
        {"x\0/home/me/nookling/src/ui/Bubble.cpp\0/home/me/nookling/build/moc_Pet.cpp\0/home/me/nookling/a/X.moc"sv,
         {"/home/me/nookling/src/ui/Bubble.cpp", "/home/me/nookling/build/moc_Pet.cpp", "/home/me/nookling/a/X.moc"},
         true},
        {"/home/me/nookling/assets\0"sv, {"/home/me/nookling/assets"}, false},
        {"/home/me/nookling\0"sv, {"/home/me/nookling"}, false},
        {"/home/me/nookling/src/a.cpp/../../assets\0"sv, {"/home/me/nookling/src/a.cpp/../../assets"}, false},
        {"nothing here"sv, {}, true},
    };
    for (const auto& c : cases) {
        const QByteArray bytes(c.bytes.data(), qsizetype(c.bytes.size()));
        const QList<QByteArray> names = namesUnder(bytes, folder);
        EXPECT_EQ(names, c.names) << bytes.toStdString();
        EXPECT_EQ(std::all_of(names.begin(), names.end(),
                              [&](const QByteArray& n) { return namesASourceFile(n, folder); }),
                  c.allSources)
            << bytes.toStdString();
    }
}

// The single-instance socket against other users, odd runtime folders, long paths and misbehaving clients.
#include "platform/SingleInstance.h"
#include "support/NamedCases.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Table cases print by name (the cases live in this namespace).
using ::PrintTo;

// The uid and gid that the root-only cases give folders and the forked listener to, so they belong
// to a user other than the one running the tests.
constexpr uid_t kNobody = 65534;

// Sets or removes an environment variable while it lives.
class EnvOverride
{
public:
    // The old value is read in the initializer and m_had set before anything changes, so the
    // destructor can tell a variable that was unset from one set to empty; an empty optional
    // unsets the variable.
    EnvOverride(const char* name, std::optional<QByteArray> value) : m_name(name), m_old(qgetenv(name))
    {
        m_had = qEnvironmentVariableIsSet(name);
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    // Puts back the old bytes if the variable existed and removes it otherwise, so one case's
    // XDG_RUNTIME_DIR never carries into the next.
    ~EnvOverride() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    // Only the pointer is kept; every caller shown passes a string literal, which outlives the
    // override.
    const char* m_name;
    QByteArray m_old;
    bool m_had = false;
};

// Runs the blocking forwarder on another thread while this one serves the socket.
bool forwardWhileServing(const QStringList& urls)
{
    // forwardToRunningInstance blocks until it gets an answer, and the listener can only answer
    // from this thread's event loop; calling it directly would wait on itself, so it runs on
    // another thread while events are handled here every 5 ms.
    auto result = std::async(std::launch::async, [urls] { return SingleInstance::forwardToRunningInstance(urls); });
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    // One more pass after the future is ready lets events queued by the last exchange be handled
    // before the caller checks signals.
    QCoreApplication::processEvents();
    return result.get();
}

QString fallbackFolder()
{
    // The folder socketPath must fall back to when XDG_RUNTIME_DIR cannot be used; tests compare
    // the socket's folder and error texts against it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Nookling");
}

struct stat statOf(const QString& path)
{
    // lstat rather than stat, so a symbolic link at the path is reported as a link and fails
    // S_ISDIR; on error the zeroed struct is returned, whose mode also fails S_ISDIR.
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// One way XDG_RUNTIME_DIR can be unusable; needsRoot marks the cases that chown to kNobody and are
// skipped without root.
struct RuntimeFolder
{
    const char* name;
    bool needsRoot;
    // Makes the runtime folder in `scratch` and gives XDG_RUNTIME_DIR's value; nothing means unset.
    std::function<std::optional<QByteArray>(const QString& scratch)> make;
};

class UnusableRuntimeFolder : public ::testing::TestWithParam<RuntimeFolder>
{
};

} // namespace

// Never a shared name in /tmp: the socket goes into a folder of this user's that only they can enter.
TEST_P(UnusableRuntimeFolder, TheSocketGoesToThisUsersPrivateFolder)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    QTemporaryDir scratch;
    // make runs once per case and the override lasts only for the test; scratch is declared first,
    // so it is removed only after the variable has been restored.
    EnvOverride runtime("XDG_RUNTIME_DIR", GetParam().make(scratch.path()));

    // socketPath must refuse the runtime folder and pick the fallback, which must exist as a real
    // folder owned by the effective user with mode exactly 0700.
    const QString path = SingleInstance::socketPath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), fallbackFolder());
    const struct stat folder = statOf(fallbackFolder());
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_uid, ::geteuid());
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // The fallback must also work end to end: listening there and forwarding one link gives
    // exactly one urlsReceived.
    SingleInstance instance;
    ASSERT_TRUE(instance.listen()) << instance.errorString().toStdString();
    QSignalSpy received(&instance, &SingleInstance::urlsReceived);
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("nookling://cheer")}));
    EXPECT_TRUE(waitUntil([&] { return received.count() == 1; }));
}

// Each case gives socketPath a runtime folder it must refuse: unset, relative, open to others, or
// owned by another user.
INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableRuntimeFolder,
    ::testing::Values(RuntimeFolder{"unset", false, [](const QString&) { return std::nullopt; }},
                      RuntimeFolder{"relative", false, [](const QString&) { return QByteArray("run"); }},
                      RuntimeFolder{"openToOthers", false,
                                    [](const QString& scratch) {
                                        // A folder this user owns but with mode 0777, so others
                                        // can enter it.
                                        QDir().mkpath(scratch + QStringLiteral("/run"));
                                        ::chmod(QFile::encodeName(scratch + QStringLiteral("/run")).constData(), 0777);
                                        return QFile::encodeName(scratch + QStringLiteral("/run"));
                                    }},
                      RuntimeFolder{"anotherUsers", true,
                                    [](const QString& scratch) {
                                        // Private mode 0700 but owned by kNobody; a failed chown
                                        // is recorded as a failure and the case still goes on.
                                        QDir().mkpath(scratch + QStringLiteral("/run"));
                                        const QByteArray run = QFile::encodeName(scratch + QStringLiteral("/run"));
                                        ::chmod(run.constData(), 0700);
                                        EXPECT_EQ(::chown(run.constData(), kNobody, kNobody), 0);
                                        return run;
                                    }}),
    caseName);

namespace {

// Something placed at the fallback folder's own path before socketPath runs; make receives that
// path.
struct Squat
{
    const char* name;
    bool needsRoot;
    std::function<void(const QString& folder)> make;
};

class SquattedFallbackFolder : public ::testing::TestWithParam<Squat>
{
};

} // namespace

TEST_P(SquattedFallbackFolder, IsRefusedWithAReason)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    // With XDG_RUNTIME_DIR unset socketPath goes straight to the fallback; the fallback is removed
    // and only its parent made, so make places its squat on an empty path.
    EnvOverride runtime("XDG_RUNTIME_DIR", std::nullopt);
    QDir(fallbackFolder()).removeRecursively();
    QDir().mkpath(QFileInfo(fallbackFolder()).absolutePath());
    GetParam().make(fallbackFolder());

    QString problem;
    // socketPath returns an empty path and names the fallback folder in problem; listen must fail
    // with the same folder in its error, and a forward with a 200 ms limit must return false
    // instead of using the squatted folder.
    EXPECT_EQ(SingleInstance::socketPath(&problem), QString());
    EXPECT_TRUE(problem.contains(fallbackFolder())) << problem.toStdString();
    SingleInstance instance;
    EXPECT_FALSE(instance.listen());
    EXPECT_TRUE(instance.errorString().contains(fallbackFolder())) << instance.errorString().toStdString();
    EXPECT_FALSE(SingleInstance::forwardToRunningInstance({QStringLiteral("nookling://cheer")}, 200));
}

INSTANTIATE_TEST_SUITE_P(Squats, SquattedFallbackFolder,
                         ::testing::Values(Squat{"linkToAnotherFolder", false,
                                                 [](const QString& folder) {
                                                     // A real folder beside the fallback, and a symbolic
                                                     // link to it at the fallback's path.
                                                     QDir().mkpath(folder + QStringLiteral(".elsewhere"));
                                                     QFile::link(folder + QStringLiteral(".elsewhere"), folder);
                                                 }},
                                           Squat{"anotherUsersFolder", true,
                                                 [](const QString& folder) {
                                                     // A private folder at the fallback path that kNobody
                                                     // owns, so its owner differs from the effective
                                                     // user.
                                                     QDir().mkpath(folder);
                                                     const QByteArray path = QFile::encodeName(folder);
                                                     ::chmod(path.constData(), 0700);
                                                     EXPECT_EQ(::chown(path.constData(), kNobody, kNobody), 0);
                                                 }}),
                         caseName);

// Someone else listening at the name is not the running Nookling: nothing is handed to them.
TEST(SingleInstanceFaults, AListenerOfAnotherUserIsNotTrusted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can listen as another user";
    // The path this user's instance would listen at; it must fit sun_path together with its
    // terminating zero, which the copy of size() + 1 bytes includes.
    const QByteArray path = QFile::encodeName(SingleInstance::socketPath());
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(std::size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()) + 1);
    // The child writes one byte into this pipe once it listens, so the parent does not connect
    // before the socket exists.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);

    // The child binds where this user's instance would, then listens as "nobody": the listening end then
    // carries nobody's credentials. It does nothing that is unsafe after fork().
    const pid_t child = ::fork();
    // The child binds while still root, then drops the group before the user, since after
    // setresuid it could no longer change its gid; any failed step exits with 1 without writing to
    // the pipe.
    if (child == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0 ||
            ::listen(fd, 8) != 0)
            ::_exit(1);
        const char byte = 1;
        // The byte tells the parent it listens; pause keeps the socket open until the parent kills
        // the child.
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    char byte = 0;
    const bool listening = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);

    // A listener answers at the path, yet the forward must fail, and this user's instance must
    // still be able to listen at that path in its place.
    const bool forwarded = SingleInstance::forwardToRunningInstance({QStringLiteral("nookling://cheer")}, 1000);
    SingleInstance instance;
    const bool tookOver = instance.listen();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // The checks come only after the child is killed and reaped, so a failed assertion never
    // leaves the listener process running.
    ASSERT_TRUE(listening);
    EXPECT_FALSE(forwarded);
    EXPECT_TRUE(tookOver) << instance.errorString().toStdString();
}

// A socket address holds 107 bytes; a deeper runtime folder still works.
TEST(SingleInstanceFaults, ARuntimeFolderTooDeepForASocketAddressStillWorks)
{
    // A folder name of 120 characters pushes the socket path past what sun_path holds, as the
    // assert confirms; mode 0700 keeps the folder from being refused as open to others.
    QTemporaryDir scratch;
    const QString deep = scratch.path() + u'/' + QString(120, u'd');
    QDir().mkpath(deep);
    ::chmod(QFile::encodeName(deep).constData(), 0700);
    EnvOverride runtime("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    ASSERT_GE(QFile::encodeName(SingleInstance::socketPath()).size(), qsizetype(sizeof(sockaddr_un::sun_path)));

    // Even so, listening and forwarding must still work and socketPath must name a file that
    // exists.
    SingleInstance instance;
    ASSERT_TRUE(instance.listen()) << instance.errorString().toStdString();
    QSignalSpy received(&instance, &SingleInstance::urlsReceived);
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("nookling://cheer")}));
    EXPECT_TRUE(waitUntil([&] { return received.count() == 1; }));
    EXPECT_TRUE(QFileInfo::exists(SingleInstance::socketPath()));
}

namespace {

// The forwarder runs on its own thread and may log from there, so appends to g_warnings are
// serialized by this mutex.
std::mutex g_warningsMutex;
QStringList g_warnings;

// Records every message, whatever its type, not only warnings.
void collectWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(g_warningsMutex);
    g_warnings.append(message);
}

} // namespace

TEST(SingleInstanceFaults, AnOversizedMessageIsDroppedQuietly)
{
    SingleInstance instance;
    ASSERT_TRUE(instance.listen());
    QSignalSpy received(&instance, &SingleInstance::urlsReceived);
    // Any Qt message logged until the previous handler is restored ends up in g_warnings.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);

    // A message longer than maxMessageBytes; its result is ignored, and the listener must drop it
    // without logging and still take the next forward intact and alone.
    forwardWhileServing({QString(SingleInstance::maxMessageBytes + 10, u'x')});
    ASSERT_TRUE(forwardWhileServing({QStringLiteral("nookling://cheer")}));
    // Not asserted here, so the previous handler is restored before the count is checked.
    waitUntil([&] { return received.count() == 1; });
    qInstallMessageHandler(previous);

    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("nookling://cheer")});
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(u'\n').toStdString();
}

TEST(SingleInstanceFaults, ASilentConnectionIsClosedAfterAFewSeconds)
{
    SingleInstance instance;
    ASSERT_TRUE(instance.listen());
    QSignalSpy received(&instance, &SingleInstance::urlsReceived);
    QLocalSocket idle;
    // The client sends a message that is never finished and then stays silent; the instance must
    // close the connection itself within connectionTimeout plus two seconds of slack and emit
    // nothing for the partial message.
    idle.connectToServer(SingleInstance::socketPath());
    ASSERT_TRUE(idle.waitForConnected(1000));
    idle.write("nookling://never-finished");
    idle.flush();

    EXPECT_TRUE(waitUntil([&] { return idle.state() == QLocalSocket::UnconnectedState; },
                          int(SingleInstance::connectionTimeout.count()) + 2000));
    EXPECT_EQ(received.count(), 0);
}

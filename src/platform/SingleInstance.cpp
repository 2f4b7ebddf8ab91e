#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A folder only this user can enter, held open, or why there is none.
struct Folder
{
    int fd = -1;
    QString path;
    QString problem;
};

Folder openPrivateFolder(const QString& path, bool followLink, bool mayTighten)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return {-1, path, u"%1: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    struct stat info = {};
    QString problem;
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())
        problem = u"%1 belongs to another user"_s.arg(path);
    else if ((info.st_mode & 077) != 0 && !(mayTighten && ::fchmod(fd, 0700) == 0))
        problem = u"%1 is open to other users"_s.arg(path);
    if (!problem.isEmpty()) {
        ::close(fd);
        return {-1, path, problem};
    }
    return {fd, path, {}};
}

// XDG_RUNTIME_DIR when it is this user's and closed to others, else <cache>/Nookling, made so. Never a shared
// name in /tmp, where another user could be listening first.
Folder socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(u'/')) {
        Folder folder = openPrivateFolder(runtime, true, false);
        if (folder.fd >= 0)
            return folder;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {-1, {}, u"there is no cache folder"_s};
    const QString path = cache + u"/Nookling"_s;
    QDir().mkpath(cache);
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return openPrivateFolder(path, false, true);
}

QString instanceKey()
{
    // Keyed by the data folder, so instances with different HOMEs (tests) never meet.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QByteArray key = QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return u"nookling-"_s + QString::fromLatin1(key);
}

QString socketName()
{
    return instanceKey() + u".sock"_s;
}

QString lockName()
{
    return instanceKey() + u".lock"_s;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Where to listen or connect, with the folder held open while the address is used.
struct SocketAddress
{
    Folder folder = socketFolder();
    QString fullPath;
    QString address;

    SocketAddress()
    {
        if (folder.fd < 0)
            return;
        fullPath = folder.path + u'/' + socketName();
        // A socket address holds at most sizeof(sun_path) - 1 bytes. A longer path is reached through the
        // open folder, which gives a short name for the same place.
        const bool fits = QFile::encodeName(fullPath).size() < qsizetype(sizeof(sockaddr_un::sun_path));
        address = fits ? fullPath : u"/proc/self/fd/%1/%2"_s.arg(folder.fd).arg(socketName());
    }
    ~SocketAddress()
    {
        if (folder.fd >= 0)
            ::close(folder.fd);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    int takeFolder() { return std::exchange(folder.fd, -1); }
};

// Whether the process at the other end of a connected local socket runs as this user (for a listening end:
// ran as this user when it started listening).
bool peerIsThisUser(int fd)
{
    struct ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

using Deadline = std::chrono::steady_clock::time_point;

int millisecondsLeft(Deadline deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void pause(Deadline deadline)
{
    ::poll(nullptr, 0, std::min(50, millisecondsLeft(deadline)));
}

enum class Sent
{
    yes,
    // Nobody listening yet, or a backlog that is full: worth another try.
    notYet,
    // Someone else is there, or the message did not go through.
    no,
};

// One attempt with plain sockets: Qt's would need the application object's event dispatcher.
Sent sendOnce(const QString& address, const QByteArray& message, Deadline deadline)
{
    sockaddr_un to = {};
    to.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(address);
    if (std::size_t(path.size()) >= sizeof to.sun_path)
        return Sent::no;
    std::memcpy(to.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Sent::no;
    const auto result = [fd](Sent sent) {
        ::close(fd);
        return sent;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        return result(errno == EAGAIN || errno == ECONNREFUSED || errno == ENOENT || errno == EINTR ? Sent::notYet
                                                                                                    : Sent::no);
    // Only this user's process is the running Nookling; anyone else there is squatting the name.
    if (!peerIsThisUser(fd))
        return result(Sent::no);
    qsizetype written = 0;
    while (written < message.size()) {
        const ssize_t n =
            ::send(fd, message.constData() + written, std::size_t(message.size() - written), MSG_NOSIGNAL);
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return result(Sent::no);
        pollfd ready = {fd, POLLOUT, 0};
        if (::poll(&ready, 1, millisecondsLeft(deadline)) <= 0)
            return result(Sent::no);
    }
    // The end of the message: the listener reads until the connection closes.
    ::shutdown(fd, SHUT_WR);
    return result(Sent::yes);
}

// A socket, closed when its notifier goes; for a connection, what it has sent so far.
class OwnedSocket final : public QSocketNotifier
{
public:
    OwnedSocket(int fd, QObject* parent) : QSocketNotifier(fd, QSocketNotifier::Read, parent) {}
    ~OwnedSocket() override
    {
        setEnabled(false);
        ::close(int(socket()));
    }
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;

    // Reads nothing more; the socket closes once control is back in the event loop.
    void drop()
    {
        setEnabled(false);
        deleteLater();
    }

    QByteArray received;
};

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    stopListening();
    // The lock file stays: removing it could split the lock between two later launches.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void SingleInstance::stopListening()
{
    // The listening socket and every open connection close with the notifiers.
    delete std::exchange(m_listener, nullptr);
    if (m_folderFd >= 0) {
        ::unlinkat(m_folderFd, QFile::encodeName(socketName()).constData(), 0);
        ::close(std::exchange(m_folderFd, -1));
    }
}

QString SingleInstance::socketPath(QString* problem)
{
    const SocketAddress address;
    if (problem)
        *problem = address.folder.problem;
    return address.fullPath;
}

QByteArray SingleInstance::encodeMessage(const QStringList& urls)
{
    QByteArray message;
    for (const QString& url : urls)
        message += url.toUtf8().replace('\n', "%0A") + '\n';
    return message;
}

QStringList SingleInstance::decodeMessage(const QByteArray& message)
{
    QStringList urls;
    for (const QByteArray& line : message.split('\n')) {
        if (!line.isEmpty())
            urls.append(QString::fromUtf8(line));
    }
    return urls;
}

bool SingleInstance::forwardToRunningInstance(const QStringList& urls, int timeoutMs)
{
    const SocketAddress address;
    if (address.address.isEmpty())
        return false;
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const QByteArray message = encodeMessage(urls);
    for (;;) {
        const Sent sent = sendOnce(address.address, message, deadline);
        if (sent != Sent::notYet)
            return sent == Sent::yes;
        if (millisecondsLeft(deadline) == 0)
            return false;
        pause(deadline);
    }
}

SingleInstance::Lock SingleInstance::tryLock()
{
    if (m_lockFd >= 0)
        return Lock::taken;
    const SocketAddress address;
    if (address.folder.fd < 0) {
        m_error = u"no private folder for the socket (%1)"_s.arg(address.folder.problem);
        return Lock::failed;
    }
    const QString lockPath = address.folder.path + u'/' + lockName();
    const int fd = ::openat(address.folder.fd, QFile::encodeName(lockName()).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        m_error = u"%1: %2"_s.arg(lockPath, errnoText(errno));
        return Lock::failed;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        m_error = u"%1 is not a file of this user's"_s.arg(lockPath);
        return Lock::failed;
    }
    // Held by a live process, or by nobody: the kernel lets go of a lock when its process ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            m_error = u"another Nookling is running (it holds %1)"_s.arg(lockPath);
            return Lock::held;
        }
        m_error = u"%1: %2"_s.arg(lockPath, errnoText(error));
        return Lock::failed;
    }
    m_lockFd = fd;
    return Lock::taken;
}

SingleInstance::Launch SingleInstance::claim(const QStringList& urls, int timeoutMs)
{
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const QByteArray message = encodeMessage(urls);
    for (;;) {
        const Lock lock = tryLock();
        if (lock == Lock::taken)
            return Launch::first;
        if (lock == Lock::failed)
            return Launch::failed;
        // The running one may be starting (not listening yet) or busy (its backlog full): try again.
        const SocketAddress address;
        const Sent sent = address.address.isEmpty() ? Sent::no : sendOnce(address.address, message, deadline);
        if (sent == Sent::yes)
            return Launch::handedOver;
        if (sent == Sent::no) {
            m_error = u"the running Nookling could not be reached at %1"_s.arg(address.fullPath);
            return Launch::failed;
        }
        if (millisecondsLeft(deadline) == 0) {
            m_error = u"the running Nookling did not answer within %1 s"_s.arg(timeoutMs / 1000.0);
            return Launch::failed;
        }
        pause(deadline);
    }
}

bool SingleInstance::listen()
{
    if (m_listener)
        return true;
    SocketAddress address;
    if (address.address.isEmpty()) {
        m_error = u"no private folder for the socket (%1)"_s.arg(address.folder.problem);
        return false;
    }
    if (tryLock() != Lock::taken)
        return false;
    const QByteArray name = QFile::encodeName(socketName());
    // The lock is ours, so no live instance listens here: a socket file left is a dead process's, or
    // someone else's. The name is taken over.
    ::unlinkat(address.folder.fd, name.constData(), 0);
    sockaddr_un at = {};
    at.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(address.address);
    std::memcpy(at.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = u"%1 (%2)"_s.arg(errnoText(errno), address.fullPath);
        return false;
    }
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    // The folder is closed to others already; the socket is this user's alone as well. A full backlog
    // refuses a later launch, which tries again.
    if (!bound || ::fchmodat(address.folder.fd, name.constData(), 0600, 0) != 0 || ::listen(fd, 50) != 0) {
        m_error = u"%1 (%2)"_s.arg(errnoText(errno), address.fullPath);
        if (bound)
            ::unlinkat(address.folder.fd, name.constData(), 0);
        ::close(fd);
        return false;
    }
    m_folderFd = address.takeFolder();
    m_listener = new OwnedSocket(fd, this);
    connect(m_listener, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

void SingleInstance::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(int(m_listener->socket()), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        auto* connection = new OwnedSocket(fd, m_listener);
        QTimer::singleShot(connectionTimeout, connection, [connection] { connection->drop(); });
        connect(connection, &QSocketNotifier::activated, this, [this, connection] { read(connection); });
    }
}

void SingleInstance::read(QSocketNotifier* notifier)
{
    auto* connection = static_cast<OwnedSocket*>(notifier);
    if (!connection->isEnabled())
        return;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(int(connection->socket()), chunk, sizeof chunk, 0);
        if (n > 0) {
            connection->received.append(chunk, n);
            if (connection->received.size() > maxMessageBytes) {
                connection->drop();
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // A connection that broke off sent no whole message.
        const bool whole = n == 0;
        const QByteArray message = std::exchange(connection->received, {});
        connection->drop();
        if (!whole)
            return;
        const QStringList urls = decodeMessage(message);
        if (urls.isEmpty())
            Q_EMIT showRequested();
        else
            Q_EMIT urlsReceived(urls);
        return;
    }
}

#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

QString socketName()
{
    // Keyed by the data folder, so instances with different HOMEs (tests) never meet.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QByteArray key = QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return u"nookling-"_s + QString::fromLatin1(key) + u".sock"_s;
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
bool peerIsThisUser(qintptr fd)
{
    struct ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    // The server removes its socket file through the folder, so it goes first.
    delete m_server;
    if (m_folderFd >= 0)
        ::close(m_folderFd);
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
    QLocalSocket socket;
    socket.connectToServer(address.address);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Only this user's process is the running Nookling; anyone else there is squatting the name.
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(encodeMessage(urls));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    SocketAddress address;
    if (address.address.isEmpty()) {
        m_error = u"no private folder for the socket (%1)"_s.arg(address.folder.problem);
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(address.address)) {
        // A socket file left by a process that died, or one that is not this user's: take the name over.
        QLocalServer::removeServer(address.address);
        if (!m_server->listen(address.address)) {
            m_error = u"%1 (%2)"_s.arg(m_server->errorString(), address.fullPath);
            return false;
        }
    }
    m_folderFd = address.takeFolder();
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
    return true;
}

void SingleInstance::accept(QLocalSocket* socket)
{
    struct Incoming
    {
        QByteArray bytes;
        bool dropped = false;
    };
    auto incoming = std::make_shared<Incoming>();
    const auto drop = [socket, incoming] {
        incoming->dropped = true;
        socket->abort();
    };
    QTimer::singleShot(connectionTimeout, socket, drop);
    connect(socket, &QLocalSocket::readyRead, this, [socket, incoming, drop] {
        incoming->bytes += socket->readAll();
        if (incoming->bytes.size() > maxMessageBytes)
            drop();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming] {
        socket->deleteLater();
        // A dropped connection was aborted, and reading an aborted socket only warns.
        if (incoming->dropped)
            return;
        incoming->bytes += socket->readAll();
        if (incoming->bytes.size() > maxMessageBytes)
            return;
        const QStringList urls = decodeMessage(incoming->bytes);
        if (!urls.isEmpty())
            Q_EMIT urlsReceived(urls);
    });
}

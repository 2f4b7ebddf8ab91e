#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace {
// Bounds what one connection may send; a URL list is tiny.
constexpr qint64 kMaxMessageBytes = 64 * 1024;
} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath()
{
    // Keyed by the data folder, so instances with different HOMEs (tests, other users) never meet.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QByteArray key = QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // Without XDG_RUNTIME_DIR, Qt would warn and make one in /tmp; the socket is the user's alone anyway.
    const QString dir = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                            ? QDir::tempPath()
                            : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir + QStringLiteral("/nookling-") + QString::fromLatin1(key) + QStringLiteral(".sock");
}

bool SingleInstance::forwardToRunningInstance(const QStringList& urls, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QString& url : urls)
        message += url.toUtf8().replace('\n', "%0A") + '\n';
    socket.write(message);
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
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = socketPath();
    if (!m_server->listen(path)) {
        // A socket file left by a process that died; nothing answered on it, so take it over.
        QLocalServer::removeServer(path);
        if (!m_server->listen(path))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
                *buffer += socket->readAll();
                if (buffer->size() > kMaxMessageBytes)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                socket->deleteLater();
                if (buffer->size() > kMaxMessageBytes)
                    return;
                QStringList urls;
                for (const QByteArray& line : buffer->split('\n')) {
                    if (!line.isEmpty())
                        urls.append(QString::fromUtf8(line));
                }
                if (!urls.isEmpty())
                    Q_EMIT urlsReceived(urls);
            });
        }
    });
    return true;
}

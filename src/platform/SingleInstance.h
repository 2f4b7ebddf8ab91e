#pragma once

#include <QObject>
#include <QStringList>

#include <chrono>

class QLocalServer;
class QLocalSocket;

// One Nookling per user data folder. The first process listens on a local socket in a folder only this user
// can enter; a later one hands its URL arguments over, only to a listener of the same user, and exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket path for this user and data folder: in XDG_RUNTIME_DIR when that is the user's own folder
    // and closed to everyone else, otherwise in the user's cache folder under "Nookling", which is made so.
    // Empty (with `problem` set, when given) when no such folder can be had. May create that folder.
    static QString socketPath(QString* problem = nullptr);

    // Sends `urls` to a running instance; true when one of this user took them. Works without an event loop.
    static bool forwardToRunningInstance(const QStringList& urls, int timeoutMs = 2000);

    // Starts listening; false when the socket cannot be made, and errorString() says why.
    bool listen();
    QString errorString() const { return m_error; }

    // The message a later launch sends: one URL per line, a line break inside a URL sent as %0A.
    static QByteArray encodeMessage(const QStringList& urls);
    // The URLs of a whole message, in order; empty lines are skipped.
    static QStringList decodeMessage(const QByteArray& message);

    // Bounds what one connection may send; a URL list is tiny.
    static constexpr qint64 maxMessageBytes = 64 * 1024;
    // A connection still open after this is dropped with what it sent; a later launch sends at once.
    static constexpr std::chrono::milliseconds connectionTimeout{3000};

Q_SIGNALS:
    // Texts received from a later launch, in the order given.
    void urlsReceived(const QStringList& urls);

private:
    void accept(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    // The socket's folder, held open while listening when the socket is reached through it (see .cpp).
    int m_folderFd = -1;
    QString m_error;
};

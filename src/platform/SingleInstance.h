#pragma once

#include <QObject>
#include <QStringList>

#include <chrono>

class QSocketNotifier;

// One Nookling per user data folder. The first process holds a lock file beside its socket for its whole
// life and listens on a local socket in a folder only this user can enter; a later one hands its URL
// arguments over, only to a listener of the same user, and exits. Whoever holds the lock owns the name: a
// later launch that cannot get through to a busy instance never takes the socket from it.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Launch
    {
        // This process holds the lock: it is the running Nookling and may listen().
        first,
        // The running Nookling took the URLs (none: the request to show itself).
        handedOver,
        // Neither; errorString() says why.
        failed,
    };
    // Takes the lock, or hands `urls` to the instance that holds it, trying both until `timeoutMs` has
    // passed. Needs no event loop (it runs before the application object exists).
    Launch claim(const QStringList& urls, int timeoutMs = 5000);

    // The socket path for this user and data folder: in XDG_RUNTIME_DIR when that is the user's own folder
    // and closed to everyone else, otherwise in the user's cache folder under "Nookling", which is made so.
    // Empty (with `problem` set, when given) when no such folder can be had. May create that folder.
    static QString socketPath(QString* problem = nullptr);

    // Sends `urls` to a running instance; true when one of this user took them. A connection refused for
    // a full backlog is tried again until `timeoutMs`. Works without an event loop.
    static bool forwardToRunningInstance(const QStringList& urls, int timeoutMs = 2000);

    // Starts listening (taking the lock first when claim() has not); false when the socket cannot be made
    // or another instance holds the lock, and errorString() says why. Needs the application object.
    bool listen();
    QString errorString() const { return m_error; }
    // Stops listening (the socket file goes); the lock stays held.
    void stopListening();

    // The message a later launch sends: one URL per line, a line break inside a URL sent as %0A. A launch
    // without URLs sends an empty message: the running instance is asked to show itself.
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
    // A later launch without URLs finished its (empty) message.
    void showRequested();

private:
    // Takes every connection waiting on the listening socket.
    void acceptPending();
    // Reads what one connection has sent; at its end, says what it asked for.
    void read(QSocketNotifier* connection);
    enum class Lock
    {
        taken,
        held,
        failed,
    };
    // Takes the lock beside the socket (kept until the end); m_error says why not.
    Lock tryLock();

    // The listening socket's notifier (it owns the socket), parent of each open connection's notifier.
    QSocketNotifier* m_listener = nullptr;
    // The socket's folder, held open while listening when the socket is reached through it (see .cpp).
    int m_folderFd = -1;
    // The lock file, held (flock) from claim() or listen() to the end of the process.
    int m_lockFd = -1;
    QString m_error;
};

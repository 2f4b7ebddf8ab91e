#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One Nookling per user data folder. The first process listens on a user-only local socket; a later one
// hands its URL arguments over and exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket path for this user and data folder.
    static QString socketPath();

    // Sends `urls` to a running instance; true when one took them. Works without an event loop.
    static bool forwardToRunningInstance(const QStringList& urls, int timeoutMs = 2000);

    // Starts listening; false when the socket cannot be made.
    bool listen();

Q_SIGNALS:
    // Texts received from a later launch, in the order given.
    void urlsReceived(const QStringList& urls);

private:
    QLocalServer* m_server = nullptr;
};

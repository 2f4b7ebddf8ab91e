#pragma once

#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A media player on a test bus: its own connection, the name "org.mpris.MediaPlayer2.<id>", the player
// interface's PlaybackStatus and Metadata readable through the bus's standard properties interface, and
// PropertiesChanged signals sent as players send them (only what changed). Main thread.
class FakeMprisPlayer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
public:
    static inline const QString path = QStringLiteral("/org/mpris/MediaPlayer2");

    FakeMprisPlayer(const QString& address, const QString& id, const QString& status = QStringLiteral("Stopped"))
        : m_connectionName(QStringLiteral("player-") + id), m_name(QStringLiteral("org.mpris.MediaPlayer2.") + id),
          m_status(status)
    {
        m_bus = QDBusConnection::connectToBus(address, m_connectionName);
    }
    ~FakeMprisPlayer() override { leave(); }

    QString busName() const { return m_name; }
    QString playbackStatus() const { return m_status; }
    QVariantMap metadata() const { return m_metadata; }

    // Takes its name on the bus; false when it cannot.
    bool join()
    {
        return m_bus.isConnected() && m_bus.registerObject(path, this, QDBusConnection::ExportAllProperties) &&
               m_bus.registerService(m_name);
    }
    // Drops off the bus, as a player that quits.
    void leave()
    {
        if (!m_bus.isConnected())
            return;
        m_bus.unregisterObject(path);
        m_bus.unregisterService(m_name);
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_bus = QDBusConnection(QString());
    }

    // Returns once the bus has had what this player sent before, and passed it on.
    void roundTrip() { ::roundTrip(m_bus); }

    void setStatus(const QString& status)
    {
        m_status = status;
        sendChanged({{QStringLiteral("PlaybackStatus"), status}});
    }
    void setTrack(const QString& title, const QStringList& artists)
    {
        m_metadata = {{QStringLiteral("xesam:title"), title}, {QStringLiteral("xesam:artist"), artists}};
        sendChanged({{QStringLiteral("Metadata"), m_metadata}});
    }
    // Any PropertiesChanged, as any program could send it.
    void sendChanged(const QVariantMap& changed,
                     const QString& interface = QStringLiteral("org.mpris.MediaPlayer2.Player"))
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << interface << changed << QStringList();
        m_bus.send(signal);
    }
    void sendRaw(const QList<QVariant>& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

private:
    QString m_connectionName;
    QString m_name;
    QDBusConnection m_bus{QString()};
    QString m_status;
    QVariantMap m_metadata;
};

#pragma once

#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

// Returns once the bus has had what `connection` sent before, and passed it on.
inline void roundTrip(QDBusConnection& connection)
{
    connection.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
}

// A private session bus: a dbus-daemon of the test's own, stopped when this goes. It starts no services on
// demand, so only what a test serves answers. `address` stays empty when no daemon could be started.
class PrivateBus
{
public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(); }

    PrivateBus()
    {
        if (!m_config.open())
            return;
        m_config.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        m_config.flush();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + m_config.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000))
            return;
        QByteArray out;
        if (waitUntil([&] {
                m_daemon.waitForReadyRead(50);
                out += m_daemon.readAllStandardOutput();
                return out.contains('\n');
            }))
            address = QString::fromUtf8(out.trimmed());
    }
    ~PrivateBus()
    {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }

    // A connection of its own to this bus, named `name` in this process.
    QDBusConnection connect(const QString& name)
    {
        m_connections << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QString address;

private:
    QTemporaryFile m_config;
    QProcess m_daemon;
    QStringList m_connections;
};

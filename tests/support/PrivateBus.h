#pragma once

#include "support/WaitUntil.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// A private dbus-daemon for one test; `address` is empty when none could be started.
class PrivateBus
{
public:
    PrivateBus()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000))
            return;
        QByteArray printed;
        if (waitUntil([&] {
                m_daemon.waitForReadyRead(50);
                printed += m_daemon.readAllStandardOutput();
                return printed.contains('\n');
            }))
            address = QString::fromUtf8(printed.trimmed());
    }
    ~PrivateBus()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

    QString address;

private:
    QProcess m_daemon;
};

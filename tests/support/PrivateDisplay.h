#pragma once

// A private X server (Xvfb, on a display number of its choosing) and, when asked, openbox on it. A start that
// fails says why: what the server or the window manager printed, how each ended, whether the server still runs.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

class PrivateDisplay
{
public:
    // How long the server, the window manager and a tool may take on a machine busy with a build; every wait
    // ends as soon as it is done.
    static constexpr int kPatienceMs = 30000;
    // How often a window manager that ends before it manages the screen is started.
    static constexpr int kWindowManagerStarts = 3;

    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay() { stop(); }

    // Xvfb with one screen of `width` × `height` at 24 bits. It never resets: a reset, which comes when the last
    // client leaves, drops a client that is still connecting (a window manager starting while a tool looks at
    // the screen ends at once) and forgets what clients set (the root's colour).
    ::testing::AssertionResult startServer(int width, int height)
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        m_server.start();
        if (!m_server.waitForStarted(kPatienceMs))
            return ::testing::AssertionFailure() << "Xvfb did not start: " << m_server.errorString().toStdString();
        // The display's number, written once the server takes connections.
        QByteArray number;
        const QDeadlineTimer deadline(kPatienceMs);
        while (!number.contains('\n') && m_server.state() == QProcess::Running && !deadline.hasExpired()) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return ::testing::AssertionFailure() << "Xvfb did not report its display; " << serverState();
        m_name = u':' + QString::fromLatin1(number.trimmed());
        return ::testing::AssertionSuccess();
    }

    // openbox with `environment` on this display, once it manages the screen. One that ends before that is
    // started again, up to kWindowManagerStarts times.
    ::testing::AssertionResult startWindowManager(QProcessEnvironment environment)
    {
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        QStringList ends;
        for (int start = 1; start <= kWindowManagerStarts; ++start) {
            m_windowManager.setProcessEnvironment(environment);
            m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
            m_windowManager.start(QStringLiteral("openbox"), {});
            if (!m_windowManager.waitForStarted(kPatienceMs))
                return ::testing::AssertionFailure()
                       << "openbox did not start: " << m_windowManager.errorString().toStdString();
            const QDeadlineTimer deadline(kPatienceMs);
            while (m_windowManager.state() == QProcess::Running && !managesTheScreen(environment) &&
                   !deadline.hasExpired())
                m_windowManager.waitForFinished(50);
            if (m_windowManager.state() == QProcess::Running) {
                if (managesTheScreen(environment))
                    return ::testing::AssertionSuccess();
                return ::testing::AssertionFailure()
                       << "openbox runs but did not take the screen within " << kPatienceMs / 1000
                       << " s; it said: " << m_windowManager.readAll().toStdString() << "; " << serverState();
            }
            ends << QStringLiteral("start %1 %2, saying: %3")
                        .arg(start)
                        .arg(howItEnded(m_windowManager), QString::fromLocal8Bit(m_windowManager.readAll()).trimmed());
        }
        return ::testing::AssertionFailure()
               << "openbox did not start: " << ends.join(QStringLiteral("; ")).toStdString() << "; " << serverState();
    }

    // ":N", once the server runs.
    const QString& name() const { return m_name; }

    // The window manager, then the server.
    void stop()
    {
        end(m_windowManager);
        end(m_server);
    }

    // Asks `process` to end, and kills it if it does not within a few seconds.
    static void end(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(1000);
        }
    }

private:
    static QString howItEnded(const QProcess& process)
    {
        return process.exitStatus() == QProcess::NormalExit
                   ? QStringLiteral("ended with status %1").arg(process.exitCode())
                   : QStringLiteral("crashed");
    }

    std::string serverState()
    {
        if (m_server.state() == QProcess::Running)
            return "Xvfb runs";
        return QStringLiteral("Xvfb %1, saying: %2")
            .arg(howItEnded(m_server), QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed())
            .toStdString();
    }

    // The root names a window manager's check window, and that window names itself: the window manager that set
    // it is still connected (its windows go with it).
    static bool managesTheScreen(const QProcessEnvironment& environment)
    {
        static const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-f]+)"));
        const QRegularExpressionMatch root = id.match(property(environment, {QStringLiteral("-root")}));
        return root.hasMatch() &&
               id.match(property(environment, {QStringLiteral("-id"), root.captured(1)})).captured(1) ==
                   root.captured(1);
    }
    static QString property(const QProcessEnvironment& environment, QStringList args)
    {
        QProcess xprop;
        xprop.setProcessEnvironment(environment);
        xprop.start(QStringLiteral("xprop"), args << QStringLiteral("_NET_SUPPORTING_WM_CHECK"));
        xprop.waitForFinished(kPatienceMs);
        return QString::fromLatin1(xprop.readAllStandardOutput());
    }

    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
};

#pragma once

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

// How long a nookling (under a sanitizer, on a machine busy with a build) may take to start, answer or stop;
// every wait ends as soon as it is done.
inline constexpr int kAppPatienceMs = 30000;

// A temporary HOME for running the real nookling (offscreen), with a private runtime folder. Needs
// NOOK_NOOKLING_BINARY. Tests that take permissions away give them back before it goes.
class AppHome
{
public:
    AppHome()
    {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_dir.path(); }
    QString runtime() const { return m_dir.path() + QStringLiteral("/run"); }
    QString dataFolder() const { return path() + QStringLiteral("/.local/share/Nookling"); }
    QString configFolder() const { return path() + QStringLiteral("/.config/Nookling"); }
    QString stateFile() const { return dataFolder() + QStringLiteral("/pet_state.json"); }
    QString settingsFile() const { return configFolder() + QStringLiteral("/Nookling.conf"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Standard output and error together.
    std::unique_ptr<QProcess> start(const QStringList& args = {}) const { return start(args, environment()); }
    std::unique_ptr<QProcess> start(const QStringList& args, const QProcessEnvironment& env) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(NOOK_NOOKLING_BINARY), args);
        EXPECT_TRUE(process->waitForStarted(kAppPatienceMs));
        return process;
    }

    QByteArray settingsValue() const
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        return settings.value(QStringLiteral("com.brindlewort.Nookling.state")).toByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// Sends `signal` to the process, if it has been started: kill() with pid 0 would signal this whole
// process group, the test runner included.
inline void sendSignal(const QProcess& process, int signal)
{
    if (process.processId() > 0)
        ::kill(pid_t(process.processId()), signal);
}

// Waits until a nookling listens for later launches in `socketFolder`. It stops cleanly on SIGTERM from
// then on; false when it did not get there in time.
inline bool waitUntilListening(const QString& socketFolder, int timeoutMs = kAppPatienceMs)
{
    return waitUntil(
        [&] { return !QDir(socketFolder).entryList({QStringLiteral("nookling-*.sock")}, QDir::System).isEmpty(); },
        timeoutMs);
}

// Reads what the process prints until `text` shows up or time runs out; gives all it read.
inline QByteArray waitForOutput(QProcess& process, const QByteArray& text, int timeoutMs = kAppPatienceMs)
{
    QByteArray output;
    QElapsedTimer t;
    t.start();
    while (!output.contains(text) && t.elapsed() < timeoutMs) {
        process.waitForReadyRead(50);
        output += process.readAll();
    }
    return output;
}

// Asks for a clean stop and gives what the process printed; fails (and kills it) if it does not stop.
inline QByteArray stopAndCollect(QProcess& process)
{
    sendSignal(process, SIGTERM);
    const bool stopped = process.waitForFinished(kAppPatienceMs);
    if (!stopped) {
        process.kill();
        process.waitForFinished(3000);
    }
    const QByteArray output = process.readAll();
    EXPECT_TRUE(stopped) << "ignored SIGTERM\n" << output.constData();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(process.exitCode(), 0) << output.constData();
    return output;
}

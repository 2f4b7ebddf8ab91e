#pragma once

#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <signal.h>
#include <unistd.h>
#include <thread>

// The desktop's calendar store for one test process: a private session bus, made this process's session bus,
// with evolution-data-server's source registry and calendar factory started on it under the test's own HOME
// and XDG folders. Nothing is started on demand: what the test starts is all there is.
class EdsSession
{
public:
    static QString service(const QString& name)
    {
        for (const QString& dir : {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/libexec/evolution-data-server"),
                                   QStringLiteral("/usr/lib/evolution-data-server")})
            if (QFileInfo(dir + u'/' + name).isExecutable())
                return dir + u'/' + name;
        return {};
    }
    // Why the store cannot be started here, or nothing.
    static QString missing()
    {
        if (!PrivateBus::available())
            return QStringLiteral("no dbus-daemon");
        for (const char* name : {"evolution-source-registry", "evolution-calendar-factory"})
            if (service(QLatin1String(name)).isEmpty())
                return QStringLiteral("no %1 (evolution-data-server)").arg(QLatin1String(name));
        return {};
    }

    // Before anything in this process has used the session bus.
    EdsSession()
    {
        if (m_bus.address.isEmpty())
            return;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address.toUtf8());
        // dconf's own bus connection would end the process when the private bus goes.
        qputenv("GSETTINGS_BACKEND", "memory");
        m_watch = std::make_unique<QDBusConnection>(m_bus.connect(QStringLiteral("eds-session")));
    }
    ~EdsSession()
    {
        resumeFactory();
        for (QProcess* p : {&m_factory, &m_registry}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            ::kill(pid_t(p->processId()), SIGCONT);
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(1000);
        }
    }

    bool busUp() const { return m_watch && m_watch->isConnected(); }

    bool startRegistry()
    {
        return start(m_registry, QStringLiteral("evolution-source-registry"),
                     QStringLiteral("org.gnome.evolution.dataserver.Sources5"));
    }
    // `args` as for evolution-calendar-factory; a factory started with no client waiting ends on its own
    // unless kept running.
    bool startFactory(const QStringList& args = {})
    {
        return start(m_factory, QStringLiteral("evolution-calendar-factory"), QLatin1String(kFactoryBusName), args);
    }
    bool start() { return busUp() && startRegistry() && startFactory(); }

    // The calendar factory killed, as a crash would end it; true once its name has left the bus.
    bool killFactory()
    {
        m_factory.kill();
        m_factory.waitForFinished(5000);
        return waitUntil(
            [&] { return !m_watch->interface()->isServiceRegistered(QLatin1String(kFactoryBusName)).value(); }, 10000);
    }

    // The registry keeps its name on the bus but answers nothing, until resumed.
    void stallRegistry() { ::kill(pid_t(m_registry.processId()), SIGSTOP); }
    void resumeRegistry() { ::kill(pid_t(m_registry.processId()), SIGCONT); }

    // The calendar factory, and the backends it runs, keep their name on the bus but answer nothing, until
    // resumed.
    void stallFactory() { signalFactory(SIGSTOP); }
    void resumeFactory() { signalFactory(SIGCONT); }

    QString address() const { return m_bus.address; }

private:
    static constexpr const char* kFactoryBusName = "org.gnome.evolution.dataserver.Calendar8";

    bool start(QProcess& process, const QString& name, const QString& busName, const QStringList& args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address);
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        // The store keeps its files where this process's readers look (Qt's test folders).
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"),
                   QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(service(name), args);
        if (!process.waitForStarted(5000))
            return false;
        return waitUntil([&] { return m_watch->interface()->isServiceRegistered(busName).value(); }, 15000);
    }

    // The factory and every process it started.
    void signalFactory(int signal)
    {
        for (const qint64 pid : factoryTree())
            ::kill(pid_t(pid), signal);
    }

public:
    // The CPU time the factory and every process it started have spent so far, in milliseconds, those that have
    // ended (a backend with no client left) included.
    qint64 factoryCpuMs() const
    {
        qint64 ticks = 0;
        for (const qint64 pid : factoryTree()) {
            const QList<QByteArray> after = statAfterCommand(pid);
            // utime and stime, the 14th and 15th fields; cutime and cstime, those of its children waited for.
            if (after.size() > 14)
                ticks += after[11].toLongLong() + after[12].toLongLong() + after[13].toLongLong() +
                         after[14].toLongLong();
        }
        return ticks * 1000 / sysconf(_SC_CLK_TCK);
    }

private:
    // The fields of /proc/PID/stat after the command's closing parenthesis (the state first).
    static QList<QByteArray> statAfterCommand(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        const QByteArray fields = stat.readAll();
        return fields.mid(fields.lastIndexOf(')') + 2).split(' ');
    }

    QList<qint64> factoryTree() const
    {
        if (m_factory.state() == QProcess::NotRunning)
            return {};
        QList<qint64> tree{m_factory.processId()};
        for (qsizetype i = 0; i < tree.size(); ++i) {
            for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                // The parent is the second field after the command.
                const QList<QByteArray> after = statAfterCommand(pid.toLongLong());
                if (after.size() > 1 && after[1].toLongLong() == tree[i] && !tree.contains(pid.toLongLong()))
                    tree.append(pid.toLongLong());
            }
        }
        return tree;
    }

    PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> m_watch;
    QProcess m_registry;
    QProcess m_factory;
};

// The registry stalled while this lives: a wait on it ends only once it answers. Should the code under test wait
// on it, a watchdog lets it go after `patience` (a bound for a hung test, not a speed), and letGo() says so.
class StalledRegistry
{
public:
    explicit StalledRegistry(EdsSession& session, std::chrono::seconds patience = std::chrono::seconds(60))
        : m_session(session)
    {
        session.stallRegistry();
        m_watchdog = std::thread([this, patience] {
            std::unique_lock lock(m_mutex);
            if (m_ended.wait_for(lock, patience, [this] { return m_done; }))
                return;
            m_letGo = true;
            m_session.resumeRegistry();
        });
    }
    ~StalledRegistry()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_watchdog.join();
    }

    bool letGo() const { return m_letGo; }

private:
    EdsSession& m_session;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::atomic<bool> m_letGo = false;
    std::thread m_watchdog;
};

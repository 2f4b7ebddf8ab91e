// The settings portal reader against a real message bus: a private dbus-daemon, with a stand-in portal
// served from a thread of its own (the test's own reads block the main thread).
#include "platform/dbus/PortalAppearance.h"

#include "support/FakeAppearance.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <memory>

// Answers Read("org.freedesktop.appearance", "color-scheme") with its scheme, wrapped twice as older portals
// do, and announces changes.
// Qt's D-Bus object tree keeps nodes of an object exported on a private bus until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6DBus.so\nleak:libQt6Core.so\n";
}

class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::atomic<uint> scheme{0};
    // While held, a read is answered only once let go (a portal started on demand can take seconds); after a
    // minute (a bound for a hung test, not a speed) it is answered anyway, and heldOut says so.
    std::atomic<bool> held{false};
    std::atomic<bool> heldOut{false};
    std::atomic<int> reads{0};

public Q_SLOTS:
    QDBusVariant Read(const QString& settingNamespace, const QString& key)
    {
        ++reads;
        const QDeadlineTimer patience(60'000);
        while (held && !patience.hasExpired())
            QThread::msleep(5);
        heldOut = held.load();
        if (settingNamespace != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(uint(scheme))));
    }

Q_SIGNALS:
    void SettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);
};

namespace {

class PortalAppearanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        QByteArray address;
        ASSERT_TRUE(waitUntil([&] {
            m_daemon.waitForReadyRead(50);
            address += m_daemon.readAllStandardOutput();
            return address.contains('\n');
        })) << "the bus reported no address";
        m_address = QString::fromUtf8(address.trimmed());
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, QStringLiteral("client")));
        ASSERT_TRUE(bus->isConnected());
    }

    void TearDown() override
    {
        if (m_portalThread.isRunning()) {
            m_portalThread.quit();
            m_portalThread.wait();
        }
        for (const QString& name : m_portals.keys())
            stopPortal(name);
        qDeleteAll(m_stopped);
        bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

    // Puts a stand-in portal on the bus under the real name, on a connection of its own named `connection`.
    FakePortal* startPortal(uint scheme, bool held = false, const QString& connection = QStringLiteral("portal"))
    {
        auto* portal = new FakePortal;
        portal->scheme = scheme;
        portal->held = held;
        portal->moveToThread(&m_portalThread);
        m_portalThread.start();
        m_portals.insert(connection, portal);
        QDBusConnection portalBus = QDBusConnection::connectToBus(m_address, connection);
        EXPECT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        EXPECT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        return portal;
    }

    // The stand-in on `connection` leaves the bus, as a portal that exits does; its name goes with it.
    void stopPortal(const QString& connection = QStringLiteral("portal"))
    {
        FakePortal* portal = m_portals.take(connection);
        if (!portal)
            return;
        QDBusConnection(connection).unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(connection);
        // Deleted once its thread has stopped: a read may still be under way there.
        m_stopped << portal;
    }

    // Sends the change signal from `connection`, the portal's or any other.
    void announce(uint scheme, const QString& connection = QStringLiteral("portal"))
    {
        if (FakePortal* portal = m_portals.value(connection))
            portal->scheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(scheme));
        QDBusConnection::connectToBus(m_address, connection).send(signal);
    }

    // Announces until `seen` holds. The reader resolves the portal's name owner on its own schedule, so
    // under load the first announcement can go out before the reader listens for that sender.
    template <typename Predicate>
    bool announceUntil(uint scheme, Predicate seen, const QString& connection = QStringLiteral("portal"))
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            announce(scheme, connection);
            if (waitUntil(seen, 1000))
                return true;
        }
        return false;
    }

    // Built over the test's connection and started.
    std::unique_ptr<PortalAppearance> started(std::unique_ptr<Appearance> fallback)
    {
        auto appearance = std::make_unique<PortalAppearance>(*bus, std::move(fallback));
        appearance->start();
        return appearance;
    }

    // Reads the setting from the portal itself over the test's connection, waiting for the answer: whatever
    // the connection sent the portal before has reached it, and what the portal sent before has come back.
    void readThroughTheTestsConnection()
    {
        QDBusMessage read = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
        read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
        EXPECT_EQ(bus->call(read, QDBus::Block, 60000).type(), QDBusMessage::ReplyMessage);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QDBusConnection> bus;

private:
    QProcess m_daemon;
    QString m_address;
    QThread m_portalThread;
    // The stand-ins on the bus, by connection name.
    QHash<QString, FakePortal*> m_portals;
    QList<FakePortal*> m_stopped;
};

} // namespace

TEST_F(PortalAppearanceTest, WithoutAPortalThePaletteDecides)
{
    auto fallback = std::make_unique<FakeAppearance>();
    FakeAppearance* palette = fallback.get();
    auto appearance = started(std::move(fallback));
    // The bus has answered the read: nobody owns the portal's name.
    const QDBusMessage id = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    ASSERT_EQ(bus->call(id, QDBus::Block, 60000).type(), QDBusMessage::ReplyMessage);
    QCoreApplication::processEvents();
    EXPECT_FALSE(appearance->isDark());
    palette->setDark(true);
    EXPECT_TRUE(appearance->isDark());
    palette->setDark(false);
    EXPECT_FALSE(appearance->isDark());
}

// Building the reader sends the portal nothing; start() reads and follows it, and after stop() its changes
// are not followed.
TEST_F(PortalAppearanceTest, IsReadFromStartToStopOnly)
{
    FakePortal* portal = startPortal(PortalAppearance::preferDark);
    PortalAppearance appearance(*bus, std::make_unique<FakeAppearance>());
    readThroughTheTestsConnection();
    EXPECT_EQ(portal->reads, 1) << "building the reader read the portal";
    EXPECT_FALSE(appearance.isDark());

    appearance.start();
    ASSERT_TRUE(waitUntil([&] { return appearance.isDark(); }, 20000));
    EXPECT_EQ(portal->reads, 2);

    appearance.stop();
    announce(PortalAppearance::preferLight);
    readThroughTheTestsConnection();
    EXPECT_TRUE(appearance.isDark()) << "a change after stop() was followed";
}

TEST_F(PortalAppearanceTest, FollowsTheDesktopsColourSchemeAndItsChanges)
{
    startPortal(PortalAppearance::preferDark);
    auto appearance = started(std::make_unique<FakeAppearance>());
    ASSERT_TRUE(waitUntil([&] { return appearance->isDark(); }));
    QSignalSpy turns(appearance.get(), &Appearance::isDarkChanged);

    ASSERT_TRUE(announceUntil(PortalAppearance::preferLight, [&] { return turns.size() == 1; }));
    EXPECT_FALSE(appearance->isDark());
    EXPECT_FALSE(turns[0][0].toBool());
}

// A portal that takes its time to answer neither holds up the start nor leaves the app deaf to its changes.
TEST_F(PortalAppearanceTest, ASlowPortalIsReadWithoutWaitingAndFollowedAfterwards)
{
    FakePortal* portal = startPortal(PortalAppearance::preferDark, true);
    auto appearance = started(std::make_unique<FakeAppearance>());
    ASSERT_FALSE(portal->heldOut) << "the start waited on the portal";
    // Back while the portal holds its answer: the palette's until then, and the read still awaited.
    QCoreApplication::processEvents();
    EXPECT_FALSE(appearance->isDark());
    portal->held = false;
    ASSERT_TRUE(waitUntil([&] { return appearance->isDark(); }, 20000));
    EXPECT_FALSE(portal->heldOut);

    EXPECT_TRUE(announceUntil(PortalAppearance::preferLight, [&] { return !appearance->isDark(); }));
    EXPECT_TRUE(announceUntil(PortalAppearance::preferDark, [&] { return appearance->isDark(); }));
}

TEST_F(PortalAppearanceTest, WithNoPreferenceThePaletteDecides)
{
    startPortal(PortalAppearance::noPreference);
    auto fallback = std::make_unique<FakeAppearance>();
    FakeAppearance* palette = fallback.get();
    auto appearance = started(std::move(fallback));
    QSignalSpy turns(appearance.get(), &Appearance::isDarkChanged);
    EXPECT_FALSE(appearance->isDark());
    palette->setDark(true);
    EXPECT_TRUE(appearance->isDark());
    EXPECT_EQ(turns.size(), 1);

    // A preference from the desktop overrides the palette, and the palette no longer turns it.
    ASSERT_TRUE(announceUntil(PortalAppearance::preferLight, [&] { return turns.size() == 2; }));
    palette->setDark(false);
    palette->setDark(true);
    EXPECT_FALSE(appearance->isDark());
    EXPECT_EQ(turns.size(), 2);
}

// Portals started on demand exit when idle: the next one to take the name is read and followed, and a
// sender that does not own the name is still not believed.
TEST_F(PortalAppearanceTest, FollowsAPortalThatExitedAndWasStartedAgain)
{
    startPortal(PortalAppearance::preferDark);
    auto appearance = started(std::make_unique<FakeAppearance>());
    ASSERT_TRUE(waitUntil([&] { return appearance->isDark(); }));

    stopPortal();
    startPortal(PortalAppearance::preferLight, false, QStringLiteral("portal-again"));
    // Its setting is read without waiting for a change.
    ASSERT_TRUE(waitUntil([&] { return !appearance->isDark(); }, 10000));
    EXPECT_TRUE(announceUntil(
        PortalAppearance::preferDark, [&] { return appearance->isDark(); }, QStringLiteral("portal-again")));

    // A connection that does not own the name changes nothing.
    announce(PortalAppearance::preferLight, QStringLiteral("impostor"));
    EXPECT_FALSE(waitUntil([&] { return !appearance->isDark(); }, 500));
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

#include "PortalAppearanceTest.moc"

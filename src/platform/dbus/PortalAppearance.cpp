#include "PortalAppearance.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <functional>
#include <utility>
#include <optional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr int kReadTimeoutMs = 30000;

// Older portals wrap the value in one more variant than newer ones.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

std::optional<uint> schemeFrom(const QVariant& value)
{
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (!ok || scheme > PortalAppearance::preferLight)
        return std::nullopt;
    return scheme;
}

} // namespace

// Hears the portal's change signal. It listens by path and interface and checks the sender itself: Qt's
// own tracking of a well-known name's owner can miss the owner and then drop every signal for good. Only
// the current owner of the portal's name is believed: the one that answered the first read until the bus
// reports a change of owner, and from then on the owner the bus last named. A new owner (a portal that
// exited and was started again, as portals started on demand do) is read at once.
class PortalListener : public QObject
{
    Q_OBJECT
public:
    PortalListener(const QDBusConnection& bus, std::function<void(uint)> apply, QObject* parent)
        : QObject(parent), m_bus(bus), m_apply(std::move(apply))
    {
        auto* watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) {
                    m_ownerFromBus = true;
                    m_owner = newOwner;
                    if (!m_owner.isEmpty() && m_apply)
                        read();
                });
        QDBusConnection(m_bus).connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                                       SLOT(settingChanged(QDBusMessage)));
    }

    // Nothing heard or answered from now on.
    void stopListening()
    {
        m_apply = nullptr;
        QDBusConnection(m_bus).disconnect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                                          SLOT(settingChanged(QDBusMessage)));
    }

    // Asks the portal's name for the setting without waiting; the answer counts when it comes from the
    // owner believed then.
    void read()
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
        message << kNamespace << kKey;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kReadTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return;
            if (m_ownerFromBus && reply.service() != m_owner)
                return;
            m_owner = reply.service();
            if (const std::optional<uint> s = schemeFrom(reply.arguments().first()); s && m_apply)
                m_apply(*s);
        });
    }

public Q_SLOTS:
    void settingChanged(const QDBusMessage& message)
    {
        if (m_owner.isEmpty() || message.service() != m_owner)
            return;
        const QList<QVariant> args = message.arguments();
        if (args.size() < 3 || args.at(0).toString() != kNamespace || args.at(1).toString() != kKey)
            return;
        if (const std::optional<uint> s = schemeFrom(args.at(2)); s && m_apply)
            m_apply(*s);
    }

private:
    QDBusConnection m_bus;
    std::function<void(uint)> m_apply;
    // The unique name believed; empty while there is none.
    QString m_owner;
    // Whether the bus has named the owner since the listener started.
    bool m_ownerFromBus = false;
};

PortalAppearance::PortalAppearance(const QDBusConnection& bus, std::unique_ptr<Appearance> fallback)
    : m_bus(bus), m_fallback(std::move(fallback))
{
    m_isDark = isDark();
    if (m_fallback) {
        connect(m_fallback.get(), &Appearance::isDarkChanged, this, [this] { setScheme(m_scheme); });
    }
}

void PortalAppearance::start()
{
    if (m_listener || !m_bus.isConnected())
        return;
    // Subscribe first, then read without waiting: a portal started on demand may take seconds, and where
    // there is none the bus answers the read with an error at once. The bus takes the subscriptions before
    // the read, and the portal's answer and its later signals come in the order it sent them, so whichever
    // comes last holds.
    m_listener = new PortalListener(
        m_bus, [this](uint s) { setScheme(s); }, this);
    m_listener->read();
}

void PortalAppearance::stop()
{
    if (!m_listener)
        return;
    // Stopping may come from a handler of the listener's own answer.
    m_listener->stopListening();
    std::exchange(m_listener, nullptr)->deleteLater();
}

PortalAppearance::~PortalAppearance() = default;

bool PortalAppearance::isDark() const
{
    if (m_scheme == preferDark)
        return true;
    if (m_scheme == preferLight)
        return false;
    return m_fallback && m_fallback->isDark();
}

void PortalAppearance::setScheme(uint scheme)
{
    m_scheme = scheme;
    const bool dark = isDark();
    if (dark == m_isDark)
        return;
    m_isDark = dark;
    Q_EMIT isDarkChanged(dark);
}

#include "PortalAppearance.moc"

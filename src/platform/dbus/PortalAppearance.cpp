#include "PortalAppearance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>

#include <functional>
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
// own tracking of a well-known name's owner can miss the owner and then drop every signal for good.
class PortalListener : public QObject
{
    Q_OBJECT
public:
    PortalListener(std::function<void(uint)> apply, QObject* parent) : QObject(parent), m_apply(std::move(apply)) {}

    // The portal's unique name, from its answer to the read; until then nothing is taken.
    QString owner;

public Q_SLOTS:
    void settingChanged(const QDBusMessage& message)
    {
        if (owner.isEmpty() || message.service() != owner)
            return;
        const QList<QVariant> args = message.arguments();
        if (args.size() < 3 || args.at(0).toString() != kNamespace || args.at(1).toString() != kKey)
            return;
        if (const std::optional<uint> s = schemeFrom(args.at(2)))
            m_apply(*s);
    }

private:
    std::function<void(uint)> m_apply;
};

std::unique_ptr<PortalAppearance> PortalAppearance::open(const QDBusConnection& bus,
                                                         std::unique_ptr<Appearance> fallback)
{
    if (!bus.isConnected() || !bus.interface())
        return nullptr;
    // Ask only a portal that runs or can be started, so a desktop without one costs no wait.
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    if (!registered.isValid() || !registered.value()) {
        const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
        if (!activatable.isValid() || !activatable.value().contains(kService))
            return nullptr;
    }

    // No preference (the fallback decides) until the portal has answered.
    std::unique_ptr<PortalAppearance> appearance(new PortalAppearance(noPreference, std::move(fallback)));
    PortalAppearance* self = appearance.get();
    // Subscribe first, then read without waiting: a portal started on demand may take seconds. The bus
    // takes the subscription before the read, and the portal's answer and its later signals come in the
    // order it sent them, so whichever comes last holds.
    auto* listener = new PortalListener([self](uint s) { self->setScheme(s); }, self);
    QDBusConnection(bus).connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), listener,
                                 SLOT(settingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kReadTimeoutMs), self);
    connect(watcher, &QDBusPendingCallWatcher::finished, self, [self, listener](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        listener->owner = reply.service();
        if (const std::optional<uint> s = schemeFrom(reply.arguments().first()))
            self->setScheme(*s);
    });
    return appearance;
}

PortalAppearance::PortalAppearance(uint scheme, std::unique_ptr<Appearance> fallback)
    : m_scheme(scheme), m_fallback(std::move(fallback))
{
    m_isDark = isDark();
    if (m_fallback) {
        connect(m_fallback.get(), &Appearance::isDarkChanged, this, [this] { setScheme(m_scheme); });
    }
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

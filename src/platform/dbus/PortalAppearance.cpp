#include "PortalAppearance.h"

#include <QDBusAbstractInterface>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>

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

// The portal's settings interface; connecting to its signal subscribes on the bus.
class PortalSettings : public QDBusAbstractInterface
{
    Q_OBJECT
public:
    PortalSettings(const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(kService, kPath, kInterface.toLatin1().constData(), bus, parent)
    {}

Q_SIGNALS:
    void SettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);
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
    // The first read is not waited for: a portal started on demand may take seconds. Its answer and the
    // change signals come from the same sender, in the order it sent them, so whichever comes last holds.
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kReadTimeoutMs), self);
    connect(watcher, &QDBusPendingCallWatcher::finished, self, [self](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        if (const std::optional<uint> s = schemeFrom(reply.arguments().first()))
            self->setScheme(*s);
    });
    // The change listener goes out right behind the read, before the portal can have answered it, so no
    // change after the value read is missed. (Subscribing first makes Qt drop the portal's signals when its
    // name is looked up while the read is pending, as seen with Qt 6.4.)
    auto* settings = new PortalSettings(bus, self);
    connect(settings, &PortalSettings::SettingChanged, self,
            [self](const QString& settingNamespace, const QString& key, const QDBusVariant& value) {
                if (settingNamespace != kNamespace || key != kKey)
                    return;
                if (const std::optional<uint> s = schemeFrom(value.variant()))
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

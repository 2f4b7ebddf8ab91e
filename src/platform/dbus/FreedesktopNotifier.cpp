#include "FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

FreedesktopNotifier::FreedesktopNotifier(const QDBusConnection& bus) : m_bus(bus) {}

void FreedesktopNotifier::post(const UserNotification& notification)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("nookling")},
        // The sound theme's default for a new message.
        {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
    };
    // Application name, no notification to replace, no icon, title, body, no actions, hints, the server's
    // default expiry.
    call << QStringLiteral("Nookling") << uint(0) << QString() << notification.title << notification.body
         << QStringList() << hints << int(-1);
    // Nobody waits for the answer.
    m_bus.asyncCall(call, callTimeoutMs);
}

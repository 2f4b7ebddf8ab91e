#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>

// Notifications through the desktop's notification service (org.freedesktop.Notifications on the session
// bus). Posting never waits: the call goes out asynchronously and its answer, or error, is dropped, so a
// missing or hung service shows nothing and stalls nothing. The service asks no permission.
class FreedesktopNotifier final : public Notifier
{
public:
    // How long an unanswered call is kept before it is given up.
    static constexpr int callTimeoutMs = 5000;

    explicit FreedesktopNotifier(const QDBusConnection& bus);

    void requestAuthorization() override {}
    void post(const UserNotification& notification) override;

private:
    QDBusConnection m_bus;
};

#pragma once

#include <QString>

// One local notification, shown at once with the default sound.
struct UserNotification
{
    QString identifier;
    QString title;
    QString body;

    bool operator==(const UserNotification&) const = default;
};

// Posts the user's local notifications. Neither operation reports an answer or an error: without a
// notification service, or without the user's consent, nothing shows. Main thread only.
class Notifier
{
public:
    virtual ~Notifier() = default;

    // Asks the user, once, to allow alerts with a sound.
    virtual void requestAuthorization() = 0;
    virtual void post(const UserNotification& notification) = 0;
};

// Where there is no notification service: nothing is ever shown.
class NoNotifier final : public Notifier
{
public:
    void requestAuthorization() override {}
    void post(const UserNotification&) override {}
};

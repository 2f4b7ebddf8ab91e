#pragma once

#include "platform/Notifier.h"

#include <vector>

// Records the permission requests and every notification posted, oldest first.
class FakeNotifier final : public Notifier
{
public:
    int authorizationRequests = 0;
    std::vector<UserNotification> posted;

    void requestAuthorization() override { ++authorizationRequests; }
    void post(const UserNotification& notification) override { posted.push_back(notification); }
};

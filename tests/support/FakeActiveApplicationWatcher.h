#pragma once

#include "platform/ActiveApplicationWatcher.h"

// A frontmost application that tests set or activate; counts how often it was read.
class FakeActiveApplicationWatcher final : public ActiveApplicationWatcher
{
public:
    std::optional<ActiveApplication> frontmost;
    mutable int frontmostQueries = 0;

    std::optional<ActiveApplication> frontmostApplication() const override
    {
        ++frontmostQueries;
        return frontmost;
    }

    // Makes the application frontmost and announces it.
    void activate(std::optional<QString> identifier, std::optional<QString> name)
    {
        frontmost = ActiveApplication{std::move(identifier), std::move(name)};
        Q_EMIT applicationActivated(*frontmost);
    }
};

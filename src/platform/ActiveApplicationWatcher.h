#pragma once

#include <QObject>
#include <QString>

#include <optional>

// An application that has, or just took, the active window. Either part may be unknown. `identifier` plays
// the part of a bundle identifier (the window's class); `name` is the application's name for people.
struct ActiveApplication
{
    std::optional<QString> identifier;
    std::optional<QString> name;

    bool operator==(const ActiveApplication&) const = default;
};

// Which application is frontmost, and notices when another one becomes so. The watcher watches from start()
// to stop(): before start() nothing is known and no notice comes. Main thread only.
class ActiveApplicationWatcher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The application owning the active window now; nothing when no window is active or none can be known.
    virtual std::optional<ActiveApplication> frontmostApplication() const = 0;
    // Starting twice watches once; stopping while stopped does nothing.
    virtual void start() {}
    virtual void stop() {}

Q_SIGNALS:
    // Another application became frontmost.
    void applicationActivated(const ActiveApplication& application);
};

// Where no windows can be watched: no application is ever frontmost and no notice comes.
class NoActiveApplicationWatcher final : public ActiveApplicationWatcher
{
public:
    using ActiveApplicationWatcher::ActiveApplicationWatcher;

    std::optional<ActiveApplication> frontmostApplication() const override { return std::nullopt; }
};

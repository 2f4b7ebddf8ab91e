#pragma once

#include <QObject>
#include <QString>

#include <optional>

class ActiveApplicationWatcher;
class KeyMonitor;

// Category of the frontmost application; chooses the puppet's prop.
enum class FrontmostAppCategory
{
    standard,
    coding,
    design,
    media,
    writing
};

// Watches typing and the frontmost application. Stand-in until the activity monitor is built: it holds its
// sources and only tracks whether it watches application switching.
class ActivityMonitor : public QObject
{
    Q_OBJECT
public:
    ActivityMonitor(KeyMonitor& keys, ActiveApplicationWatcher& applications, QObject* parent = nullptr);

    void startMonitoringAppSwitching() { m_watching = true; }
    void stopMonitoringAppSwitching() { m_watching = false; }
    bool isMonitoringAppSwitching() const { return m_watching; }

    FrontmostAppCategory activeAppCategory() const { return m_activeAppCategory; }
    // The ambient reminder line for the plain speech bubble; nothing most of the time.
    std::optional<QString> reminderMessage() const { return m_reminderMessage; }
    // Clears the reminder line (and, once built, the dialogue engine's prompt).
    void dismissReminder()
    {
        Q_EMIT willChange();
        Q_EMIT reminderMessageChanged(std::nullopt);
        m_reminderMessage.reset();
        Q_EMIT changed();
    }

Q_SIGNALS:
    void willChange();
    void changed();
    void reminderMessageChanged(const std::optional<QString>& value);

private:
    KeyMonitor& m_keys;
    ActiveApplicationWatcher& m_applications;
    bool m_watching = false;
    FrontmostAppCategory m_activeAppCategory = FrontmostAppCategory::standard;
    std::optional<QString> m_reminderMessage;
};

#pragma once

#include <QObject>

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

private:
    KeyMonitor& m_keys;
    ActiveApplicationWatcher& m_applications;
    bool m_watching = false;
    FrontmostAppCategory m_activeAppCategory = FrontmostAppCategory::standard;
};

#pragma once

#include <QObject>

// Category of the frontmost application; chooses the puppet's prop.
enum class FrontmostAppCategory
{
    standard,
    coding,
    design,
    media,
    writing
};

// Watches typing and the frontmost application. Stand-in until the activity monitor is built.
class ActivityMonitor : public QObject
{
    Q_OBJECT
public:
    static ActivityMonitor& shared();

    void startMonitoringAppSwitching() { m_watching = true; }
    void stopMonitoringAppSwitching() { m_watching = false; }
    bool isMonitoringAppSwitching() const { return m_watching; }

    FrontmostAppCategory activeAppCategory() const { return m_activeAppCategory; }

private:
    bool m_watching = false;
    FrontmostAppCategory m_activeAppCategory = FrontmostAppCategory::standard;
};

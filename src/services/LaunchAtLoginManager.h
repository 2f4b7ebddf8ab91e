#pragma once

#include <QObject>

class LaunchAtLoginProviding;

// Whether the pet starts when the user logs in, as the login item last reported it. Published fields
// announce every assignment, also of an equal value. Main thread only.
class LaunchAtLoginManager : public QObject
{
    Q_OBJECT
public:
    // `provider` must outlive the manager; its state is read at once.
    explicit LaunchAtLoginManager(LaunchAtLoginProviding& provider, QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }

    // Reads the provider's state into `isEnabled`.
    void refreshStatus();
    // Asks the provider for `enabled`, reads its state back, and answers the provider's answer.
    bool setLaunchAtLogin(bool enabled);

Q_SIGNALS:
    void changed();

private:
    void setIsEnabled(bool value);

    bool m_isEnabled = false;
    LaunchAtLoginProviding& m_provider;
};

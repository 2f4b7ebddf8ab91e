#pragma once

#include "platform/Appearance.h"

#include <QDBusConnection>

#include <memory>

class PortalListener;
class QDBusVariant;

// Light or dark from the desktop's colour-scheme setting, read from the freedesktop settings portal
// ("org.freedesktop.appearance" "color-scheme": 1 prefers dark, 2 light, 0 no preference) and followed
// through its change signal from start() to stop(). With no preference, the fallback decides; so it does
// until the portal's first answer, which is read without waiting for it, and wherever no portal answers.
// Building it sends nothing on the bus. Main thread only.
class PortalAppearance final : public Appearance
{
public:
    enum Scheme : uint
    {
        noPreference = 0,
        preferDark = 1,
        preferLight = 2
    };

    PortalAppearance(const QDBusConnection& bus, std::unique_ptr<Appearance> fallback);
    ~PortalAppearance() override;

    bool isDark() const override;
    uint scheme() const { return m_scheme; }
    // Listens for the portal's changes and asks it for the setting; returns at once.
    void start() override;
    // The portal is no longer followed; the last answer stands.
    void stop() override;

private:
    void setScheme(uint scheme);

    QDBusConnection m_bus;
    uint m_scheme = noPreference;
    std::unique_ptr<Appearance> m_fallback;
    bool m_isDark = false;
    // Null while stopped.
    PortalListener* m_listener = nullptr;
};

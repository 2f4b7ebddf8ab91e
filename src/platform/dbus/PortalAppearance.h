#pragma once

#include "platform/Appearance.h"

#include <QDBusConnection>

#include <memory>

class QDBusVariant;

// Light or dark from the desktop's colour-scheme setting, read from the freedesktop settings portal
// ("org.freedesktop.appearance" "color-scheme": 1 prefers dark, 2 light, 0 no preference) and followed
// through its change signal. With no preference, the fallback decides; so it does until the portal's first
// answer, which is read without waiting for it. Main thread only.
class PortalAppearance final : public Appearance
{
public:
    enum Scheme : uint
    {
        noPreference = 0,
        preferDark = 1,
        preferLight = 2
    };

    // Nothing when `bus` has no settings portal, running or to be started on demand. Returns at once.
    static std::unique_ptr<PortalAppearance> open(const QDBusConnection& bus, std::unique_ptr<Appearance> fallback);
    ~PortalAppearance() override;

    bool isDark() const override;
    uint scheme() const { return m_scheme; }

private:
    PortalAppearance(uint scheme, std::unique_ptr<Appearance> fallback);
    void setScheme(uint scheme);

    uint m_scheme;
    std::unique_ptr<Appearance> m_fallback;
    bool m_isDark = false;
};

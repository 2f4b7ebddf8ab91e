#pragma once

#include "platform/Appearance.h"

// An appearance that tests turn light or dark.
class FakeAppearance final : public Appearance
{
public:
    bool isDark() const override { return m_dark; }

    // Announces only a real turn, as the platform does.
    void setDark(bool dark)
    {
        if (dark == m_dark)
            return;
        m_dark = dark;
        Q_EMIT isDarkChanged(dark);
    }

private:
    bool m_dark = false;
};

#pragma once

#include "platform/Appearance.h"

// Dark when the application palette's text is lighter than its windows. Follows palette changes. Needs a
// QGuiApplication.
class PaletteAppearance final : public Appearance
{
public:
    explicit PaletteAppearance(QObject* parent = nullptr);

    bool isDark() const override { return m_isDark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_isDark;
};

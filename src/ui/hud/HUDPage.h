#pragma once

#include "core/models/AppLanguage.h"
#include "ui/theme/ThemeTokens.h"

#include <QColor>
#include <QString>
#include <QWidget>

// What every HUD view draws with: the colour scheme, the interface language and whether a compositor
// blends the panel with the desktop. Owned by the HUD view, which updates it before telling its parts to
// refresh. Texts take the language from here, so a page and its cards change language together.
struct HUDLook
{
    ColorScheme scheme = ColorScheme::light;
    AppLanguage language = AppLanguage::en;
    bool opaque = false;

    bool isDark() const { return scheme == ColorScheme::dark; }
    QColor primary() const { return ThemeTokens::primary(scheme); }
    QColor secondary() const { return ThemeTokens::secondary(scheme); }
};

// One tab of the HUD. The HUD view builds a page once, with its look, the first time its tab shows, and
// calls `restyle()` after the look changes; a page follows what it shows through its sources' own signals,
// each part the fields it shows. Main thread only.
class HUDPage : public QWidget
{
    Q_OBJECT
public:
    // `look` belongs to the HUD view and must outlive the page.
    HUDPage(const HUDLook& look, QWidget* parent);

    // Brings every text and colour in line with the look.
    virtual void restyle() = 0;

protected:
    const HUDLook& m_look;
};

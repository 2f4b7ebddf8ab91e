#pragma once

#include "core/localization/AppLanguage.h"
#include "ui/theme/GlassStyles.h"
#include "ui/theme/ThemeTokens.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPainter;
class QScrollArea;
class QWidget;

// What every HUD view draws with: the colour scheme, the interface language and whether a compositor
// blends the panel with the desktop. Owned by the HUD view, which updates it before telling its parts to
// refresh.
struct HUDLook
{
    ColorScheme scheme = ColorScheme::light;
    AppLanguage language = AppLanguage::en;
    bool opaque = false;

    bool isDark() const { return scheme == ColorScheme::dark; }
    // The English text for English, the Indonesian one otherwise.
    QString pick(const char* en, const char* id) const;
    QColor primary() const { return ThemeTokens::primary(scheme); }
    QColor secondary() const { return ThemeTokens::secondary(scheme); }
};

namespace HUDKit {

// A label that shows its text as plain text (outside text never becomes markup).
QLabel* label(const char* objectName, const QFont& font, QWidget* parent);
void setTextColor(QWidget* widget, const QColor& color);
// Sets the text only when it differs, so a refresh costs nothing when nothing changed.
void setText(QLabel* label, const QString& text);

// A scroll area without scroll bars, frame or background of its own, scrolling `content`.
void setTransparentScroll(QScrollArea* scroll, QWidget* content);

// A glass card (GlassCard layers) behind `rect`.
void paintCard(QPainter& painter, const QRectF& rect, double cornerRadius, bool isHighlighted, const HUDLook& look);
void paintCardRim(QPainter& painter, const QRectF& rect, double cornerRadius, bool isHighlighted, const HUDLook& look);
// The thin material fill of the scheme.
QColor thinMaterial(const HUDLook& look);
// A capsule with a tinted fill and a border of the same tint inside its edge.
void paintTintedCapsule(QPainter& painter, const QRectF& rect, const QColor& tint, double fillOpacity,
                        double borderOpacity);
// `text` in `font`, elided at the right to `width`, drawn left-aligned and vertically centred in `rect`.
void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

} // namespace HUDKit

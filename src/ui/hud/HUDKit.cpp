/*
 * Holds the shared drawing and label helpers the HUD views use, plus the look's language choice.
 * Labels come out as plain, mouse-transparent text; the colour and text setters skip work when
 * nothing changed; the painting helpers turn a look and a rectangle into glass cards, tinted
 * capsules and elided single-line text.
 */
#include "HUDKit.h"
#include "ui/theme/TextFit.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>

using ThemeTokens::withOpacity;

// Any language other than English gets the Indonesian text.
QString HUDLook::pick(const char* en, const char* id) const
{
    return QString::fromUtf8(language == AppLanguage::en ? en : id);
}

namespace HUDKit {

QLabel* label(const char* objectName, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Mouse events pass through the label to the widget beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    // When all three text roles already have the colour, the palette is left alone, so no palette
    // change or repaint is triggered.
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::Text) == color &&
        palette.color(QPalette::ButtonText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void setText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void setTransparentScroll(QScrollArea* scroll, QWidget* content)
{
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is resized to the viewport; with both bars off, scrolling happens only by wheel
    // or code.
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->setWidget(content);
    // The scroll area fills its viewport and the content with the palette's colours: the card shows instead.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

void paintCard(QPainter& painter, const QRectF& rect, double cornerRadius, bool isHighlighted, const HUDLook& look)
{
    // The card's layers are rebuilt from the radius, highlight and scheme on each paint.
    const GlassLayers layers = GlassCard{cornerRadius, isHighlighted}.layers(look.scheme);
    paintGlassBackground(painter, rect, layers);
}

void paintCardRim(QPainter& painter, const QRectF& rect, double cornerRadius, bool isHighlighted, const HUDLook& look)
{
    paintGlassRim(painter, rect, GlassCard{cornerRadius, isHighlighted}.layers(look.scheme));
}

QColor thinMaterial(const HUDLook& look)
{
    // The window colour at the thin material's opacity, scaled down to 60% of it.
    return withOpacity(ThemeTokens::window(look.scheme), materialOpacity(GlassMaterial::thin) * 0.6);
}

void paintTintedCapsule(QPainter& painter, const QRectF& rect, const QColor& tint, double fillOpacity,
                        double borderOpacity)
{
    fillCapsule(painter, rect, withOpacity(tint, fillOpacity));
    // A border opacity of 0 or less draws the fill alone.
    if (borderOpacity > 0)
        strokeCapsule(painter, rect, withOpacity(tint, borderOpacity), 0.8);
}

void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment)
{
    // The font is chosen for this text before measuring, so the elision width matches what is
    // drawn.
    const QFont f = ThemeTokens::fontForText(text, font);
    painter.setFont(f);
    painter.setPen(color);
    const QString shown = TextFit::elided(QFontMetricsF(f), text, rect.width());
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

} // namespace HUDKit

/*
 * Helpers shared by the views: setters that skip changes that change nothing, a scroll area that
 * lets the card show through, glass cards and capsules painted from GlassCard layers, single-line
 * elided text, digits in fixed-width cells and a spring fade-in. ElidedLabel keeps the full text
 * apart from the shown text and cuts it again on every text change and resize.
 */
#include "WidgetKit.h"

#include "ui/theme/SpringAnimation.h"
#include "ui/theme/TextFit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <cmath>

using ThemeTokens::withOpacity;

namespace WidgetKit {

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // All three text roles are compared, so a widget whose colour already matches gets no
    // setPalette and no repaint from this call.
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
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    // The area measures its default size with its own font, and draws no text: the cards' face, loaded
    // already, spares loading the desktop's face for that alone. The content keeps the font it had.
    content->setFont(QGuiApplication::font());
    scroll->setFont(ThemeTokens::bodyFont(12));
    scroll->setWidget(content);
    // The scroll area fills its viewport and the content with the palette's colours: the card shows instead.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

void paintCard(QPainter& painter, const QRectF& rect, double cornerRadius, bool isHighlighted, ColorScheme scheme)
{
    const GlassLayers layers = GlassCard{cornerRadius, isHighlighted}.layers(scheme);
    paintGlassBackground(painter, rect, layers);
}

void paintCardRim(QPainter& painter, const QRectF& rect, double cornerRadius, bool isHighlighted, ColorScheme scheme)
{
    // These are the same layers paintCard uses, drawn as the rim only, so a caller can stroke the
    // rim after drawing content over the card.
    paintGlassRim(painter, rect, GlassCard{cornerRadius, isHighlighted}.layers(scheme));
}

QColor thinMaterial(ColorScheme scheme)
{
    return withOpacity(ThemeTokens::window(scheme), materialOpacity(GlassMaterial::thin) * 0.6);
}

void paintTintedCapsule(QPainter& painter, const QRectF& rect, const QColor& tint, double fillOpacity,
                        double borderOpacity)
{
    fillCapsule(painter, rect, withOpacity(tint, fillOpacity));
    // A border opacity of zero or less skips the 0.8-wide stroke.
    if (borderOpacity > 0)
        strokeCapsule(painter, rect, withOpacity(tint, borderOpacity), 0.8);
}

void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment)
{
    // The font is picked for this text before it is measured, so the elision width matches the
    // glyphs that get drawn.
    const QFont f = ThemeTokens::fontForText(text, font);
    painter.setFont(f);
    painter.setPen(color);
    const QString shown = TextFit::elided(QFontMetricsF(f), text, rect.width());
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

bool fits(const QString& text, const QFont& font, double width)
{
    const QFont f = ThemeTokens::fontForText(text, font);
    // The text counts as whole when eliding it at `width` leaves it unchanged, measured in the
    // same per-text font that drawText uses.
    return QFontMetricsF(f).elidedText(text, Qt::ElideRight, width) == text;
}

void setCutTextTip(QWidget& widget, const QStringList& cut)
{
    widget.setToolTip(TextFit::wholeTextTip(cut));
}

PaintedWidget::Painter glassCardPainter(double cornerRadius, const ColorScheme* scheme, GlassMaterial material)
{
    // The scheme is read through the pointer on each paint, so a later change of scheme shows on
    // the next repaint. The pointee must outlive the painter.
    return [cornerRadius, scheme, material](QPainter& p, const QRectF& r) {
        const GlassLayers layers = GlassCard{cornerRadius, false, material, true}.layers(*scheme);
        paintGlassBackground(p, r, layers);
        paintGlassRim(p, r, layers);
    };
}

namespace {

// This is the widest advance among '0' to '9', and every digit takes this cell.
double digitCell(const QFontMetricsF& metrics)
{
    double cell = 0;
    for (char c = '0'; c <= '9'; ++c)
        cell = std::max(cell, metrics.horizontalAdvance(QChar::fromLatin1(c)));
    return cell;
}

} // namespace

double fixedDigitsWidth(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    const double cell = digitCell(metrics);
    double width = 0;
    // For example, "12:05" with an 8-point cell and a 4-point colon gives 4 × 8 + 4 = 36.
    for (const QChar c : text)
        width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

void drawFixedDigits(QPainter& painter, const QRectF& rect, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    const double cell = digitCell(metrics);
    double x = rect.center().x() - fixedDigitsWidth(painter.font(), text) / 2;
    const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    for (const QChar c : text) {
        const double advance = c.isDigit() ? cell : metrics.horizontalAdvance(c);
        const double glyph = metrics.horizontalAdvance(c);
        // Each glyph is centred in its cell: a 5-point '1' in an 8-point cell starts 1.5 points
        // in.
        painter.drawText(QPointF(x + (advance - glyph) / 2, baseline), QString(c));
        x += advance;
    }
}

void springReveal(QWidget* widget, double response, double dampingFraction)
{
    // The opacity is set to 0 before the effect is attached, so the widget never shows at full
    // opacity first.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    // The spring is the effect's child. Clearing the widget's effect deletes the effect, and the
    // spring goes with it.
    auto* spring = new SpringAnimation(response, dampingFraction, effect);
    spring->jumpTo(0.0);
    QObject::connect(spring, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant& value) { effect->setOpacity(std::clamp(value.toDouble(), 0.0, 1.0)); });
    QObject::connect(spring, &QAbstractAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    spring->animateTo(1.0);
}

} // namespace WidgetKit

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setWordWrap(false);
    // The Ignored horizontal policy lets a layout give the label less than its text width;
    // applyElision then cuts the text to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    // While the label's text is still null, the call goes through even when the full text is
    // unchanged.
    if (text == m_fullText && !this->text().isNull())
        return;
    m_fullText = text;
    // The natural width follows the text even when what shows of it stays the same.
    updateGeometry();
    applyElision();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A minimum width of zero lets the label shrink to nothing; the height stays QLabel's.
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The natural width is the full text's advance rounded up plus one point, not the width of the
    // shown text, which may be cut.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_fullText))) + 1, QLabel::sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    applyElision();
}

void ElidedLabel::applyElision()
{
    // Line breaks in outside text would make a second line; they show as spaces.
    const QString line = TextFit::oneLine(m_fullText);
    const QString shown = TextFit::elided(QFontMetricsF(font()), line, std::max(0, width()));
    setText(shown);
    // Only a cut text has its whole in the tooltip: a whole one would repeat itself there.
    WidgetKit::setCutTextTip(*this, shown == line ? QStringList() : QStringList{m_fullText});
}

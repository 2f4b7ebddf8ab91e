/*
 * Holds small drawing and layout helpers for the Focus and Settings pages, plus a one-line label
 * that elides its text to fit. The digit helpers give every digit the width of the widest digit,
 * so counting text does not jitter. `FocusElidedLabel` keeps the whole text apart from what it
 * shows and re-elides on every new text and every resize.
 */
#include "FocusKit.h"

#include "ui/theme/SpringAnimation.h"
#include "ui/theme/TextFit.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace FocusKit {

QLabel* plainLabel(const QString& objectName, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFont(font);
    return label;
}

PaintedWidget::Painter glassCardPainter(double cornerRadius, const ColorScheme* scheme, GlassMaterial material)
{
    // `*scheme` is read on each paint, so a scheme change shows on the next repaint; the
    // pointed-to scheme must outlive the painter.
    return [cornerRadius, scheme, material](QPainter& p, const QRectF& r) {
        const GlassLayers layers = GlassCard{cornerRadius, false, material, true}.layers(*scheme);
        paintGlassBackground(p, r, layers);
        paintGlassRim(p, r, layers);
    };
}

namespace {

// Returns the widest advance among '0' to '9'. If '1' is 6.2 wide and '0' is 7.1, the cell is at
// least 7.1.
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
    for (const QChar c : text)
        width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

void drawFixedDigits(QPainter& painter, const QRectF& rect, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    const double cell = digitCell(metrics);
    double x = rect.center().x() - fixedDigitsWidth(painter.font(), text) / 2;
    // Centres the span from ascent to descent vertically on the rectangle's middle.
    const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    for (const QChar c : text) {
        const double advance = c.isDigit() ? cell : metrics.horizontalAdvance(c);
        const double glyph = metrics.horizontalAdvance(c);
        // Each glyph is centred inside its cell; a 12-wide '1' in a 20-wide cell is drawn 4 from
        // the cell's left edge.
        painter.drawText(QPointF(x + (advance - glyph) / 2, baseline), QString(c));
        x += advance;
    }
}

void springReveal(QWidget* widget, double response, double dampingFraction)
{
    // A repeat call replaces and deletes the previous effect, which takes that effect's spring
    // with it, because the spring is parented to the effect.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto* spring = new SpringAnimation(response, dampingFraction, effect);
    spring->jumpTo(0.0);
    QObject::connect(spring, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant& value) { effect->setOpacity(std::clamp(value.toDouble(), 0.0, 1.0)); });
    QObject::connect(spring, &QAbstractAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    spring->animateTo(1.0);
}

} // namespace FocusKit

FocusElidedLabel::FocusElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void FocusElidedLabel::setFullText(const QString& text)
{
    // The null check lets a call through while the label has not yet been given any text.
    if (text == m_fullText && !this->text().isNull())
        return;
    m_fullText = text;
    setToolTip(text);
    // The natural width follows the text even when what shows of it stays the same.
    updateGeometry();
    applyElision();
}

QSize FocusElidedLabel::minimumSizeHint() const
{
    // A zero minimum width lets layouts squeeze the label, which then elides instead of widening
    // its parent.
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize FocusElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The natural width is the whole text's advance rounded up plus 1; a 57.3 advance asks for 59.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_fullText))) + 1, QLabel::sizeHint().height());
}

void FocusElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    applyElision();
}

void FocusElidedLabel::applyElision()
{
    // Line breaks in outside text would make a second line; they show as spaces.
    QString line = m_fullText;
    line.replace(QChar::LineFeed, QChar::Space).replace(QChar::CarriageReturn, QChar::Space);
    // A negative width is clamped to 0, so the elision never gets a negative budget.
    setText(TextFit::elided(QFontMetricsF(font()), line, std::max(0, width())));
}

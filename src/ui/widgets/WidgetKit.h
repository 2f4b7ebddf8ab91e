#pragma once

#include "ui/theme/GlassStyles.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/widgets/PaintedWidget.h"

#include <QAnyStringView>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <type_traits>

class QPainter;
class QScrollArea;

// The small pieces every view builds with: plain labels, text colours, glass cards and capsules, fixed
// digits and a spring fade. Main thread only.
namespace WidgetKit {

// A text widget named `objectName` in `font` that shows its text as plain text (outside text never becomes
// markup or a link) and lets the pointer through to what lies under it. A QLabel unless `Text` names
// another text widget with `setTextFont`.
template <typename Text = QLabel> Text* label(QAnyStringView objectName, const QFont& font, QWidget* parent)
{
    auto* text = new Text(parent);
    text->setObjectName(objectName);
    if constexpr (std::is_base_of_v<QLabel, Text>) {
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        text->setFont(font);
    } else {
        text->setTextFont(font);
    }
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    return text;
}

void setTextColor(QWidget* widget, const QColor& color);
// Sets the text only when it differs, so a refresh costs nothing when nothing changed.
void setText(QLabel* label, const QString& text);

// A scroll area without scroll bars, frame or background of its own, scrolling `content`.
void setTransparentScroll(QScrollArea* scroll, QWidget* content);

// A glass card (GlassCard layers) behind `rect`.
void paintCard(QPainter& painter, const QRectF& rect, double cornerRadius, bool isHighlighted, ColorScheme scheme);
void paintCardRim(QPainter& painter, const QRectF& rect, double cornerRadius, bool isHighlighted, ColorScheme scheme);
// Paints a glass card with its rim in the scheme `*scheme` holds when it is drawn.
PaintedWidget::Painter glassCardPainter(double cornerRadius, const ColorScheme* scheme,
                                        GlassMaterial material = GlassMaterial::ultraThin);
// The thin material fill of the scheme.
QColor thinMaterial(ColorScheme scheme);
// A capsule with a tinted fill and a border of the same tint inside its edge.
void paintTintedCapsule(QPainter& painter, const QRectF& rect, const QColor& tint, double fillOpacity,
                        double borderOpacity);
// `text` in `font`, elided at the right to `width`, drawn left-aligned and vertically centred in `rect`.
void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// Whether `drawText` shows `text` whole in a box `width` wide.
bool fits(const QString& text, const QFont& font, double width);

// The convention for text shown cut: `widget`'s tooltip has the whole of each of `cut`, the texts it shows cut,
// in at most a few lines (TextFit::wholeTextTip); with none cut it has no tooltip. A widget that lets the
// pointer through to what lies under it shows no tooltip.
void setCutTextTip(QWidget& widget, const QStringList& cut);

// Draws `text` with every digit in a cell as wide as the widest digit, so a ticking number keeps its width.
// Other characters take their own advance. The text is centred in `rect`.
void drawFixedDigits(QPainter& painter, const QRectF& rect, const QString& text);
// The width `drawFixedDigits` needs for `text` in `font`.
double fixedDigitsWidth(const QFont& font, const QString& text);

// Fades `widget` in from transparent with a spring of `response` seconds and `dampingFraction`. The fade
// is an opacity effect that is removed when the spring settles, so the widget draws directly again.
void springReveal(QWidget* widget, double response, double dampingFraction);

} // namespace WidgetKit

// One line of outside text: shown whole when it fits, otherwise cut with an ellipsis at the end. The
// whole text stays available as `fullText()`, and in the tooltip while it is cut (WidgetKit::setCutTextTip).
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyElision();

    QString m_fullText;
};

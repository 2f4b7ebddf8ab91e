#pragma once

#include "ui/theme/GlassStyles.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/widgets/PaintedWidget.h"

#include <QLabel>

// Small pieces shared by the HUD's Focus and Settings pages. Main thread only.
namespace FocusKit {

// A label that shows its text as plain text (never rich text or a link).
QLabel* plainLabel(const QString& objectName, const QFont& font, QWidget* parent);
// Paints a glass card of `cornerRadius` in the scheme `*scheme` holds when it is drawn.
PaintedWidget::Painter glassCardPainter(double cornerRadius, const ColorScheme* scheme,
                                        GlassMaterial material = GlassMaterial::ultraThin);
// Draws `text` with every digit in a cell as wide as the widest digit, so a ticking number keeps its width.
// Other characters take their own advance. The text is centred in `rect`.
void drawFixedDigits(QPainter& painter, const QRectF& rect, const QString& text);
// The width `drawFixedDigits` needs for `text` in `font`.
double fixedDigitsWidth(const QFont& font, const QString& text);
// Fades `widget` in from transparent with a spring of `response` seconds and `dampingFraction`. The fade
// is an opacity effect that is removed when the spring settles, so the widget draws directly again.
void springReveal(QWidget* widget, double response, double dampingFraction);

} // namespace FocusKit

// One line of outside text: shown whole when it fits, otherwise cut with an ellipsis at the end. The
// whole text stays available as `fullText()` and as the tooltip.
class FocusElidedLabel : public QLabel
{
public:
    explicit FocusElidedLabel(QWidget* parent = nullptr);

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

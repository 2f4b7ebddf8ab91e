#pragma once

#include "ui/theme/ThemeTokens.h"
#include "ui/widgets/PaintedButton.h"

#include <QWidget>

// One mode of the speech bubble: a layout of texts and controls whose natural width (its texts unwrapped)
// is kept between the mode's bounds, and whose height is then what that width needs. Main thread only.
class BubbleModeView : public QWidget
{
    Q_OBJECT
public:
    // `maxWidth` 0: no upper bound.
    BubbleModeView(int minWidth, int maxWidth, QWidget* parent = nullptr);

    virtual void setScheme(ColorScheme scheme) = 0;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    int m_minWidth;
    int m_maxWidth;
};

// Shared pieces of the modes.
namespace BubbleParts {

// A round 20-point button showing one symbol on a disc; its colours come from `look`.
PaintedButton* roundButton(const char* objectName, QWidget* parent);
// `ink` in its own hue, made dark or light enough to read (over 4.5:1) on `fill` laid over the bubble's card.
QColor readableInk(const QColor& ink, const QColor& fill, ColorScheme scheme);
void setRoundButtonLook(PaintedButton* button, const QString& symbol, double symbolPoints, const QColor& symbolColor,
                        const QColor& disc);

} // namespace BubbleParts

#pragma once

#include "ui/widgets/PaintedButton.h"

#include <QColor>

class SpringAnimation;

// The tactile button style: while pressed, the label shrinks to 0.96 about its centre and fades to 0.88
// opacity, each change following a spring (response 0.22 s, damping 0.72). It draws nothing else.
// `isSelected` and `activeTint` are kept for callers; the drawing does not use them.
class TactileButton : public PaintedButton
{
    Q_OBJECT
public:
    static constexpr double pressedScale = 0.96;
    static constexpr double pressedOpacity = 0.88;

    explicit TactileButton(QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    QColor activeTint() const { return m_activeTint; }
    void setActiveTint(const QColor& tint) { m_activeTint = tint; }

    // How far the press effect has come: 0 released, 1 fully pressed.
    double pressAmount() const;
    // Where the press effect is heading.
    double pressTarget() const { return isDown() ? 1.0 : 0.0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpringAnimation* m_press;
    bool m_isSelected = false;
    QColor m_activeTint;
};

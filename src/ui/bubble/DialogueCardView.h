#pragma once

#include "core/models/DialogueMessage.h"
#include "ui/bubble/BubbleModeView.h"

#include <QColor>
#include <QList>

class BubbleText;
class FlowRowLayout;
class PaintedButton;
class QHBoxLayout;
class SymbolView;

// A prompt in the bubble: the category badge and ✕, the message, and its actions (on a second row when one
// does not hold them). Texts are shown as they are (plain, "&" kept); a long badge shortens and a long
// message gives way, so the header and the buttons always show. It reports presses by the action's place;
// the bubble runs the actions.
class DialogueCardView : public BubbleModeView
{
    Q_OBJECT
public:
    explicit DialogueCardView(QWidget* parent = nullptr);

    void display(const DialogueMessage& message, const QColor& accent);
    void setScheme(ColorScheme scheme) override;

    QList<PaintedButton*> actionButtons() const { return m_buttons; }

Q_SIGNALS:
    void actionTriggered(int index);
    void closeRequested();

private:
    void rebuildActions(const QList<DialogueAction>& actions);
    void applyLook();

    SymbolView* m_badgeIcon = nullptr;
    QHBoxLayout* m_header;
    BubbleText* m_badgeText;
    PaintedButton* m_close;
    BubbleText* m_message;
    QWidget* m_actionRow;
    FlowRowLayout* m_actionLayout;
    QList<PaintedButton*> m_buttons;
    // What the buttons show: (id, title, icon, style), to keep them while the prompt is the same.
    QStringList m_actionKeys;
    QList<DialogueActionStyle> m_styles;
    QString m_iconName;
    QColor m_accent;
    ColorScheme m_scheme = ColorScheme::light;
};

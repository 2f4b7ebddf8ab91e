#pragma once

#include "window/PetPanel.h"

#include <QPointer>

class KeyboardFocusReturn;
class PetHUDView;
class QLineEdit;

// The floating panel that carries the HUD: a PetPanel that takes pointer events only over the card (clicks
// on the transparent margin reach the window below) and, without a compositor, is cut to the card. It
// never takes the keyboard focus on its own: pressing a text field inside it activates the panel for that
// field, and the panel gives the focus up again when the field loses it or the panel hides; a snack game
// has the keys from its start to its end. The window that had the keyboard before gets it back then, unless
// the user gave it to another window meanwhile. Main thread only.
class HUDPanel : public PetPanel
{
    Q_OBJECT
public:
    HUDPanel(const QRectF& contentRect, ScreenGeometry& screen, PanelWindowHints& hints,
             PanelWindowSystem& windowSystem, KeyboardFocusReturn& keyboard);

    // Hosts the HUD view and follows its card.
    void setHUDView(PetHUDView* view);
    PetHUDView* hudView() const { return m_view; }

    // True while a text field has been given the keyboard focus on demand.
    bool acceptsFocusOnDemand() const { return m_focusTaken; }

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void compositingChanged() override;

private:
    void followCard(const QRect& card);
    void watchTextFields();
    void takeFocus(QWidget* field);
    void giveFocusBack();
    void setAcceptsFocus(bool accepts);

    KeyboardFocusReturn& m_keyboard;
    QPointer<PetHUDView> m_view;
    QRect m_card;
    bool m_focusTaken = false;
};

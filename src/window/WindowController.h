#pragma once

#include "ui/pet/PetView.h"
#include "window/PetPanel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

class DialogueEngine;
class MovementEngine;
class PanelWindowHints;
class PanelWindowSystem;
class PetInteractions;
class PetState;
class PetUIViewModel;
class ScreenGeometry;

// Puts the pet on the desktop: builds the pet panel near the bottom-right corner of the primary screen,
// moves it wherever the motion engine, a drag or a summon puts the pet, applies ghost mode, turns what the
// pet view reports into the rules (drags, taps, petting, the HUD), and keeps the speech-bubble state. The
// HUD flag is the view model's `isShowingHUD`; the HUD follows it. Positions are screen points (origin
// bottom-left, y up); a panel's origin is its bottom-left corner. Main thread only.
class WindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr double petWindowSize = 140;
    static constexpr double hudWidth = 364;
    static constexpr double hudHeight = 556;

    // Every collaborator must outlive the controller.
    WindowController(ScreenGeometry& screen, PanelWindowHints& hints, PanelWindowSystem& windowSystem,
                     MovementEngine& movement, PetInteractions& interactions, DialogueEngine& dialogue,
                     const PetViewSources& viewSources,
                     QObject* parent = nullptr);
    ~WindowController() override;

    // Once at launch: stores the pet state (also as the current one) and, when there is a screen, builds
    // the pet panel with the pet view, shows it when onboarding is complete, connects the motion engine, and
    // re-evaluates the bubble (in a later turn of the event loop) on every change of the dialogue engine's
    // prompt, countdown or praise.
    void setup(PetState& petState);

    // Moves the pet panel there, and the bubble and HUD beside it; the motion engine is not told.
    void updatePosition(QPointF origin);
    // Brings the pet panel to the front and makes the pet cheer for 3 s with sparkles and hearts.
    void showPet();
    void hidePet();
    // Centres the pet on the pointer, stops any toss, and cheers for 2 s.
    void summonToCursor();
    // Shows or hides the HUD in a later turn of the event loop, by the flag at that moment.
    void toggleHUD();
    void setGhostMode(bool on);

    // Stand-ins until the speech bubble and the HUD panel exist: they keep the flags and the decisions.
    void evaluateFloatingBubbleState();
    void showInteractiveSpeechBubble();
    void hideSpeechBubble();
    void showHUD();
    void hideHUD();

    PetPanel* panel() const { return m_panel.get(); }
    bool isSpeechBubbleShowing() const { return m_isSpeechBubbleShowing; }
    bool isHUDShowing() const;
    // Where the panel stood when the current drag began; nothing while no drag is in progress.
    std::optional<QPointF> dragStartOrigin() const { return m_dragStartOrigin; }

    // The pet panel's origin on a screen with this visible frame.
    static QPointF petPanelStartOrigin(const QRectF& visibleFrame);

    // What the pet view's drags do (screen-oriented translations).
    void handleDragChanged(QPointF translation);
    void handleDragEnded(QPointF translation, QPointF tossVelocity);

Q_SIGNALS:
    // The pet was right-clicked at this global position (the status menu opens there without a tray).
    void contextMenuRequested(QPoint globalPos);

private:
    void connectPetView(PetView& view);

    ScreenGeometry& m_screen;
    PanelWindowHints& m_hints;
    PanelWindowSystem& m_windowSystem;
    MovementEngine& m_movement;
    PetInteractions& m_interactions;
    DialogueEngine& m_dialogue;
    PetViewSources m_viewSources;
    PetUIViewModel& m_uiModel;

    std::unique_ptr<PetPanel> m_panel;
    bool m_isSpeechBubbleShowing = false;
    QPointer<PetState> m_petState;
    // A drag may start anywhere, (0, 0) included, so "no drag" is its own state.
    std::optional<QPointF> m_dragStartOrigin;
    bool m_isInteractiveBubbleActive = false;
};

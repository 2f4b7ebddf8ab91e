#pragma once

#include "window/PetPanel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class MovementEngine;
class PanelWindowHints;
class PetState;
class PetUIViewModel;
class ScreenGeometry;

// Puts the pet on the desktop: builds the pet panel near the bottom-right corner of the primary screen,
// moves it wherever the motion engine, a drag or a summon puts the pet, applies ghost mode, and keeps the
// HUD and speech-bubble flags. Positions are screen points (origin bottom-left, y up); a panel's origin
// is its bottom-left corner. Main thread only.
class WindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr double petWindowSize = 140;
    static constexpr double hudWidth = 364;
    static constexpr double hudHeight = 556;

    static WindowController& shared();

    // Takes the platform's screen and window hints; the motion engine is the shared one, reached on setup.
    WindowController(ScreenGeometry& screen, PanelWindowHints& hints, PetUIViewModel& uiModel,
                     MovementEngine* movement = nullptr, QObject* parent = nullptr);

    // Once at launch: stores the pet state (also as the current one) and, when there is a screen, builds
    // the pet panel with the pet view, shows it when onboarding is complete, and connects the motion engine.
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

    PetPanel* panel() const { return m_panel; }
    bool isSpeechBubbleShowing() const { return m_isSpeechBubbleShowing; }
    bool isHUDShowing() const { return m_isHUDShowing; }
    // Where the panel stood when the current drag began; nothing while no drag is in progress.
    std::optional<QPointF> dragStartOrigin() const { return m_dragStartOrigin; }

    // The pet panel's origin on a screen with this visible frame.
    static QPointF petPanelStartOrigin(const QRectF& visibleFrame);

    // The pet view's drag callbacks (screen-oriented translations).
    void handleDragChanged(QPointF translation);
    void handleDragEnded(QPointF translation);

private:
    MovementEngine& movement();

    ScreenGeometry& m_screen;
    PanelWindowHints& m_hints;
    PetUIViewModel& m_uiModel;
    MovementEngine* m_movement;

    QPointer<PetPanel> m_panel;
    bool m_isSpeechBubbleShowing = false;
    bool m_isHUDShowing = false;
    QPointer<PetState> m_petState;
    // A drag may start anywhere, (0, 0) included, so "no drag" is its own state.
    std::optional<QPointF> m_dragStartOrigin;
    bool m_isInteractiveBubbleActive = false;
};

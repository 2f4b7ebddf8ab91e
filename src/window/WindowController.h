#pragma once

#include "ui/bubble/BubbleSources.h"
#include "ui/hud/PetHUDView.h"
#include "ui/pet/PetView.h"
#include "window/BubbleLayout.h"
#include "window/PetPanel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

class BubblePanel;
class CompositorWatcher;
class DialogueEngine;
class HUDPanel;
class MovementEngine;
class PanelWindowHints;
class PanelWindowSystem;
class PetInteractions;
class PetState;
class PetUIViewModel;
class ScreenGeometry;
class SpeechBubbleView;

// Puts the pet on the desktop: builds the pet panel near the bottom-right corner of the primary screen,
// moves it wherever the motion engine, a drag or a summon puts the pet, applies ghost mode, turns what the
// pet view reports into the rules (drags, taps, petting, the HUD), and keeps the speech-bubble state. The
// HUD flag is the view model's `isShowingHUD`; the HUD follows it. Positions are screen points (origin
// bottom-left, y up); a panel's origin is its bottom-left corner. Every panel follows the compositor: blended
// over the desktop while one runs, cut to its content otherwise. Main thread only.
class WindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr double petWindowSize = 140;
    static constexpr double hudWidth = 364;
    static constexpr double hudHeight = 556;

    // Every collaborator must outlive the controller.
    WindowController(ScreenGeometry& screen, PanelWindowHints& hints, CompositorWatcher& compositor,
                     PanelWindowSystem& windowSystem, MovementEngine& movement, PetInteractions& interactions,
                     DialogueEngine& dialogue, const PetViewSources& viewSources, const BubbleSources& bubbleSources,
                     const HUDSources& hudSources, QObject* parent = nullptr);
    ~WindowController() override;

    // Once at launch: stores the pet state and, when there is a screen, builds
    // the pet panel with the pet view, shows it when onboarding is complete, connects the motion engine, and
    // re-evaluates the bubble (in a later turn of the event loop) on every change of the dialogue engine's
    // prompt, countdown or praise, the focus timer's state and the stretch coach's activity; a reminder
    // line shows in the plain bubble when no prompt is up.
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
    // Where the HUD panel of `size` stands for a pet panel at `petOrigin`: centred over the pet 8 points above
    // it, kept 12 points from the side edges of `visibleFrame`, and below the pet (but 10 points above the
    // bottom edge at least) when it would reach within 10 points of the top. When it fits neither above nor
    // below, it stands 8 points beside the pet (right when there is room, else left), never over it. No
    // frame, no bounds.
    static QPointF hudOrigin(QPointF petOrigin, QSizeF size, const std::optional<QRectF>& visibleFrame);
    void setGhostMode(bool on);

    // Shows the interactive bubble while a prompt, a countdown, praise, a focus period or a stretch is
    // live and no HUD shows; hides it otherwise. Changes nothing while the pet is not visible.
    void evaluateFloatingBubbleState();
    // The plain bubble with a reminder line; a tap on it clears the reminder.
    void showSpeechBubble(const QString& text);
    void showInteractiveSpeechBubble();
    void hideSpeechBubble();
    // Sets the HUD flag and shows the panel (built once, on the first show) beside the pet, on top, without
    // taking the focus; a HUD already up comes to the front and starts its showing again. Nothing without a
    // pet state.
    void showHUD();
    // Clears the HUD flag and hides the panel.
    void hideHUD();

    HUDPanel* hudPanel() const { return m_hudPanel.get(); }
    PetHUDView* hudView() const { return m_hudView; }

    PetPanel* panel() const { return m_panel.get(); }
    // Built hidden at setup with the pet panel, then only shown, hidden and re-placed.
    BubblePanel* bubblePanel() const { return m_bubblePanel.get(); }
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
    // Tells every panel built so far that a compositor started or stopped.
    void followCompositor(bool compositing);
    // Shows the bubble in `form`: measures it, sizes and places the panel, brings it to the front.
    void showBubble(BubbleLayout::Form form, const std::optional<QString>& text);
    // Fits the showing panel to the bubble's content and puts it by the pet at `petOrigin`.
    void placeBubble(QPointF petOrigin);
    void createBubblePanel();
    // Sizes the bubble panel, puts it by the pet at `petOrigin` and points its tail at the pet.
    void placeBubblePanel(QPointF petOrigin, QSize size);
    // How far above the pet panel's origin the top of the pet's head (ears and horns included) stands, from
    // its rig at rest; the fixed heights per species while no rig is loaded.
    double headTop();
    std::optional<PetSpecies> species() const;
    // Brings the panel in line with the flag: shown beside the pet while it is set, hidden otherwise.
    void applyHUDFlag();
    // Holds the pet's wandering while the HUD or a bubble with buttons shows, so they stay put.
    void updateWanderingHold();
    void presentHUD();
    void buildHUD();
    // Builds the HUD ahead of its first showing and draws it once off screen.
    void prepareHUD();
    void repositionHUD(QPointF petOrigin);
    QPointF currentPetOrigin() const;
    // The usable area of the screen the pet panel at `petOrigin` stands on (the one holding its centre).
    std::optional<QRectF> petScreenFrame(QPointF petOrigin) const;

    ScreenGeometry& m_screen;
    PanelWindowHints& m_hints;
    CompositorWatcher& m_compositor;
    PanelWindowSystem& m_windowSystem;
    MovementEngine& m_movement;
    PetInteractions& m_interactions;
    DialogueEngine& m_dialogue;
    PetViewSources m_viewSources;
    PetUIViewModel& m_uiModel;
    BubbleSources m_bubbleSources;

    HUDSources m_hudSources;
    std::unique_ptr<PetPanel> m_panel;
    std::unique_ptr<BubblePanel> m_bubblePanel;
    BubbleLayout::Form m_bubbleForm = BubbleLayout::Form::interactive;
    std::unique_ptr<HUDPanel> m_hudPanel;
    PetHUDView* m_hudView = nullptr;
    bool m_isSpeechBubbleShowing = false;
    QPointer<PetState> m_petState;
    // A drag may start anywhere, (0, 0) included, so "no drag" is its own state.
    std::optional<QPointF> m_dragStartOrigin;
    bool m_isInteractiveBubbleActive = false;
    std::optional<std::pair<PetSpecies, double>> m_headTop;
};

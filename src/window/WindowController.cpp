#include "WindowController.h"

#include "core/models/PetState.h"
#include "core/util/Timers.h"
#include "engine/ActivityMonitor.h"
#include "engine/DialogueEngine.h"
#include "engine/MovementEngine.h"
#include "engine/PetInteractions.h"
#include "engine/PomodoroManager.h"
#include "engine/StretchEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "graphics/puppet/PuppetAssembly.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "platform/CompositorWatcher.h"
#include "platform/PanelWindowHints.h"
#include "platform/ScreenGeometry.h"
#include "ui/bubble/SpeechBubbleView.h"
#include "ui/pet/PetUIViewModel.h"
#include "ui/pet/PetView.h"
#include "window/BubblePanel.h"
#include "window/HUDPanel.h"
#include "window/PetPanel.h"

namespace {

const QPointF kCheerParticlesPoint(60, 30);
// The panel's right edge this far left of the usable area's right edge, its bottom this far up.
constexpr double kStartRightInset = 80;
constexpr double kStartBottomInset = 10;
// The HUD stands this far above the pet panel, or below it when flipped; these far from the frame's edges.
constexpr double kHUDGap = 8;
constexpr double kHUDSideMargin = 12;
constexpr double kHUDEdgeMargin = 10;
constexpr int kPrepareHUDDelayMs = 1500;

} // namespace

WindowController::WindowController(ScreenGeometry& screen, PanelWindowHints& hints, CompositorWatcher& compositor,
                                   PanelWindowSystem& windowSystem, MovementEngine& movement,
                                   PetInteractions& interactions, DialogueEngine& dialogue,
                                   const PetViewSources& viewSources, const BubbleSources& bubbleSources,
                                   const HUDSources& hudSources, QObject* parent)
    : QObject(parent), m_screen(screen), m_hints(hints), m_compositor(compositor), m_windowSystem(windowSystem),
      m_movement(movement), m_interactions(interactions), m_dialogue(dialogue), m_viewSources(viewSources),
      m_uiModel(viewSources.uiModel), m_bubbleSources(bubbleSources), m_hudSources(hudSources)
{
    // The HUD follows the view model's flag, whoever sets it, in a later turn of the event loop.
    connect(
        &m_uiModel, &PetUIViewModel::isShowingHUDChanged, this,
        [this](bool) {
            applyHUDFlag();
            evaluateFloatingBubbleState();
            updateWanderingHold();
        },
        Qt::QueuedConnection);
    connect(&m_compositor, &CompositorWatcher::compositingChanged, this, &WindowController::followCompositor);
}

WindowController::~WindowController()
{
    m_movement.onWindowPositionUpdate = nullptr;
    // The view holds references to the sources; it goes with its panel, before them.
    m_hudView = nullptr;
    m_hudPanel.reset();
}

bool WindowController::isHUDShowing() const
{
    return m_uiModel.isShowingHUD();
}

QPointF WindowController::petPanelStartOrigin(const QRectF& visibleFrame)
{
    return {visibleFrame.x() + visibleFrame.width() - petWindowSize - kStartRightInset,
            visibleFrame.y() + kStartBottomInset};
}

void WindowController::setup(PetState& petState)
{
    m_petState = &petState;

    const std::optional<QRectF> frame = m_screen.visibleFrame();
    if (!frame)
        return;
    const QPointF origin = petPanelStartOrigin(*frame);
    m_panel = std::make_unique<PetPanel>(QRectF(origin, QSizeF(petWindowSize, petWindowSize)), m_screen, m_hints,
                                         m_windowSystem);
    PetPanel* panel = m_panel.get();
    panel->setComposited(m_compositor.isCompositing());

    auto* view = new PetView(petState, m_viewSources);
    view->setCompositingProbe([panel] { return panel->isComposited(); });
    connectPetView(*view);
    panel->setContentView(view);
    // Without a compositor the panel is cut to the pet's silhouette, or its transparent pixels show black.
    connect(view, &PetView::silhouetteChanged, panel,
            [panel, view](const QImage& silhouette) { panel->setShape(silhouette, view->pos()); });

    if (petState.hasCompletedOnboarding())
        panel->orderFront();
    else
        panel->orderOut();

    m_movement.setWindowOrigin(origin);
    m_movement.onWindowPositionUpdate = [this](QPointF o) { updatePosition(o); };
    // The resting pet is stepped and drawn more slowly, and only as often as its picture moves.
    m_movement.restingTicks = [view = QPointer<PetView>(view)](int least, int most, double tickSeconds) {
        return view ? view->restingTicks(least, most, tickSeconds) : least;
    };
    // Particles that appear between steps are drawn from the next tick, not after a long resting step.
    connect(&m_viewSources.particles, &ParticleManager::particlesChanged, &m_movement, &MovementEngine::retime);
    // Built hidden with the pet, shown when the pet first speaks.
    createBubblePanel();

    // Ghost mode follows the pet state from now on, starting with the saved value.
    connect(&petState, &PetState::isGhostModeChanged, this, [this](bool on) {
        if (m_panel)
            m_panel->setIgnoresMouseEvents(on);
    });
    panel->setIgnoresMouseEvents(petState.isGhostMode());

    // The prompt, countdown and praise: evaluated once the engine's step is over. A step changes several
    // fields (a countdown's end clears the timer, then sets the praise); evaluating between them would hide
    // the panel and show it again.
    const auto evaluateLater = [this] { evaluateFloatingBubbleState(); };
    connect(&m_dialogue, &DialogueEngine::activeDialogueChanged, this, evaluateLater, Qt::QueuedConnection);
    connect(&m_dialogue, &DialogueEngine::activeTimerSecondsRemainingChanged, this, evaluateLater,
            Qt::QueuedConnection);
    connect(&m_dialogue, &DialogueEngine::feedbackPraiseMessageChanged, this, evaluateLater, Qt::QueuedConnection);
    connect(&m_bubbleSources.stretch, &StretchEngine::isActiveChanged, this, evaluateLater, Qt::QueuedConnection);
    connect(&m_bubbleSources.pomodoro, &PomodoroManager::stateChanged, this, evaluateLater, Qt::QueuedConnection);
    // A reminder line shows when no prompt is up; clearing it hides nothing.
    connect(
        &m_bubbleSources.activity, &ActivityMonitor::reminderMessageChanged, this,
        [this](const std::optional<QString>& text) {
            if (text && !m_dialogue.activeDialogue())
                showSpeechBubble(*text);
        },
        Qt::QueuedConnection);

    // The HUD is built a little after launch, once the pet is up, so that opening it only shows it.
    m_hudSources.timers.singleShot(kPrepareHUDDelayMs, this, [this] { prepareHUD(); });
}

void WindowController::connectPetView(PetView& view)
{
    connect(&view, &PetView::clicked, this, [this] {
        m_interactions.tap();
        toggleHUD();
    });
    connect(&view, &PetView::stroked, &m_interactions, &PetInteractions::reactToPetting);
    connect(&view, &PetView::dragChanged, this, [this](QPointF t) {
        m_movement.setIsBeingDragged(true);
        handleDragChanged(t);
    });
    connect(&view, &PetView::dragEnded, this, &WindowController::handleDragEnded);
    connect(&view, &PetView::contextMenuRequested, this, &WindowController::contextMenuRequested);
}

void WindowController::followCompositor(bool compositing)
{
    for (PetPanel* panel :
         {m_panel.get(), static_cast<PetPanel*>(m_bubblePanel.get()), static_cast<PetPanel*>(m_hudPanel.get())})
        if (panel)
            panel->setComposited(compositing);
}

void WindowController::updatePosition(QPointF origin)
{
    if (m_panel)
        m_panel->setOrigin(origin);
    // Only moves: nothing is measured on this path.
    if (m_isSpeechBubbleShowing && m_bubblePanel)
        placeBubblePanel(origin, m_bubblePanel->size());
    if (m_hudPanel && m_hudPanel->isVisible())
        repositionHUD(origin);
}

void WindowController::showPet()
{
    if (m_panel)
        m_panel->orderFront();
    m_movement.triggerAction(PetAction::cheer, 3);
    m_viewSources.particles.emitSparkles(kCheerParticlesPoint);
    m_viewSources.particles.emitHearts(kCheerParticlesPoint);
}

void WindowController::hidePet()
{
    if (m_panel)
        m_panel->orderOut();
    hideSpeechBubble();
    hideHUD();
}

void WindowController::summonToCursor()
{
    const QPointF origin = m_screen.freshPointerLocation() - QPointF(petWindowSize / 2, petWindowSize / 2);
    m_movement.setWindowOrigin(origin);
    m_movement.setVelocity({0, 0});
    m_movement.triggerAction(PetAction::cheer, 2);
    m_viewSources.particles.emitSparkles(kCheerParticlesPoint);
    updatePosition(origin);
}

void WindowController::toggleHUD()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isHUDShowing())
                hideHUD();
            else
                showHUD();
        },
        Qt::QueuedConnection);
}

void WindowController::setGhostMode(bool on)
{
    if (m_petState)
        m_petState->setIsGhostMode(on);
    if (m_panel)
        m_panel->setIgnoresMouseEvents(on);
}

void WindowController::handleDragChanged(QPointF translation)
{
    if (!m_dragStartOrigin)
        m_dragStartOrigin = m_panel ? m_panel->origin() : QPointF();
    const QPointF origin = *m_dragStartOrigin + translation;
    m_movement.setWindowOrigin(origin);
    updatePosition(origin);
}

void WindowController::handleDragEnded(QPointF, QPointF tossVelocity)
{
    m_movement.setIsBeingDragged(false);
    m_movement.setVelocity(tossVelocity);
    m_dragStartOrigin.reset();
}

void WindowController::evaluateFloatingBubbleState()
{
    const PomodoroManager& pomodoro = m_bubbleSources.pomodoro;
    const BubbleLayout::Decision decision = BubbleLayout::decide({
        .isPetVisible = m_panel && m_panel->isVisible(),
        .isHUDShowing = isHUDShowing(),
        .hasDialogue = m_dialogue.activeDialogue().has_value(),
        .hasTimerSeconds = m_dialogue.activeTimerSecondsRemaining().has_value(),
        .hasPraise = m_dialogue.feedbackPraiseMessage().has_value(),
        .isPomodoroRunning = pomodoro.state() != PomodoroState::idle,
        .isStretchActive = m_bubbleSources.stretch.isActive(),
        .isBubbleShowing = m_isSpeechBubbleShowing,
        .isInteractiveActive = m_isInteractiveBubbleActive,
    });
    switch (decision) {
    case BubbleLayout::Decision::nothing:
        return;
    case BubbleLayout::Decision::hide:
        // Hidden for the HUD, the interactive bubble comes back when the HUD goes.
        if (!isHUDShowing())
            m_isInteractiveBubbleActive = false;
        hideSpeechBubble();
        return;
    case BubbleLayout::Decision::showInteractive:
        m_isInteractiveBubbleActive = true;
        showInteractiveSpeechBubble();
        return;
    }
}

void WindowController::showSpeechBubble(const QString& text)
{
    showBubble(BubbleLayout::Form::plain, text);
}

void WindowController::showInteractiveSpeechBubble()
{
    showBubble(BubbleLayout::Form::interactive, std::nullopt);
}

std::optional<PetSpecies> WindowController::species() const
{
    if (!m_petState)
        return std::nullopt;
    return m_petState->species();
}

void WindowController::showBubble(BubbleLayout::Form form, const std::optional<QString>& text)
{
    if (!m_panel || !m_panel->isVisible())
        return;
    if (!m_bubblePanel)
        createBubblePanel();
    SpeechBubbleView* bubble = m_bubblePanel->bubble();
    // Up in the same form, the bubble has followed the engines itself and been re-measured on each change.
    const bool isCurrent = m_isSpeechBubbleShowing && m_bubblePanel->isVisible() && form == m_bubbleForm &&
                           bubble->directText() == text;
    m_bubbleForm = form;
    bubble->setDirectText(text);
    if (form == BubbleLayout::Form::interactive) {
        bubble->setOnDismiss([self = QPointer<WindowController>(this)] {
            if (!self)
                return;
            self->m_dialogue.dismiss();
            self->evaluateFloatingBubbleState();
        });
    } else {
        bubble->setOnDismiss([self = QPointer<WindowController>(this)] {
            if (self)
                self->m_bubbleSources.activity.dismissReminder();
        });
    }
    m_isSpeechBubbleShowing = true;
    updateWanderingHold();
    // The refresh reports the new content, which sizes and places the panel.
    if (!isCurrent)
        bubble->refresh();
    // A showing panel stays on top by its own hint; raising it again on every second of a countdown would
    // only make the window manager and compositor restack.
    if (!m_bubblePanel->isVisible())
        m_bubblePanel->orderFront();
}

void WindowController::createBubblePanel()
{
    m_bubblePanel = std::make_unique<BubblePanel>(QRectF(0, 0, 200, 50), m_screen, m_hints, m_windowSystem);
    m_bubblePanel->setComposited(m_compositor.isCompositing());
    auto* bubble = new SpeechBubbleView(m_bubbleSources, m_petState.data());
    m_bubblePanel->setBubble(bubble);
    connect(bubble, &SpeechBubbleView::openHUDRequested, this, &WindowController::showHUD);
    // What the bubble shows between evaluations (a new second, a new step) may change its size.
    connect(bubble, &SpeechBubbleView::contentChanged, this, [this] {
        if (m_isSpeechBubbleShowing && m_panel)
            placeBubble(m_panel->origin());
    });
    // Its native window now, so the first words of the pet do not wait for the window system.
    m_bubblePanel->winId();
}

void WindowController::placeBubble(QPointF petOrigin)
{
    SpeechBubbleView* bubble = m_bubblePanel->bubble();
    // The texts wrap to the width the panel's bounds leave, which may be narrower than the content asked for.
    const QSize size = BubbleLayout::panelSize(m_bubbleForm, bubble->sizeHint().width(),
                                               [bubble](int width) { return bubble->heightForWidth(width); });
    placeBubblePanel(petOrigin, size);
}

void WindowController::placeBubblePanel(QPointF petOrigin, QSize size)
{
    const BubbleLayout::Placement at =
        BubbleLayout::placement(petOrigin, QSizeF(size), headTop(), petScreenFrame(petOrigin));
    m_bubblePanel->place(at.origin, size, {at.isBelowPet, at.tailTipX});
}

double WindowController::headTop()
{
    const std::optional<PetSpecies> kind = species();
    if (m_headTop && kind && m_headTop->first == *kind)
        return m_headTop->second;
    const std::shared_ptr<const PuppetBundle> bundle =
        kind ? m_viewSources.puppet.registry.bundle(*kind) : std::shared_ptr<const PuppetBundle>();
    PuppetAssemblyInput rest;
    rest.species = kind.value_or(PetSpecies::puppetCat);
    rest.partSizes = puppetPartSizes(bundle.get());
    const std::optional<QRectF> head = puppetHeadGroupBounds(assemblePuppet(rest));
    if (!kind || !head)
        return BubbleLayout::headHeight(kind); // no rig (yet): the table's heights
    // The figure's centre is the pet panel's centre; figure coordinates run y down.
    const double top = petWindowSize / 2 - head->top();
    m_headTop = std::make_pair(*kind, top);
    return top;
}

void WindowController::hideSpeechBubble()
{
    m_isSpeechBubbleShowing = false;
    if (m_bubblePanel)
        m_bubblePanel->orderOut();
    updateWanderingHold();
}

void WindowController::updateWanderingHold()
{
    m_movement.setHoldsWandering(BubbleLayout::holdsWandering({
        .isHUDShowing = isHUDShowing(),
        .isBubbleShowing = m_isSpeechBubbleShowing,
        .form = m_bubbleForm,
        .hasPraise = m_dialogue.feedbackPraiseMessage().has_value(),
    }));
}

void WindowController::showHUD()
{
    if (!m_petState)
        return;
    m_uiModel.setIsShowingHUD(true);
    presentHUD();
    evaluateFloatingBubbleState();
    updateWanderingHold();
}

void WindowController::hideHUD()
{
    m_uiModel.setIsShowingHUD(false);
    if (m_hudPanel)
        m_hudPanel->orderOut();
    evaluateFloatingBubbleState();
    updateWanderingHold();
}

void WindowController::applyHUDFlag()
{
    const bool shown = m_hudPanel && m_hudPanel->isVisible();
    if (m_uiModel.isShowingHUD() && !shown)
        presentHUD();
    else if (!m_uiModel.isShowingHUD() && shown)
        m_hudPanel->orderOut();
}

void WindowController::presentHUD()
{
    if (!m_petState)
        return;
    if (m_hudPanel && m_hudPanel->isVisible())
        m_hudView->appear();
    buildHUD();
    repositionHUD(currentPetOrigin());
    m_hudPanel->orderFront();
}

void WindowController::buildHUD()
{
    if (m_hudPanel || !m_petState)
        return;
    m_hudPanel = std::make_unique<HUDPanel>(QRectF(0, 0, hudWidth, hudHeight), m_screen, m_hints, m_windowSystem,
                                            m_hudSources.keyboardFocusReturn);
    m_hudPanel->setComposited(m_compositor.isCompositing());
    // Built once: later showings update it in place.
    m_hudView = new PetHUDView(*m_petState, m_hudSources, [self = QPointer<WindowController>(this)] {
        if (self)
            self->hideHUD();
    });
    m_hudPanel->setHUDView(m_hudView);
}

void WindowController::prepareHUD()
{
    if (m_hudPanel || !m_panel)
        return;
    buildHUD();
    // Its native window, and one picture drawn off screen: the faces, icons and shadows the first showing
    // would otherwise wait for.
    m_hudPanel->winId();
    m_hudView->grab();
}

std::optional<QRectF> WindowController::petScreenFrame(QPointF petOrigin) const
{
    return m_screen.visibleFrameAt(petOrigin + QPointF(petWindowSize / 2, petWindowSize / 2));
}

QPointF WindowController::currentPetOrigin() const
{
    return m_panel ? m_panel->origin() : m_movement.windowOrigin();
}

QPointF WindowController::hudOrigin(QPointF petOrigin, QSizeF size, const std::optional<QRectF>& visibleFrame)
{
    double x = petOrigin.x() + petWindowSize / 2 - size.width() / 2;
    double y = petOrigin.y() + petWindowSize + kHUDGap;
    if (!visibleFrame)
        return {x, y};
    const QRectF& f = *visibleFrame;
    // Screen points run y up: the frame's top edge is its largest y.
    const double top = f.y() + f.height();
    const double lowest = f.y() + kHUDEdgeMargin;
    const double highest = top - kHUDEdgeMargin - size.height();
    const double below = petOrigin.y() - size.height() - kHUDGap;
    if (y > highest && below < lowest) {
        // Neither above nor below: beside the pet, on the side with room (the right one when both or neither
        // has it), level with the pet as far as the frame allows.
        const double right = petOrigin.x() + petWindowSize + kHUDGap;
        const double left = petOrigin.x() - kHUDGap - size.width();
        const bool rightFits = right + size.width() <= f.right() - kHUDSideMargin;
        const bool leftFits = left >= f.left() + kHUDSideMargin;
        x = rightFits || !leftFits ? right : left;
        y = std::max(lowest, std::min(petOrigin.y() + petWindowSize / 2 - size.height() / 2, highest));
        return {x, y};
    }
    // When the frame is too narrow for both margins, the left one wins.
    x = std::max(f.left() + kHUDSideMargin, std::min(x, f.right() - size.width() - kHUDSideMargin));
    if (y > highest)
        y = std::max(lowest, below);
    return {x, y};
}

void WindowController::repositionHUD(QPointF petOrigin)
{
    if (!m_hudPanel)
        return;
    m_hudPanel->setOrigin(hudOrigin(petOrigin, QSizeF(m_hudPanel->size()), petScreenFrame(petOrigin)));
}

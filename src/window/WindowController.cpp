#include "WindowController.h"

#include "core/models/PetState.h"
#include "engine/MovementEngine.h"
#include "engine/StretchEngine.h"
#include "platform/PanelWindowHints.h"
#include "graphics/particles/ParticleManager.h"
#include "platform/PlatformServices.h"
#include "platform/ScreenGeometry.h"
#include "services/PomodoroManager.h"
#include "ui/pet/PetUIViewModel.h"
#include "ui/pet/PetView.h"
#include "window/PetPanel.h"

namespace {

const QPointF kCheerParticlesPoint(60, 30);
// The panel's right edge this far left of the usable area's right edge, its bottom this far up.
constexpr double kStartRightInset = 80;
constexpr double kStartBottomInset = 10;

} // namespace

WindowController& WindowController::shared()
{
    static auto* instance = new WindowController(PlatformServices::screenGeometry(),
                                                 PlatformServices::panelWindowHints(), PetUIViewModel::shared());
    return *instance;
}

WindowController::WindowController(ScreenGeometry& screen, PanelWindowHints& hints, PetUIViewModel& uiModel,
                                   MovementEngine* movement, QObject* parent)
    : QObject(parent), m_screen(screen), m_hints(hints), m_uiModel(uiModel), m_movement(movement)
{}

MovementEngine& WindowController::movement()
{
    return m_movement ? *m_movement : MovementEngine::shared();
}

QPointF WindowController::petPanelStartOrigin(const QRectF& visibleFrame)
{
    return {visibleFrame.x() + visibleFrame.width() - petWindowSize - kStartRightInset,
            visibleFrame.y() + kStartBottomInset};
}

void WindowController::setup(PetState& petState)
{
    m_petState = &petState;
    PetState::setCurrent(&petState);

    const std::optional<QRectF> frame = m_screen.visibleFrame();
    if (!frame)
        return;
    const QPointF origin = petPanelStartOrigin(*frame);
    auto* panel = new PetPanel(QRectF(origin, QSizeF(petWindowSize, petWindowSize)), m_screen, m_hints);

    const QPointer<WindowController> self(this);
    auto* view = new PetView(
        petState, movement(), m_uiModel,
        [self](QPointF t) {
            if (self)
                self->handleDragChanged(t);
        },
        [self](QPointF t) {
            if (self)
                self->handleDragEnded(t);
        });
    view->setCompositingProbe([hints = &m_hints] { return hints->isCompositing(); });
    panel->setContentView(view);
    m_panel = panel;

    if (petState.hasCompletedOnboarding())
        panel->orderFront();
    else
        panel->orderOut();

    MovementEngine& engine = movement();
    engine.setWindowOrigin(origin);
    engine.onWindowPositionUpdate = [self](QPointF o) {
        if (self)
            self->updatePosition(o);
    };

    // Ghost mode follows the pet state from now on, starting with the saved value.
    connect(&petState, &PetState::isGhostModeChanged, this, [this](bool on) {
        if (m_panel)
            m_panel->setIgnoresMouseEvents(on);
    });
    panel->setIgnoresMouseEvents(petState.isGhostMode());

    // The dialogue engine, focus timer, stretch coach and reminder text join here once they publish.
    connect(
        &m_uiModel, &PetUIViewModel::isShowingHUDChanged, this,
        [this](bool showing) {
            if (showing && !m_isHUDShowing)
                showHUD();
            else if (!showing && m_isHUDShowing)
                hideHUD();
            evaluateFloatingBubbleState();
        },
        Qt::QueuedConnection);
}

void WindowController::updatePosition(QPointF origin)
{
    if (m_panel)
        m_panel->setOrigin(origin);
    // The bubble and HUD panels follow here once they exist.
}

void WindowController::showPet()
{
    if (m_panel)
        m_panel->orderFront();
    movement().triggerAction(PetAction::cheer, 3);
    ParticleManager::shared().emitSparkles(kCheerParticlesPoint);
    ParticleManager::shared().emitHearts(kCheerParticlesPoint);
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
    const QPointF origin = m_screen.pointerLocation() - QPointF(petWindowSize / 2, petWindowSize / 2);
    MovementEngine& engine = movement();
    engine.setWindowOrigin(origin);
    engine.setVelocity({0, 0});
    engine.triggerAction(PetAction::cheer, 2);
    ParticleManager::shared().emitSparkles(kCheerParticlesPoint);
    updatePosition(origin);
}

void WindowController::toggleHUD()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_isHUDShowing)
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
    movement().setWindowOrigin(origin);
    updatePosition(origin);
}

void WindowController::handleDragEnded(QPointF)
{
    m_dragStartOrigin.reset();
}

void WindowController::evaluateFloatingBubbleState()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    if (m_isHUDShowing) {
        if (m_isSpeechBubbleShowing)
            hideSpeechBubble();
        return;
    }
    // The dialogue engine's prompt, countdown and praise join these once it exists.
    const bool needsBubble =
        PomodoroManager::shared().state() != PomodoroState::idle || StretchEngine::shared().isActive();
    if (needsBubble) {
        m_isInteractiveBubbleActive = true;
        showInteractiveSpeechBubble();
    } else if (m_isInteractiveBubbleActive || m_isSpeechBubbleShowing) {
        m_isInteractiveBubbleActive = false;
        hideSpeechBubble();
    }
}

void WindowController::showInteractiveSpeechBubble()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    m_isSpeechBubbleShowing = true;
}

void WindowController::hideSpeechBubble()
{
    m_isSpeechBubbleShowing = false;
}

void WindowController::showHUD()
{
    if (!m_petState)
        return;
    m_isHUDShowing = true;
    m_uiModel.setIsShowingHUD(true);
    evaluateFloatingBubbleState();
}

void WindowController::hideHUD()
{
    m_isHUDShowing = false;
    m_uiModel.setIsShowingHUD(false);
    evaluateFloatingBubbleState();
}

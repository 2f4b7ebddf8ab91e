/*
 * Builds and paints each puppet frame from live engine state. A frame passes from the readings
 * through puppetFlags, then the pose and the wanted props, then the prop transitions, then
 * assemblePuppet and finally the renderer. The rig is resolved again whenever the pet state or the
 * registry changes. A view on the displayTicker clock connects tick to update and holds the ticker
 * while shown, and lets go when hidden or destroyed. m_transitions carries the props' transition
 * state from frame to frame, and only painting and the public frameAt advance it.
 */
#include "PuppetPetView.h"

#include "core/models/PetState.h"
#include "core/util/Clock.h"
#include "engine/ActivityMonitor.h"
#include "engine/MovementEngine.h"
#include "engine/PomodoroManager.h"
#include "engine/StretchEngine.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "platform/Appearance.h"
#include "services/MusicMonitor.h"
#include "ui/puppet/DisplayTicker.h"

#include <QPaintEngine>
#include <QPainter>

PuppetPetView::PuppetPetView(PetState& petState, const PuppetSources& sources, QWidget* parent, FrameClock clock)
    : QWidget(parent), m_petState(&petState), m_sources(sources), m_frameClock(clock)
{
    // A species change and a reloaded registry both lead to the same swap of bundle and
    // re-preparation of parts.
    connect(&petState, &PetState::changed, this, &PuppetPetView::resolveRig);
    connect(&sources.registry, &PuppetRegistry::changed, this, &PuppetPetView::resolveRig);
    resolveRig();
}

void PuppetPetView::resolveRig()
{
    // Once the pet state is destroyed, the QPointer is null; the renderer keeps its last bundle
    // and the view only repaints.
    if (m_petState) {
        m_renderer.setBundle(m_sources.registry.require(m_petState->species()));
        // Most likely the ratio of the first frame, which then finds the parts (being) read.
        m_renderer.setDevicePixelRatio(devicePixelRatioF());
        m_renderer.prepareParts();
    }
    update();
}

PuppetEngineReadings PuppetPetView::engineReadings() const
{
    const MovementEngine& movement = m_sources.movement;
    const PomodoroManager& pomodoro = m_sources.pomodoro;
    PuppetEngineReadings r;
    r.action = movement.currentAction();
    r.pomodoroState = pomodoro.state();
    r.isPomodoroPaused = pomodoro.isPaused();
    r.isBeingPet = movement.isBeingPet();
    r.isMusicPlaying = m_sources.music.isMusicPlaying();
    // The setting reads as off once the pet state is gone.
    r.isMusicReactionEnabled = m_petState && m_petState->isMusicReactionEnabled();
    r.isStretchActive = m_sources.stretch.isActive();
    r.isToastingHydration = movement.isToastingHydration();
    return r;
}

PuppetFrame PuppetPetView::frameAt(double t)
{
    return frameAt(t, m_transitions);
}

PuppetFrame PuppetPetView::frameAt(double t, PuppetPropTransitions& transitions) const
{
    const MovementEngine& movement = m_sources.movement;
    const StretchEngine& stretch = m_sources.stretch;
    const PuppetFlags flags = puppetFlags(engineReadings());

    PuppetPoseInputs poseInputs;
    poseInputs.targetHeadTilt = stretch.targetHeadTilt();
    poseInputs.targetArmLRot = stretch.targetArmLRot();
    poseInputs.targetArmRRot = stretch.targetArmRRot();
    poseInputs.isLookingAtCursor = movement.isLookingAtCursor();
    poseInputs.lookDirectionIndex = movement.lookDirectionIndex();

    PuppetAssemblyInput in;
    // Falls back to the puppet cat when the pet state has been destroyed.
    in.species = m_petState ? m_petState->species() : PetSpecies::puppetCat;
    in.pose = puppetPose(t, flags, poseInputs);
    in.partSizes = m_renderer.partSizes();
    // The transitions passed in are the ones advanced, so the const overload can work on a scratch
    // copy instead of m_transitions.
    in.propPresence = transitions.advance(t, puppetWantedProps(flags, m_sources.activity.activeAppCategory()));
    in.isFacingLeft = movement.isFacingLeft();
    return assemblePuppet(in);
}

bool PuppetPetView::isCalm() const
{
    return puppetPoseIsCalm(referenceSeconds(m_sources.clock.now()), puppetFlags(engineReadings()));
}

int PuppetPetView::stepsWithin(double stepSeconds, int least, int most, double distance) const
{
    const double now = referenceSeconds(m_sources.clock.now());
    // Looking ahead runs on a copy of the transitions, so this call leaves the view's own state
    // unchanged.
    PuppetPropTransitions transitions = m_transitions;
    const PuppetFrame from = frameAt(now, transitions);
    // Steps up to `least` are granted without checking. For example, with least 0 and most 4, if
    // step 3 is the first to move further than `distance`, the result is 2; if `least` is not
    // below `most`, the result is `most`.
    for (int steps = least + 1; steps <= most; ++steps)
        if (puppetFrameDistance(from, frameAt(now + steps * stepSeconds, transitions)) > distance)
            return steps - 1;
    return most;
}

void PuppetPetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter);
}

void PuppetPetView::paintFrame(QPainter& painter)
{
    const PuppetFrame frame = frameAt(referenceSeconds(m_sources.clock.now()));
    // The engine's device, not the widget: render() may draw into an image of another ratio.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    // Without a paint engine device, the widget's own ratio is used.
    m_renderer.setDevicePixelRatio(target ? target->devicePixelRatioF() : devicePixelRatioF());
    m_renderer.setDarkAppearance(m_sources.appearance.isDark());
    const QPointF boxCentre = QRectF(rect()).center();
    m_renderer.paint(painter, frame, boxCentre);
    // The head bounds are centred on the box and shifted into the view's coordinates; they stay
    // empty when puppetHeadBounds gives none.
    m_lastHeadBounds = puppetHeadBounds(frame);
    if (m_lastHeadBounds)
        m_lastHeadBounds->translate(boxCentre);
}

PuppetPetView::~PuppetPetView()
{
    // Gives the ticker back if it is still held, so destroying a shown view does not leave the
    // shared clock counting it.
    holdTicker(false);
}

void PuppetPetView::holdTicker(bool hold)
{
    // Repeated show or hide events change nothing, which keeps acquire and release paired one to
    // one.
    if (hold == m_holdsTicker)
        return;
    m_holdsTicker = hold;
    DisplayTicker& ticker = m_sources.ticker;
    if (hold) {
        // The prop transitions are reset each time the view starts holding the ticker.
        m_transitions.reset();
        connect(&ticker, &DisplayTicker::tick, this, qOverload<>(&QWidget::update));
        ticker.acquire();
    } else {
        // Disconnecting with a null method removes only this view's tick connection and leaves the
        // other views' connections in place.
        disconnect(&ticker, &DisplayTicker::tick, this, nullptr);
        ticker.release();
    }
}

void PuppetPetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An owner-clocked view passes false here, so it never holds the ticker.
    holdTicker(m_frameClock == FrameClock::displayTicker);
}

void PuppetPetView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    holdTicker(false);
}

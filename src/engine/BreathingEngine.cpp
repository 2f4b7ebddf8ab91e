/*
 * Runs the box-breathing exercise as a tick-driven state machine. start() resets the published
 * fields and starts the 50 ms timer. Each tick() advances the time, progress and scale within the
 * current step. advanceToNextPhase() moves inhale, holdIn, exhale, holdOut, counting cycles until
 * the last holdOut calls finishSession(). finishSession() stops the timer through stop(), marks
 * the step completed and pays out through the pet, daily summary, sound and dialogue. Every field
 * change goes through publish().
 */
#include "BreathingEngine.h"

#include "core/localization/L10n.h"
#include "core/models/PetState.h"
#include "core/util/Observable.h"
#include "core/util/Timers.h"
#include "engine/DailySummaryManager.h"
#include "engine/DialogueEngine.h"
#include "services/SoundFXManager.h"

#include <algorithm>

namespace {

// The puppet grows by at most 15 %: the scale runs from 1.0 to 1.15 over an in-breath and back
// over an out-breath.
constexpr double kScaleSwell = 0.15;

} // namespace

QString title(BreathingPhase phase, AppLanguage language)
{
    switch (phase) {
    case BreathingPhase::idle:
        return L10n::breathingPhaseReady(language);
    case BreathingPhase::inhale:
        return L10n::breathingPhaseInhale(language);
    case BreathingPhase::holdIn:
        return L10n::breathingPhaseHoldIn(language);
    case BreathingPhase::exhale:
        return L10n::breathingPhaseExhale(language);
    case BreathingPhase::holdOut:
        return L10n::breathingPhaseHoldOut(language);
    case BreathingPhase::completed:
        return L10n::breathingPhaseCompleted(language);
    }
    return {};
}

double durationSeconds(BreathingPhase phase)
{
    switch (phase) {
    case BreathingPhase::inhale:
    case BreathingPhase::holdIn:
    case BreathingPhase::exhale:
    case BreathingPhase::holdOut:
        return 4;
    case BreathingPhase::idle:
    case BreathingPhase::completed:
        return 0;
    }
    return 0;
}

BreathingEngine::BreathingEngine(Timers& timers, SoundFXManager& sound, PetState& pet, DailySummaryManager& summary,
                                 DialogueEngine& dialogue, QObject* parent)
    : QObject(parent), m_sound(sound), m_pet(pet), m_summary(summary), m_dialogue(dialogue),
      m_timer(timers.createTimer())
{
    m_timer->onTimeout = [this] { tick(); };
}

BreathingEngine::~BreathingEngine() = default;

void BreathingEngine::start(int cycles)
{
    // A zero or negative cycle count becomes one cycle.
    setTotalCycles(std::max(1, cycles));
    setCurrentCycle(1);
    setIsActive(true);
    setCurrentPhase(BreathingPhase::inhale);
    m_ticksInPhase = 0;
    setSecondsInPhase(0);
    setPhaseProgress(0);
    setPuppetScale(1.0);
    // The first in-breath cue plays here because advanceToNextPhase plays it only when a later
    // cycle begins.
    m_sound.playBreathingCue(true);
    m_timer->start(tickMs);
}

void BreathingEngine::stop()
{
    m_timer->stop();
    m_ticksInPhase = 0;
    setIsActive(false);
    setCurrentPhase(BreathingPhase::idle);
    setSecondsInPhase(0);
    setPhaseProgress(0);
    setPuppetScale(1.0);
}

void BreathingEngine::finishSession()
{
    // Only a running exercise pays: a second click on Finish, or one after a stop, does nothing.
    if (!m_isActive)
        return;
    // stop() returns the phase to idle, so completed must be set after it or it would be
    // overwritten.
    stop();
    setCurrentPhase(BreathingPhase::completed);
    m_pet.grantReward(15, 5);
    m_pet.setHappiness(100);
    // Energy is capped at 100, while happiness is set outright rather than raised.
    m_pet.setEnergy(std::min(100.0, m_pet.energy() + 15));
    m_summary.recordBreathingExercise();
    m_sound.playCoinReward();
    m_dialogue.showPraise(L10n::breathingPraise(m_pet.language()));
    if (onSessionFinished)
        onSessionFinished();
}

void BreathingEngine::tick()
{
    if (!m_isActive)
        return;
    // Idle and completed have no duration, so a tick arriving in either step changes nothing.
    const double d = durationSeconds(m_currentPhase);
    if (d <= 0)
        return;
    ++m_ticksInPhase;
    // Seconds are recomputed from the tick count rather than added up. For example, tick 40 gives
    // 2.0 s and progress 0.5; the min below keeps progress at most 1 on the last ticks.
    setSecondsInPhase(m_ticksInPhase * tickInterval);
    const double p = std::min(1.0, m_secondsInPhase / d);
    setPhaseProgress(p);
    switch (m_currentPhase) {
    case BreathingPhase::inhale:
        // Inhale at p = 0.5 gives a scale of 1.075; exhale mirrors this from 1.15 down to 1.0.
        setPuppetScale(1 + kScaleSwell * p);
        break;
    case BreathingPhase::holdIn:
        setPuppetScale(1 + kScaleSwell);
        break;
    case BreathingPhase::exhale:
        setPuppetScale(1 + kScaleSwell - kScaleSwell * p);
        break;
    // holdOut is the only other step that reaches here, and it rests at the base scale.
    default:
        setPuppetScale(1.0);
        break;
    }
    // A step therefore lasts 81 ticks, about 4.05 s at 50 ms.
    if (m_ticksInPhase >= ticksPerPhase)
        advanceToNextPhase();
}

void BreathingEngine::advanceToNextPhase()
{
    // Each step starts its counters from zero, so the next tick is its first.
    m_ticksInPhase = 0;
    setSecondsInPhase(0);
    setPhaseProgress(0);
    switch (m_currentPhase) {
    case BreathingPhase::inhale:
        setCurrentPhase(BreathingPhase::holdIn);
        break;
    case BreathingPhase::holdIn:
        setCurrentPhase(BreathingPhase::exhale);
        // The out-breath cue (false) plays as exhale begins; the in-breath cue (true) plays as
        // each later inhale begins.
        m_sound.playBreathingCue(false);
        break;
    case BreathingPhase::exhale:
        setCurrentPhase(BreathingPhase::holdOut);
        break;
    case BreathingPhase::holdOut:
        // After the last cycle's holdOut the session ends with rewards; with 4 cycles this is the
        // 16th step.
        if (m_currentCycle >= m_totalCycles) {
            finishSession();
            return;
        }
        setCurrentCycle(m_currentCycle + 1);
        setCurrentPhase(BreathingPhase::inhale);
        m_sound.playBreathingCue(true);
        break;
    default:
        break;
    }
}

void BreathingEngine::setIsActive(bool value)
{
    publish(this, m_isActive, value, &BreathingEngine::isActiveChanged);
}

void BreathingEngine::setCurrentPhase(BreathingPhase value)
{
    publish(this, m_currentPhase, value, &BreathingEngine::currentPhaseChanged);
}

void BreathingEngine::setCurrentCycle(int value)
{
    publish(this, m_currentCycle, value, &BreathingEngine::currentCycleChanged);
}

void BreathingEngine::setTotalCycles(int value)
{
    publish(this, m_totalCycles, value, &BreathingEngine::totalCyclesChanged);
}

void BreathingEngine::setSecondsInPhase(double value)
{
    publish(this, m_secondsInPhase, value, &BreathingEngine::secondsInPhaseChanged);
}

void BreathingEngine::setPhaseProgress(double value)
{
    publish(this, m_phaseProgress, value, &BreathingEngine::phaseProgressChanged);
}

void BreathingEngine::setPuppetScale(double value)
{
    publish(this, m_puppetScale, value, &BreathingEngine::puppetScaleChanged);
}

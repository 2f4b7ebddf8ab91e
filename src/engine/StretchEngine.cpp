/*
 * Runs the guided stretch routine on a repeating one-second timer. startSession sets the first
 * move and its pose, and each tick counts down both the move's seconds and the total.
 * advanceNextPhase is reached by a tick or by a manual skip; it moves to the next pose with a pop.
 * After the last move, completeSession ends the routine and then pays the tracker and plays the
 * celebration. endSession is the shared stop behind both cancel and completion, and it zeroes the
 * pose targets.
 */
#include "StretchEngine.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/util/Observable.h"
#include "core/util/Timers.h"
#include "engine/DialogueEngine.h"
#include "engine/MovementEngine.h"
#include "engine/WellnessTracker.h"
#include "graphics/particles/ParticleManager.h"
#include "services/SoundFXManager.h"

namespace {

// Spot where the completion confetti and sparkles are emitted.
const QPointF kCelebrationPoint(60, 30);
constexpr double kCheerSeconds = 3.5;
// Four moves of six seconds each: 4 × 6 = 24.
constexpr int kTotalSeconds = 24;

} // namespace

std::optional<StretchPhase> stretchPhaseFromRawValue(int raw)
{
    // Only indexes of kAllStretchPhases pass, so 4 or -1 give no phase.
    if (raw < 0 || raw >= int(kAllStretchPhases.size()))
        return std::nullopt;
    return kAllStretchPhases[size_t(raw)];
}

StretchPose pose(StretchPhase phase)
{
    switch (phase) {
    case StretchPhase::tiltLeft:
        return {-16, 0, 0};
    case StretchPhase::tiltRight:
        return {16, 0, 0};
    case StretchPhase::rollUp:
        return {-7, -24, -24};
    case StretchPhase::chinTuck:
        return {5, 0, 0};
    }
    // A value outside the enum falls through to the zero pose.
    return {};
}

QString title(StretchPhase phase, AppLanguage language)
{
    switch (phase) {
    case StretchPhase::tiltLeft:
        return L10n::stretchTiltLeftTitle(language);
    case StretchPhase::tiltRight:
        return L10n::stretchTiltRightTitle(language);
    case StretchPhase::rollUp:
        return L10n::stretchRollUpTitle(language);
    case StretchPhase::chinTuck:
        return L10n::stretchChinTuckTitle(language);
    }
    return {};
}

QString instruction(StretchPhase phase, const QString& petName, AppLanguage language)
{
    // Only the first move's instruction names the pet.
    switch (phase) {
    case StretchPhase::tiltLeft:
        return L10n::stretchTiltLeftInstruction(petName, language);
    case StretchPhase::tiltRight:
        return L10n::stretchTiltRightInstruction(language);
    case StretchPhase::rollUp:
        return L10n::stretchRollUpInstruction(language);
    case StretchPhase::chinTuck:
        return L10n::stretchChinTuckInstruction(language);
    }
    return {};
}

StretchEngine::StretchEngine(Timers& timers, SoundFXManager& sound, WellnessTracker& wellness, MovementEngine& movement,
                             ParticleManager& particles, DialogueEngine& dialogue,
                             const LocalizationManager& localization, QObject* parent)
    : QObject(parent), m_sound(sound), m_wellness(wellness), m_movement(movement), m_particles(particles),
      m_dialogue(dialogue), m_localization(localization), m_timer(timers.createTimer())
{
    // The timer only calls tick; nothing ticks until startSession starts it.
    m_timer->onTimeout = [this] { tick(); };
}

// Defined here, where Timers.h is included, so the unique_ptr can destroy the forward-declared
// Timer.
StretchEngine::~StretchEngine() = default;

StretchPhase StretchEngine::currentPhase() const
{
    return stretchPhaseFromRawValue(m_currentPhaseIndex).value_or(StretchPhase::tiltLeft);
}

void StretchEngine::startSession()
{
    // Stops any running routine without reward, so a restart neither stacks ticking nor pays.
    cancelSession();
    setIsActive(true);
    setCurrentPhaseIndex(0);
    setSecondsRemainingInPhase(durationSeconds(StretchPhase::tiltLeft));
    setTotalSecondsRemaining(kTotalSeconds);
    applyKinematics(currentPhase());
    m_timer->start(tickMs);
}

void StretchEngine::cancelSession()
{
    endSession();
}

void StretchEngine::advanceNextPhase()
{
    // A skip after the routine ended (a double click, or after a cancel) must neither pay nor move the pet.
    if (!m_isActive)
        return;
    // Index 3 is the last move, so a timeout or skip there completes the routine instead of
    // advancing.
    if (m_currentPhaseIndex >= int(kAllStretchPhases.size()) - 1) {
        completeSession();
        return;
    }
    // A skip leaves totalSecondsRemaining alone; it keeps its own per-tick count.
    setCurrentPhaseIndex(m_currentPhaseIndex + 1);
    setSecondsRemainingInPhase(durationSeconds(currentPhase()));
    applyKinematics(currentPhase());
    m_sound.playPop();
}

void StretchEngine::tick()
{
    if (!m_isActive)
        return;
    // The total floors at 1. After 23 ticks it reads 1, and the 24th tick completes the routine
    // without ever showing 0.
    if (m_totalSecondsRemaining > 1)
        setTotalSecondsRemaining(m_totalSecondsRemaining - 1);
    // A move starts at 6, ticks one to five bring it to 1, and the sixth tick advances, so each
    // move lasts six ticks.
    if (m_secondsRemainingInPhase <= 1) {
        advanceNextPhase();
        return;
    }
    setSecondsRemainingInPhase(m_secondsRemainingInPhase - 1);
}

void StretchEngine::completeSession()
{
    // Ending first clears m_isActive, so a tick or skip arriving during the celebration does
    // nothing and the reward is paid once.
    endSession();
    // The tracker counts a stretch and gives the pet 15 XP and 10 coins.
    m_wellness.recordStretch(rewardXP, rewardCoins);
    m_movement.triggerAction(PetAction::cheer, kCheerSeconds);
    m_particles.emitConfetti(kCelebrationPoint);
    m_particles.emitSparkles(kCelebrationPoint);
    m_sound.playCheer();
    m_dialogue.showPraiseAndDismiss(L10n::stretchPraise(m_localization.currentLanguage()), false);
}

void StretchEngine::endSession()
{
    m_timer->stop();
    setIsActive(false);
    setTargetHeadTilt(0);
    setTargetArmLRot(0);
    setTargetArmRRot(0);
}

void StretchEngine::applyKinematics(StretchPhase phase)
{
    const StretchPose p = pose(phase);
    setTargetHeadTilt(p.headTilt);
    setTargetArmLRot(p.armLRot);
    setTargetArmRRot(p.armRRot);
}

void StretchEngine::setIsActive(bool value)
{
    // The only setter that also names a dedicated signal, isActiveChanged.
    publish(this, m_isActive, value, &StretchEngine::isActiveChanged);
}

void StretchEngine::setCurrentPhaseIndex(int value)
{
    publish(this, m_currentPhaseIndex, value);
}

void StretchEngine::setSecondsRemainingInPhase(int value)
{
    publish(this, m_secondsRemainingInPhase, value);
}

void StretchEngine::setTotalSecondsRemaining(int value)
{
    publish(this, m_totalSecondsRemaining, value);
}

void StretchEngine::setTargetHeadTilt(double value)
{
    publish(this, m_targetHeadTilt, value);
}

void StretchEngine::setTargetArmLRot(double value)
{
    publish(this, m_targetArmLRot, value);
}

void StretchEngine::setTargetArmRRot(double value)
{
    publish(this, m_targetArmRRot, value);
}

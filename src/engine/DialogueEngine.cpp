/*
 * Holds the single active dialogue and two side channels, an inline countdown and a praise line,
 * each published for the UI. present() replaces whatever is showing and arms an auto-dismiss from
 * the message's timeout. canShowAutoTrigger() is the gate for unforced prompts: it refuses while a
 * dialogue shows, while the category is snoozed, or within the cooldown after the last present.
 * startInlineTimer() counts down to praise, and showPraiseAndDismiss() shows praise and clears
 * everything after praiseDurationMs.
 */
#include "DialogueEngine.h"

#include "core/util/Clock.h"
#include "core/util/Observable.h"
#include "core/util/Timers.h"
#include "engine/MovementEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "services/SoundFXManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QPointF kCelebrationPoint(60, 30);
constexpr double kCheerSeconds = 2.5;

} // namespace

DialogueEngine::DialogueEngine(const Clock& clock, Timers& timers, SoundFXManager& sound, MovementEngine& movement,
                               ParticleManager& particles, QObject* parent)
    : QObject(parent), m_clock(clock), m_sound(sound), m_movement(movement), m_particles(particles),
      m_activeCountdownTimer(timers.createTimer()), m_dismissTimer(timers.createTimer())
{
    m_activeCountdownTimer->onTimeout = [this] { countdownTick(); };
    // The timer is stopped before dismissing so it does not fire again for the same scheduling.
    m_dismissTimer->onTimeout = [this] {
        m_dismissTimer->stop();
        dismiss();
    };
}

DialogueEngine::~DialogueEngine() = default;

bool DialogueEngine::canShowAutoTrigger(DialogueCategory category) const
{
    if (m_activeDialogue)
        return false;
    const QDateTime now = m_clock.now();
    // A snooze blocks only until its instant passes; expired entries stay in the map but no longer
    // block.
    if (const auto until = m_snoozedUntil.constFind(category); until != m_snoozedUntil.constEnd() && now < *until)
        return false;
    if (!m_lastDialogueShownAt)
        return true;
    // Example: with a cooldown of 300, a dialogue shown at 10:00:00 and a check at 10:04:00 (240 s
    // elapsed) is refused.
    const double elapsed = double(m_lastDialogueShownAt->msecsTo(now)) / 1000.0;
    return elapsed >= m_minCooldownInterval;
}

void DialogueEngine::present(const DialogueMessage& message)
{
    dismissCountdown();
    setFeedbackPraiseMessage(std::nullopt);
    setActiveDialogue(message);
    // Forced and gated presents both restart the cooldown.
    m_lastDialogueShownAt = m_clock.now();
    m_sound.playDialogueChime();
    m_dismissTimer->stop();
    // The timeout is capped at INT_MAX ms before rounding so it fits the timer; a missing or
    // non-positive timeout leaves the dialogue up until something dismisses it.
    if (const std::optional<double> timeout = message.timeoutSeconds(); timeout && *timeout > 0)
        scheduleDismiss(std::llround(std::min(*timeout * 1000.0, double(INT_MAX))));
}

void DialogueEngine::dismiss()
{
    m_dismissTimer->stop();
    dismissCountdown();
    setActiveDialogue(std::nullopt);
    setFeedbackPraiseMessage(std::nullopt);
}

void DialogueEngine::replaceActive(const DialogueMessage& message)
{
    // Only a dialogue with the same id is updated, so a stale refresh never replaces an unrelated
    // dialogue or reopens a dismissed one.
    if (m_activeDialogue && m_activeDialogue->id() == message.id())
        setActiveDialogue(message);
}

void DialogueEngine::snooze(DialogueCategory category, qint64 minutes)
{
    // Snoozing the same category again overwrites its earlier deadline.
    m_snoozedUntil.insert(category, m_clock.now().addSecs(minutes * 60));
    dismiss();
}

void DialogueEngine::showPraiseAndDismiss(const QString& text, bool celebrate)
{
    // The praise replaces any countdown but leaves the active dialogue in place until the
    // scheduled dismiss clears both.
    m_dismissTimer->stop();
    dismissCountdown();
    setFeedbackPraiseMessage(text);
    if (celebrate) {
        m_movement.triggerAction(PetAction::cheer, kCheerSeconds);
        m_particles.emitSparkles(kCelebrationPoint);
        m_particles.emitHearts(kCelebrationPoint);
        m_sound.playCoinReward();
    }
    scheduleDismiss(praiseDurationMs);
}

void DialogueEngine::startInlineTimer(qint64 seconds, const QString& label, const QString& onFinishedPraise)
{
    m_dismissTimer->stop();
    setActiveTimerTotalSeconds(seconds);
    setActiveTimerSecondsRemaining(seconds);
    setActiveTimerLabel(label);
    // Starting again stops any earlier countdown, and its praise text is replaced.
    m_activeCountdownTimer->stop();
    m_countdownPraise = onFinishedPraise;
    m_activeCountdownTimer->start(countdownTickMs);
}

void DialogueEngine::countdownTick()
{
    const std::optional<qint64> remaining = m_activeTimerSecondsRemaining;
    // Counting stops at 1, so a 3-second timer shows 3, 2, 1 and turns to praise on the third
    // tick; a missing or zero count goes straight to praise.
    if (!remaining || *remaining < 2) {
        const QString praise = m_countdownPraise;
        dismissCountdown();
        showPraiseAndDismiss(praise, true);
        return;
    }
    setActiveTimerSecondsRemaining(*remaining - 1);
}

void DialogueEngine::dismissCountdown()
{
    m_activeCountdownTimer->stop();
    setActiveTimerSecondsRemaining(std::nullopt);
    setActiveTimerTotalSeconds(std::nullopt);
    setActiveTimerLabel(std::nullopt);
}

void DialogueEngine::scheduleDismiss(qint64 ms)
{
    // A zero or negative delay becomes 1 ms, so dismissal is still deferred until after the caller
    // returns.
    m_dismissTimer->start(int(std::clamp<qint64>(ms, 1, INT_MAX)));
}

void DialogueEngine::setActiveDialogue(std::optional<DialogueMessage> value)
{
    publish(this, m_activeDialogue, std::move(value), &DialogueEngine::activeDialogueChanged);
}

void DialogueEngine::setActiveTimerSecondsRemaining(std::optional<qint64> value)
{
    publish(this, m_activeTimerSecondsRemaining, value, &DialogueEngine::activeTimerSecondsRemainingChanged);
}

void DialogueEngine::setActiveTimerTotalSeconds(std::optional<qint64> value)
{
    publish(this, m_activeTimerTotalSeconds, value);
}

void DialogueEngine::setActiveTimerLabel(std::optional<QString> value)
{
    publish(this, m_activeTimerLabel, std::move(value));
}

void DialogueEngine::setFeedbackPraiseMessage(std::optional<QString> value)
{
    publish(this, m_feedbackPraiseMessage, std::move(value), &DialogueEngine::feedbackPraiseMessageChanged);
}

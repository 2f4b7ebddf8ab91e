#pragma once

#include "core/models/DialogueCategory.h"
#include "core/models/DialogueMessage.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class MovementEngine;
class ParticleManager;
class SoundFXManager;
class Timer;
class Timers;

// What the pet says in its speech bubble: at most one prompt, an inline countdown under it and a praise
// line, the gate that holds automatic prompts back (a prompt showing, a snoozed category, the cool-down),
// the prompt's time-out and the praise's removal. Main thread only.
//
// The time-out and the praise's removal share one timer, and the countdown has its own; both are owned
// here and stopped whenever what the bubble shows changes, so a cancelled one never fires. Published
// fields announce every assignment (core/util/Observable.h); the three countdown fields change together.
class DialogueEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr double defaultCooldownSeconds = 1200;
    static constexpr int praiseDurationMs = 2500;
    static constexpr int countdownTickMs = 1000;

    // Every collaborator must outlive the engine.
    DialogueEngine(const Clock& clock, Timers& timers, SoundFXManager& sound, MovementEngine& movement,
                   ParticleManager& particles, QObject* parent = nullptr);
    ~DialogueEngine() override;

    // Whether an automatic prompt of `category` may show now; changes nothing.
    bool canShowAutoTrigger(DialogueCategory category) const;
    // Shows `message` whatever the gate says, replacing what shows, and restarts the cool-down.
    void present(const DialogueMessage& message);
    // Ends the prompt, the countdown and the praise.
    void dismiss();
    // Shows `message` in place of the active prompt with the same id (no chime, same time-out); nothing
    // when another prompt, or none, is up.
    void replaceActive(const DialogueMessage& message);
    // Holds the category's automatic prompts back for `minutes` from now, then dismisses.
    void snooze(DialogueCategory category, qint64 minutes);
    // Shows the praise line over the prompt (optionally with a cheer, sparkles, hearts and the coin sound)
    // and dismisses everything 2.5 s later.
    void showPraiseAndDismiss(const QString& text, bool celebrate);
    void showPraise(const QString& text) { showPraiseAndDismiss(text, true); }
    // Counts `seconds` down under the prompt, one a second, then praises with celebration. The prompt's
    // time-out no longer applies.
    void startInlineTimer(qint64 seconds, const QString& label, const QString& onFinishedPraise);

    double minCooldownInterval() const { return m_minCooldownInterval; }
    void setMinCooldownInterval(double seconds) { m_minCooldownInterval = seconds; }

    // --- published fields ---
    const std::optional<DialogueMessage>& activeDialogue() const { return m_activeDialogue; }
    std::optional<qint64> activeTimerSecondsRemaining() const { return m_activeTimerSecondsRemaining; }
    std::optional<qint64> activeTimerTotalSeconds() const { return m_activeTimerTotalSeconds; }
    std::optional<QString> activeTimerLabel() const { return m_activeTimerLabel; }
    std::optional<QString> feedbackPraiseMessage() const { return m_feedbackPraiseMessage; }

Q_SIGNALS:
    void changed();

    void activeDialogueChanged(const std::optional<DialogueMessage>& value);
    void activeTimerSecondsRemainingChanged(std::optional<qint64> value);
    void feedbackPraiseMessageChanged(const std::optional<QString>& value);

private:
    void setActiveDialogue(std::optional<DialogueMessage> value);
    void setActiveTimerSecondsRemaining(std::optional<qint64> value);
    void setActiveTimerTotalSeconds(std::optional<qint64> value);
    void setActiveTimerLabel(std::optional<QString> value);
    void setFeedbackPraiseMessage(std::optional<QString> value);

    void dismissCountdown();
    void countdownTick();
    // One shot: stops itself before it dismisses.
    void scheduleDismiss(qint64 ms);

    const Clock& m_clock;
    SoundFXManager& m_sound;
    MovementEngine& m_movement;
    ParticleManager& m_particles;

    std::optional<DialogueMessage> m_activeDialogue;
    std::optional<qint64> m_activeTimerSecondsRemaining;
    std::optional<qint64> m_activeTimerTotalSeconds;
    std::optional<QString> m_activeTimerLabel;
    std::optional<QString> m_feedbackPraiseMessage;

    std::unique_ptr<Timer> m_activeCountdownTimer;
    std::unique_ptr<Timer> m_dismissTimer;
    QString m_countdownPraise;
    std::optional<QDateTime> m_lastDialogueShownAt;
    // Entries are overwritten, never removed; a past date no longer holds its category back.
    QHash<DialogueCategory, QDateTime> m_snoozedUntil;
    double m_minCooldownInterval = defaultCooldownSeconds;
};

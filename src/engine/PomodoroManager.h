#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DailySummaryManager;
class EventPrompts;
class MovementEngine;
class Notifier;
class SoundFXManager;
class Timer;
class Timers;

enum class PomodoroState
{
    idle,
    focusing,
    breaking
};

// The focus timer: one cycle at a time, a focus session, a fixed 5-minute break, then idle. The countdown
// counts the 1-second timer's firings; a phase of N seconds completes on the (N + 1)th. Nothing is stored.
// Main thread only.
class PomodoroManager : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 defaultFocusMinutes = 25;
    static constexpr qint64 breakMinutes = 5;
    // The longest focus length accepted from anywhere, in minutes (one day).
    static constexpr qint64 maximumFocusMinutes = 1440;

    // The one rule for focus lengths that come from outside (URL commands, settings): nothing for a
    // non-positive length, the maximum for anything longer.
    static std::optional<qint64> boundedFocusMinutes(qint64 minutes);

    // Every collaborator must outlive the manager.
    PomodoroManager(MovementEngine& movement, DailySummaryManager& summary, SoundFXManager& sound,
                    EventPrompts& prompts, Notifier& notifier, Timers& timers, QObject* parent = nullptr);
    ~PomodoroManager() override;

    PomodoroState state() const { return m_state; }
    qint64 secondsRemaining() const { return m_secondsRemaining; }
    qint64 totalSessionsCompleted() const { return m_totalSessionsCompleted; }
    bool isPaused() const { return m_isPaused; }
    qint64 focusDurationSeconds() const { return m_focusDurationSeconds; }
    qint64 breakDurationSeconds() const { return m_breakDurationSeconds; }
    // "MM:SS"; minutes are not folded into hours (3600 s is 60:00).
    QString formattedTime() const;
    bool isTimerRunning() const;

    // Starts (or restarts) a focus session; lengths are clamped to 0…maximumFocusMinutes.
    void startFocus(qint64 minutes);
    void startBreak(qint64 minutes);
    void pause();
    void resume();
    void togglePause();
    // Stops whatever runs and returns to idle; it never pauses.
    void pauseOrStop();
    // Stops a focus session; otherwise starts a 25-minute one.
    void toggle();

    // Called with the focus length in whole minutes when a focus period completes.
    std::function<void(qint64)> onSessionCompleted;

Q_SIGNALS:
    void changed();
    void stateChanged(PomodoroState value);

private:
    void setState(PomodoroState value);
    void setSecondsRemaining(qint64 value);
    void setTotalSessionsCompleted(qint64 value);
    void setIsPaused(bool value);
    void startTimer();
    void stopTimer();
    void tick();
    void handleComplete();
    void sendNotification(const QString& title, const QString& body);

    MovementEngine& m_movement;
    DailySummaryManager& m_summary;
    SoundFXManager& m_sound;
    EventPrompts& m_prompts;
    Notifier& m_notifier;
    Timers& m_timers;

    PomodoroState m_state = PomodoroState::idle;
    qint64 m_secondsRemaining = defaultFocusMinutes * 60;
    qint64 m_totalSessionsCompleted = 0;
    bool m_isPaused = false;
    qint64 m_focusDurationSeconds = defaultFocusMinutes * 60;
    qint64 m_breakDurationSeconds = breakMinutes * 60;
    std::unique_ptr<Timer> m_timer;
    quint64 m_notificationCount = 0;
};

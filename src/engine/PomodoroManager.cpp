/*
 * Runs one focus-then-break cycle on a repeating 1-second timer. startFocus sets the countdown and
 * puts the movement engine into work mode, each firing removes a second, and the firing that finds
 * zero completes the phase. Completing a focus counts the session, reports its minutes to the
 * callback, the daily summary and the prompts, chimes, notifies and starts the fixed break.
 * Completing a break pops, notifies and returns to idle, showing the focus length again. Pause and
 * resume stop and start the same timer and leave the countdown untouched.
 */
#include "PomodoroManager.h"

#include "core/localization/L10n.h"
#include "core/util/Observable.h"
#include "core/util/Timers.h"
#include "engine/DailySummaryManager.h"
#include "engine/EventPrompts.h"
#include "engine/MovementEngine.h"
#include "platform/Notifier.h"
#include "services/SoundFXManager.h"

#include <algorithm>

namespace {

// The countdown counts firings rather than measuring elapsed time, one second per firing.
constexpr int kTickMs = 1000;
constexpr double kBreakCheerSeconds = 3.0;

} // namespace

std::optional<qint64> PomodoroManager::boundedFocusMinutes(qint64 minutes)
{
    // Zero and negative lengths give no value here, whereas startFocus clamps them to a
    // zero-length session: 0 or -5 gives nullopt, and 3000 gives 1440.
    if (minutes <= 0)
        return std::nullopt;
    return std::min(minutes, maximumFocusMinutes);
}

PomodoroManager::PomodoroManager(MovementEngine& movement, DailySummaryManager& summary, SoundFXManager& sound,
                                 EventPrompts& prompts, Notifier& notifier, Timers& timers, QObject* parent)
    : QObject(parent), m_movement(movement), m_summary(summary), m_sound(sound), m_prompts(prompts),
      m_notifier(notifier), m_timers(timers)
{
    m_notifier.requestAuthorization();
}

PomodoroManager::~PomodoroManager() = default;

QString PomodoroManager::formattedTime() const
{
    // Whole minutes, then the leftover seconds, each padded to two digits: 1500 gives 25:00 and 65
    // gives 01:05.
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(m_secondsRemaining / 60),
                             static_cast<long long>(m_secondsRemaining % 60));
}

bool PomodoroManager::isTimerRunning() const
{
    return m_timer && m_timer->isActive();
}

void PomodoroManager::setState(PomodoroState value)
{
    publish(this, m_state, value, &PomodoroManager::stateChanged);
}

void PomodoroManager::setSecondsRemaining(qint64 value)
{
    publish(this, m_secondsRemaining, value);
}

void PomodoroManager::setTotalSessionsCompleted(qint64 value)
{
    publish(this, m_totalSessionsCompleted, value);
}

void PomodoroManager::setIsPaused(bool value)
{
    publish(this, m_isPaused, value);
}

void PomodoroManager::startFocus(qint64 minutes)
{
    // Bounded so that the length in seconds can never overflow.
    m_focusDurationSeconds = std::clamp<qint64>(minutes, 0, maximumFocusMinutes) * 60;
    setSecondsRemaining(m_focusDurationSeconds);
    setIsPaused(false);
    setState(PomodoroState::focusing);
    m_movement.setWorkMode(true);
    startTimer();
}

void PomodoroManager::startBreak(qint64 minutes)
{
    m_breakDurationSeconds = std::clamp<qint64>(minutes, 0, maximumFocusMinutes) * 60;
    setSecondsRemaining(m_breakDurationSeconds);
    setIsPaused(false);
    setState(PomodoroState::breaking);
    m_movement.setWorkMode(false);
    m_movement.triggerAction(PetAction::cheer, kBreakCheerSeconds);
    startTimer();
}

void PomodoroManager::pause()
{
    // In the idle state there is no phase to hold, so isPaused and the timer stay as they are.
    if (m_state == PomodoroState::idle)
        return;
    setIsPaused(true);
    stopTimer();
}

void PomodoroManager::resume()
{
    if (m_state == PomodoroState::idle)
        return;
    setIsPaused(false);
    startTimer();
}

void PomodoroManager::togglePause()
{
    if (m_isPaused)
        resume();
    else
        pause();
}

void PomodoroManager::pauseOrStop()
{
    // Returns to idle with the timer stopped, and resets the countdown to the last focus length
    // set.
    stopTimer();
    setIsPaused(false);
    setState(PomodoroState::idle);
    setSecondsRemaining(m_focusDurationSeconds);
    m_movement.setWorkMode(false);
}

void PomodoroManager::toggle()
{
    if (m_state == PomodoroState::focusing)
        pauseOrStop();
    else
        startFocus(defaultFocusMinutes);
}

void PomodoroManager::startTimer()
{
    // The timer is created once, on the first start, and reused by every later phase and every
    // resume.
    if (!m_timer) {
        m_timer = m_timers.createTimer();
        m_timer->onTimeout = [this] { tick(); };
    }
    m_timer->start(kTickMs);
}

void PomodoroManager::stopTimer()
{
    if (m_timer)
        m_timer->stop();
}

void PomodoroManager::tick()
{
    // Zero is checked before the decrement, so a 3-second phase shows 3, 2, 1, 0 and completes on
    // the fourth firing, while a zero-length phase completes on the first.
    if (m_secondsRemaining <= 0) {
        handleComplete();
        return;
    }
    setSecondsRemaining(m_secondsRemaining - 1);
}

void PomodoroManager::handleComplete()
{
    stopTimer();
    if (m_state == PomodoroState::focusing) {
        setTotalSessionsCompleted(m_totalSessionsCompleted + 1);
        // These are the minutes of the set length, not of elapsed time; the length is always a
        // whole number of minutes, so the division drops nothing.
        const qint64 minutes = m_focusDurationSeconds / 60;
        if (onSessionCompleted)
            onSessionCompleted(minutes);
        m_summary.recordPomodoroSession(minutes);
        m_sound.playPomodoroChime();
        m_prompts.triggerPomodoroCompleted(minutes);
        sendNotification(L10n::focusEndedNotificationTitle(), L10n::focusEndedNotificationBody());
        // startBreak leaves work mode, makes the pet cheer and restarts the stopped timer.
        startBreak(breakMinutes);
    } else if (m_state == PomodoroState::breaking) {
        m_sound.playPop();
        sendNotification(L10n::breakEndedNotificationTitle(), L10n::breakEndedNotificationBody());
        setState(PomodoroState::idle);
        // Shows the finished session's focus length again, ready for the next start.
        setSecondsRemaining(m_focusDurationSeconds);
    }
}

void PomodoroManager::sendNotification(const QString& title, const QString& body)
{
    // The counter gives each posted notification its own identifier.
    ++m_notificationCount;
    m_notifier.post({QStringLiteral("nookling-focus-%1").arg(m_notificationCount), title, body});
}

/*
 * Keeps the pet's daily counters in step with the calendar. Each record, claim and wrap-up first
 * runs checkDayReset(), which rolls an old day over to a new DailyStats carrying the judged
 * streak. updateStats() then writes each change to the pet and saves it. m_stats mirrors the pet's
 * counters for readers and for the prompt. A 60-second timer calls checkWorkdayEndPrompt(), which
 * presents the wrap-up prompt at 17:00 on a productive, unclaimed day. The prompt's claim button
 * calls back into claimDailyBonus() through a guarded pointer.
 */
#include "DailySummaryManager.h"

#include "core/localization/L10n.h"
#include "core/models/DialogueMessage.h"
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/util/Clock.h"
#include "core/util/Observable.h"
#include "core/util/Timers.h"
#include "engine/DialogueEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "services/SoundFXManager.h"

#include <QPointer>

namespace {

const QPointF kSparklesPoint(60, 30);

} // namespace

DailySummaryManager::DailySummaryManager(PetState& pet, StorageService& storage, DialogueEngine& dialogue,
                                         SoundFXManager& sound, ParticleManager& particles, const Clock& clock,
                                         Timers& timers, QObject* parent)
    : QObject(parent), m_pet(pet), m_storage(storage), m_dialogue(dialogue), m_sound(sound), m_particles(particles),
      m_clock(clock), m_stats(pet.dailyStats()), m_evaluateTimer(timers.createTimer())
{
    // The timer only runs the wrap-up check; the day rolls over when start(), a record, a claim or
    // the wrap-up itself runs the day check.
    m_evaluateTimer->onTimeout = [this] { checkWorkdayEndPrompt(); };
}

DailySummaryManager::~DailySummaryManager() = default;

void DailySummaryManager::start()
{
    checkDayReset();
    // A running timer is left alone, so a second start() keeps the current minute schedule.
    if (!m_evaluateTimer->isActive())
        m_evaluateTimer->start(evaluateIntervalMs);
}

void DailySummaryManager::stop()
{
    m_evaluateTimer->stop();
}

QString DailySummaryManager::todayDateString() const
{
    return DailyStats::todayDateString(m_clock.now());
}

qint64 DailySummaryManager::streakForNewDay(const DailyStats& stored, const QDate& today)
{
    // An empty or malformed stored date gives an invalid QDate, which restarts the streak at 1.
    const QDate day = QDate::fromString(stored.dateString, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return 1;
    // Calendar days, not elapsed seconds: a day with a clock change is still one day.
    if (day.daysTo(today) != 1)
        return 1;
    // Example: a stored streak of 3 after a productive yesterday gives 4, while an idle yesterday
    // keeps 3.
    return stored.isProductiveDay() ? saturatingAdd(stored.currentStreak, 1) : stored.currentStreak;
}

void DailySummaryManager::checkDayReset()
{
    // The pet's stored counters are compared rather than m_stats, because the pet state is what
    // gets rolled over and saved.
    DailyStats stats = m_pet.dailyStats();
    const QString today = todayDateString();
    if (stats.dateString != today) {
        // Only the date and streak are set on the new day; every other field takes the DailyStats
        // defaults.
        DailyStats next;
        next.dateString = today;
        next.currentStreak = streakForNewDay(stats, m_clock.now().toLocalTime().date());
        stats = next;
        m_pet.setDailyStats(stats);
        // Saved at once so the roll-over is persisted even if nothing else is recorded that day.
        m_storage.save(m_pet);
    }
    // Runs even without a roll-over, so m_stats equals the pet's counters after every check.
    setStats(stats);
}

void DailySummaryManager::updateStats(const DailyStats& value)
{
    setStats(value);
    m_pet.setDailyStats(value);
    m_storage.save(m_pet);
}

template <typename Change> void DailySummaryManager::record(Change&& change)
{
    // Rolling first means a count made just after midnight lands in the new day, not in
    // yesterday's counters.
    checkDayReset();
    // Reread after the check, since the check may have replaced the pet's counters.
    DailyStats stats = m_pet.dailyStats();
    change(stats);
    updateStats(stats);
}

void DailySummaryManager::recordPomodoroSession(qint64 minutes)
{
    record([minutes](DailyStats& s) {
        s.count(&DailyStats::pomodoroSessions);
        s.count(&DailyStats::focusMinutes, minutes);
    });
}

void DailySummaryManager::recordHydration()
{
    record([](DailyStats& s) { s.count(&DailyStats::hydrationCount); });
}

void DailySummaryManager::recordErgonomicBreak()
{
    record([](DailyStats& s) { s.count(&DailyStats::ergonomicBreaksCount); });
}

void DailySummaryManager::recordMeetingAttended()
{
    record([](DailyStats& s) { s.count(&DailyStats::meetingsAttended); });
}

std::optional<DailySummaryManager::Bonus> DailySummaryManager::claimDailyBonus()
{
    checkDayReset();
    // m_stats is current here because checkDayReset has just published the pet's counters.
    if (m_stats.isBonusClaimed)
        return std::nullopt;
    // Example: a streak of 3 grants 50 + 15 = 65 experience and 30 + 6 = 36 coins.
    const Bonus bonus = bonusFor(m_stats.currentStreak);
    m_pet.grantReward(bonus.xp, bonus.coins);
    DailyStats stats = m_stats;
    stats.isBonusClaimed = true;
    updateStats(stats);
    m_sound.playCoinReward();
    m_particles.emitSparkles(kSparklesPoint);
    // A wrap-up prompt still up shows the bonus claimed, wherever it was claimed.
    if (!m_wrapUpId.isEmpty())
        m_dialogue.replaceActive(wrapUpPrompt(m_wrapUpId));
    return bonus;
}

void DailySummaryManager::checkWorkdayEndPrompt()
{
    const QDateTime now = m_clock.now().toLocalTime();
    // Only a check that falls within 17:00:00 to 17:00:59 local time can prompt; checks in any
    // other minute return here.
    if (now.time().hour() != wrapUpHour || now.time().minute() != 0)
        return;
    // Counters of an earlier day are not today's: no wrap-up until something is recorded today.
    if (m_stats.dateString != DailyStats::todayDateString(now))
        return;
    if (m_stats.isProductiveDay() && !m_stats.isBonusClaimed)
        triggerWrapUpDialogue();
}

void DailySummaryManager::triggerWrapUpDialogue()
{
    // Opened after midnight, it shows the new day's numbers, not yesterday's.
    checkDayReset();
    // A new id for each prompt lets claimDailyBonus refresh this prompt through replaceActive,
    // which leaves any other dialogue untouched.
    m_wrapUpId = newDialogueIdentifier();
    m_dialogue.present(wrapUpPrompt(m_wrapUpId));
}

DialogueMessage DailySummaryManager::wrapUpPrompt(const QString& id)
{
    const AppLanguage language = m_pet.language();
    const QString badge = L10n::wrapUpBadge(language);

    // The guarded pointers make the button callbacks do nothing if the manager or engine is
    // destroyed before a press.
    QPointer<DailySummaryManager> manager(this);
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    // Once today's bonus is claimed the button says so and takes no more presses.
    const bool claimed = m_stats.isBonusClaimed;
    const QString claimTitle = claimed ? L10n::wrapUpBonusClaimed(language) : L10n::wrapUpClaimBonus(language);
    const QList<DialogueAction> actions{
        DialogueAction{
            .title = claimTitle,
            .style = DialogueActionStyle::primary,
            // The bonus's base amounts; what a claim grants follows the streak.
            .rewardXP = bonusFor(0).xp,
            .rewardCoins = bonusFor(0).coins,
            .onExecute =
                [manager] {
                    if (manager)
                        manager->claimDailyBonus();
                    // The claim has already refreshed the prompt to show it claimed; this
                    // resolution then closes it.
                    return DialogueResolution::dismiss();
                },
            .isEnabled = !claimed,
        },
        DialogueAction{
            .title = L10n::wrapUpDone(language),
            .style = DialogueActionStyle::secondary,
            .onExecute =
                [dialogue] {
                    if (dialogue)
                        dialogue->dismiss();
                    return DialogueResolution::dismiss();
                },
        },
    };
    return DialogueMessage(
        id, DialogueCategory::dailyRitual, badge, QStringLiteral("star.fill"),
        L10n::wrapUpBody(m_stats.pomodoroSessions, m_stats.hydrationCount, m_stats.currentStreak, m_pet.language()),
        actions, std::nullopt);
}

void DailySummaryManager::setStats(DailyStats value)
{
    publish(this, m_stats, std::move(value));
}

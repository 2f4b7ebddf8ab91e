/*
 * Keeps today's wellness counters in published fields mirrored to QSettings. The constructor loads
 * them, or on a new day zeroes and writes them. Each record method first runs checkDayReset, so a
 * record after midnight starts from zero. A record bumps its counter, saves all six keys, and pays
 * the pet through reward; only stands are limited, to one per local clock hour, via
 * m_lastRecordedStandHour.
 */
#include "WellnessTracker.h"

#include "core/models/DailyStats.h"
#include "core/models/PetState.h"
#include "core/util/Clock.h"
#include "core/util/Observable.h"
#include "engine/DailySummaryManager.h"
#include "services/SoundFXManager.h"

#include <QSettings>

#include <algorithm>

namespace {

// The settings keys are Latin-1 constants; this wraps one as a QString.
QString key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

WellnessTracker::WellnessTracker(PetState& pet, DailySummaryManager& summary, SoundFXManager& sound,
                                 QSettings& settings, const Clock& clock, QObject* parent)
    : QObject(parent), m_pet(pet), m_summary(summary), m_sound(sound), m_settings(settings), m_clock(clock)
{
    loadDailyState();
}

QString WellnessTracker::todayDateString() const
{
    return DailyStats::todayDateString(m_clock.now());
}

// Local hour 0–23, which recordStand compares with the last counted hour.
int WellnessTracker::currentHour() const
{
    return m_clock.now().toLocalTime().time().hour();
}

void WellnessTracker::loadDailyState()
{
    m_lastSavedDateString = m_settings.value(key(kLastDate)).toString();
    // Any stored date other than today zeroes and writes all counters instead of loading them.
    if (m_lastSavedDateString != todayDateString()) {
        checkDayReset();
        return;
    }
    setStandHoursCount(m_settings.value(key(kStandCount), 0).toLongLong());
    setHydrationGlasses(m_settings.value(key(kHydrationCount), 0).toLongLong());
    setEyeRestsCompleted(m_settings.value(key(kEyeRestCount), 0).toLongLong());
    setStretchesCompleted(m_settings.value(key(kStretchCount), 0).toLongLong());
    // A day without a stored stand hour has had no stand yet.
    m_lastRecordedStandHour = m_settings.value(key(kLastStandHour), -1).toLongLong();
}

void WellnessTracker::checkDayReset()
{
    const QString today = todayDateString();
    // On the same day it returns at once, so calling it before every record keeps the counts.
    if (m_lastSavedDateString == today)
        return;
    setStandHoursCount(0);
    setHydrationGlasses(0);
    setEyeRestsCompleted(0);
    setStretchesCompleted(0);
    m_lastRecordedStandHour = -1;
    m_lastSavedDateString = today;
    saveDailyState();
}

void WellnessTracker::saveDailyState()
{
    // Targets are not written; only the four counts, the date and the last stand hour are stored.
    m_settings.setValue(key(kStandCount), m_standHoursCount);
    m_settings.setValue(key(kHydrationCount), m_hydrationGlasses);
    m_settings.setValue(key(kEyeRestCount), m_eyeRestsCompleted);
    m_settings.setValue(key(kStretchCount), m_stretchesCompleted);
    m_settings.setValue(key(kLastDate), m_lastSavedDateString);
    m_settings.setValue(key(kLastStandHour), m_lastRecordedStandHour);
    // The store writes all six in one go in a later turn of the event loop (or with the pet's save).
}

void WellnessTracker::reward(qint64 xp, qint64 coins, double happiness, double energy)
{
    m_pet.grantReward(xp, coins);
    // A zero amount skips its setter; otherwise the sum is capped, e.g. happiness 95 plus 15
    // becomes 100.
    if (happiness != 0)
        m_pet.setHappiness(std::min(100.0, m_pet.happiness() + happiness));
    if (energy != 0)
        m_pet.setEnergy(std::min(100.0, m_pet.energy() + energy));
}

void WellnessTracker::recordStand(qint64 rewardXP, qint64 rewardCoins)
{
    checkDayReset();
    const int hour = currentHour();
    // Stands at 9:10 and 9:50 count once, and one at 10:05 counts again. checkDayReset sets the
    // hour back to -1, so the same hour counts on the next day.
    if (hour != m_lastRecordedStandHour) {
        setStandHoursCount(m_standHoursCount + 1);
        m_lastRecordedStandHour = hour;
        saveDailyState();
    }
    // Paid even when the stand was not counted, with 15 happiness and 10 energy; there is no
    // summary entry or pop.
    reward(rewardXP, rewardCoins, 15, 10);
}

void WellnessTracker::recordHydration(qint64 rewardXP, qint64 rewardCoins)
{
    checkDayReset();
    setHydrationGlasses(m_hydrationGlasses + 1);
    saveDailyState();
    m_summary.recordHydration();
    m_sound.playPop();
    reward(rewardXP, rewardCoins, 10, 0);
}

void WellnessTracker::recordEyeRest(qint64 rewardXP, qint64 rewardCoins)
{
    checkDayReset();
    setEyeRestsCompleted(m_eyeRestsCompleted + 1);
    saveDailyState();
    m_summary.recordErgonomicBreak();
    m_sound.playPop();
    // Eye rests add only energy.
    reward(rewardXP, rewardCoins, 0, 5);
}

void WellnessTracker::recordStretch(qint64 rewardXP, qint64 rewardCoins)
{
    checkDayReset();
    setStretchesCompleted(m_stretchesCompleted + 1);
    saveDailyState();
    m_summary.recordErgonomicBreak();
    m_sound.playPop();
    // Stretches add 10 happiness and 10 energy; the coach's routine and wrist relief both land
    // here.
    reward(rewardXP, rewardCoins, 10, 10);
}

// The setters are public; a value set directly is written only at the next saveDailyState.
void WellnessTracker::setStandHoursCount(qint64 value)
{
    publish(this, m_standHoursCount, value);
}

void WellnessTracker::setTargetStandHours(qint64 value)
{
    publish(this, m_targetStandHours, value);
}

void WellnessTracker::setHydrationGlasses(qint64 value)
{
    publish(this, m_hydrationGlasses, value);
}

void WellnessTracker::setTargetHydrationGlasses(qint64 value)
{
    publish(this, m_targetHydrationGlasses, value);
}

void WellnessTracker::setEyeRestsCompleted(qint64 value)
{
    publish(this, m_eyeRestsCompleted, value);
}

void WellnessTracker::setStretchesCompleted(qint64 value)
{
    publish(this, m_stretchesCompleted, value);
}

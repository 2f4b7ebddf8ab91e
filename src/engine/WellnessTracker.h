#pragma once

#include <QObject>
#include <QString>

class Clock;
class DailySummaryManager;
class PetState;
class QSettings;
class SoundFXManager;

// Today's desk-wellness counters (clock hours with a stand, glasses of water, eye rests, stretches) and the
// day's goals. The counters live in the settings store under "nookling.wellness.*", all six keys written
// together, and start from zero on a new local calendar day. Each record counts, rewards the pet and (all
// but a stand) counts in the daily summary and pops. Main thread only.
//
// Published fields announce every assignment (core/util/Observable.h).
class WellnessTracker : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kStandCount = "nookling.wellness.standCount";
    static constexpr const char* kHydrationCount = "nookling.wellness.hydrationCount";
    static constexpr const char* kEyeRestCount = "nookling.wellness.eyeRestCount";
    static constexpr const char* kStretchCount = "nookling.wellness.stretchCount";
    static constexpr const char* kLastDate = "nookling.wellness.lastDate";
    static constexpr const char* kLastStandHour = "nookling.wellness.lastStandHour";

    // Loads today's counters (or starts the day and writes it). Every collaborator must outlive the tracker.
    WellnessTracker(PetState& pet, DailySummaryManager& summary, SoundFXManager& sound, QSettings& settings,
                    const Clock& clock, QObject* parent = nullptr);

    // Zeroes the counters and stores the new day when the stored day is not today.
    void checkDayReset();
    // Counts at most one stand per clock hour; rewards every time.
    void recordStand(qint64 rewardXP, qint64 rewardCoins);
    void recordHydration(qint64 rewardXP, qint64 rewardCoins);
    void recordEyeRest(qint64 rewardXP, qint64 rewardCoins);
    void recordStretch(qint64 rewardXP, qint64 rewardCoins);

    // --- published fields ---
    qint64 standHoursCount() const { return m_standHoursCount; }
    qint64 targetStandHours() const { return m_targetStandHours; }
    qint64 hydrationGlasses() const { return m_hydrationGlasses; }
    qint64 targetHydrationGlasses() const { return m_targetHydrationGlasses; }
    qint64 eyeRestsCompleted() const { return m_eyeRestsCompleted; }
    qint64 stretchesCompleted() const { return m_stretchesCompleted; }

    void setStandHoursCount(qint64 value);
    void setTargetStandHours(qint64 value);
    void setHydrationGlasses(qint64 value);
    void setTargetHydrationGlasses(qint64 value);
    void setEyeRestsCompleted(qint64 value);
    void setStretchesCompleted(qint64 value);

Q_SIGNALS:
    void changed();

private:
    void loadDailyState();
    void saveDailyState();
    QString todayDateString() const;
    int currentHour() const;
    // Experience first, then coins, then the needs, each capped at 100.
    void reward(qint64 xp, qint64 coins, double happiness, double energy);

    PetState& m_pet;
    DailySummaryManager& m_summary;
    SoundFXManager& m_sound;
    QSettings& m_settings;
    const Clock& m_clock;

    qint64 m_standHoursCount = 0;
    qint64 m_targetStandHours = 8;
    qint64 m_hydrationGlasses = 0;
    qint64 m_targetHydrationGlasses = 8;
    qint64 m_eyeRestsCompleted = 0;
    qint64 m_stretchesCompleted = 0;
    // -1: no stand counted today.
    qint64 m_lastRecordedStandHour = -1;
    QString m_lastSavedDateString;
};

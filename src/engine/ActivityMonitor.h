#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class ActiveApplicationWatcher;
class ActivityPrompts;
class KeyMonitor;
class LocalizationManager;
class MovementEngine;
class ParticleManager;
class PetState;
class RandomSource;
class Timer;
class Timers;
struct ActiveApplication;

// Category of the frontmost application; chooses the puppet's prop.
enum class FrontmostAppCategory
{
    standard,
    coding,
    design,
    media,
    writing
};

inline constexpr std::array<FrontmostAppCategory, 5> allFrontmostAppCategories{
    FrontmostAppCategory::standard, FrontmostAppCategory::coding, FrontmostAppCategory::design,
    FrontmostAppCategory::media, FrontmostAppCategory::writing};

QString rawValue(FrontmostAppCategory category);
// Nothing for a text that names no category.
std::optional<FrontmostAppCategory> frontmostAppCategoryFromRawValue(const QString& raw);
// English only; nothing shows it.
QString displayName(FrontmostAppCategory category);

// Watches what the user does at the desk: counts key presses in other applications and asks for the
// wrist-relief prompt after a burst of 600 between two fixed 600-second resets, throws two "⚡" from the pet
// every 40th key while it works, sorts the frontmost application into a category, and runs the minute clock
// that proposes the wellness prompts (the dialogue engine's gate decides). Also carries the ambient reminder
// line of the plain speech bubble.
//
// start() starts everything: the key counting, the 60-second minute clock, the 600-second burst reset and
// application watching. Every published field announces every assignment (core/util/Observable.h). Main
// thread only.
class ActivityMonitor : public QObject
{
    Q_OBJECT
public:
    static constexpr int minuteMs = 60'000;
    static constexpr int burstResetMs = 600'000;
    static constexpr int reminderMs = 8'000;
    static constexpr qint64 burstKeystrokes = 600;
    static constexpr qint64 sparkEveryKeystrokes = 40;
    // Hunger below this asks for the feeding prompt on a minute no other rule claims.
    static constexpr double hungryBelow = 25;

    // Every collaborator must outlive the monitor.
    ActivityMonitor(KeyMonitor& keys, ActiveApplicationWatcher& applications, MovementEngine& movement,
                    ParticleManager& particles, ActivityPrompts& prompts, PetState& pet,
                    const LocalizationManager& localization, RandomSource& random, Timers& timers,
                    QObject* parent = nullptr);
    ~ActivityMonitor() override;

    // Counts keys, starts the minute clock and the burst reset (each first firing one interval from now),
    // reads the frontmost application and watches activations. Starting while started does nothing.
    void start();
    // Stops all of it; a later start() starts again.
    void stop();
    bool isMonitoringAppSwitching() const { return static_cast<bool>(m_activationConnection); }

    // Lower-cases both texts and tests the keyword lists in order (coding, design, media, writing); the first
    // list with a keyword inside either text wins, else standard. Missing texts count as empty.
    static FrontmostAppCategory categorizeApp(const std::optional<QString>& identifier,
                                              const std::optional<QString>& name);

    // Ask at once, past the gate, replacing any prompt that shows.
    void triggerStandUpNow();
    void triggerEyeRestNow();
    void triggerPostureNow();
    void triggerHydrationNow();
    void triggerWristReliefNow();
    // One of the ambient reminder lines, chosen at random, for 8 seconds (restarted by a second call).
    void showRandomReminder();
    // Clears the reminder line and ends whatever the dialogue engine shows.
    void dismissReminder();

    // --- published fields ---
    std::optional<QString> reminderMessage() const { return m_reminderMessage; }
    qint64 keystrokeCount() const { return m_keystrokeCount; }
    qint64 minutesActiveSitting() const { return m_minutesActiveSitting; }
    FrontmostAppCategory activeAppCategory() const { return m_activeAppCategory; }
    QString frontmostAppName() const { return m_frontmostAppName; }

Q_SIGNALS:
    void changed();
    void reminderMessageChanged(const std::optional<QString>& value);

private:
    void setReminderMessage(std::optional<QString> value);
    void setKeystrokeCount(qint64 value);
    void setMinutesActiveSitting(qint64 value);
    void setActiveAppCategory(FrontmostAppCategory value);
    void setFrontmostAppName(QString value);

    void handleKeystroke();
    void evaluatePeriodicWellness();
    void evaluateFrontmostApp(const ActiveApplication& application);

    KeyMonitor& m_keys;
    ActiveApplicationWatcher& m_applications;
    MovementEngine& m_movement;
    ParticleManager& m_particles;
    ActivityPrompts& m_prompts;
    PetState& m_pet;
    const LocalizationManager& m_localization;
    RandomSource& m_random;

    std::optional<QString> m_reminderMessage;
    qint64 m_keystrokeCount = 0;
    qint64 m_minutesActiveSitting = 0;
    FrontmostAppCategory m_activeAppCategory = FrontmostAppCategory::standard;
    QString m_frontmostAppName;

    QMetaObject::Connection m_keyConnection;
    QMetaObject::Connection m_activationConnection;
    std::unique_ptr<Timer> m_wellnessEvaluationTimer;
    std::unique_ptr<Timer> m_dismissTimer;
    qint64 m_recentBurstKeystrokes = 0;
    std::unique_ptr<Timer> m_burstResetTimer;
};

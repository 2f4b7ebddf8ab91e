/*
 * Watches typing and the frontmost application to raise wellness reminders and publish activity
 * fields. start() connects key presses to handleKeystroke and application activations to
 * evaluateFrontmostApp, and starts a minute timer feeding evaluatePeriodicWellness plus a burst
 * timer that clears the recent keystroke count; stop() undoes both. Reminders go through
 * ActivityPrompts, while showRandomReminder shows a localized ambient line that a dismiss timer
 * clears later. Every setter goes through publish(), so changed() follows each assignment; of
 * these fields only the reminder message also has its own signal.
 */
#include "ActivityMonitor.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/PetState.h"
#include "core/util/Observable.h"
#include "core/util/RandomSource.h"
#include "core/util/Timers.h"
#include "engine/ActivityPrompts.h"
#include "engine/MovementEngine.h"
#include "graphics/particles/ParticleManager.h"
#include "platform/ActiveApplicationWatcher.h"
#include "platform/KeyMonitor.h"

#include <QPointF>
#include <QPointer>

#include <algorithm>
#include <initializer_list>

namespace {

// One category with the lowercase substrings that select it.
struct KeywordList
{
    FrontmostAppCategory category;
    std::initializer_list<QLatin1StringView> keywords;
};

using namespace Qt::Literals::StringLiterals;

// Tested in this order; the first list with a match wins. After each list's original keywords come the
// Linux programs (window class or executable name) that play the same parts.
const KeywordList kKeywordLists[] = {
    {FrontmostAppCategory::coding,
     {"com.apple.dt.xcode"_L1, "com.microsoft.vscode"_L1, "cursor"_L1, "com.apple.terminal"_L1, "iterm"_L1,
      "sublime"_L1, "intellij"_L1, "webstorm"_L1, "pycharm"_L1, "android.studio"_L1, "dev.zed.zed"_L1,
      "com.panic.nova"_L1, "ghostty"_L1, "kitty"_L1, "alacritty"_L1, "code"_L1, "vscodium"_L1, "jetbrains"_L1,
      "terminal"_L1, "konsole"_L1, "xterm"_L1, "emacs"_L1, "vim"_L1, "geany"_L1, "qtcreator"_L1}},
    {FrontmostAppCategory::design,
     {"figma"_L1, "sketch"_L1, "illustrator"_L1, "photoshop"_L1, "blender"_L1, "pixelmator"_L1, "canva"_L1,
      "affinity"_L1, "procreate"_L1, "framer"_L1, "gimp"_L1, "inkscape"_L1, "krita"_L1, "darktable"_L1}},
    {FrontmostAppCategory::media,
     {"quicktimeplayerx"_L1, "iina"_L1, "vlc"_L1, "com.apple.tv"_L1, "netflix"_L1, "youtube"_L1, "mpv"_L1,
      "totem"_L1, "celluloid"_L1}},
    {FrontmostAppCategory::writing,
     {"obsidian"_L1, "notion"_L1, "bear"_L1, "pages"_L1, "word"_L1, "textedit"_L1, "craft"_L1,
      "libreoffice-writer"_L1, "gedit"_L1, "mousepad"_L1, "joplin"_L1}},
};

// Where, and how many, sparks handleKeystroke emits.
constexpr QPointF kSparkPoint{60, 40};
constexpr qint64 kSparkCount = 2;

} // namespace

// The closing return covers a value outside the enumerators, such as one cast from an integer.
QString rawValue(FrontmostAppCategory category)
{
    switch (category) {
    case FrontmostAppCategory::standard:
        return u"standard"_s;
    case FrontmostAppCategory::coding:
        return u"coding"_s;
    case FrontmostAppCategory::design:
        return u"design"_s;
    case FrontmostAppCategory::media:
        return u"media"_s;
    case FrontmostAppCategory::writing:
        return u"writing"_s;
    }
    return u"standard"_s;
}

// Inverse of rawValue over allFrontmostAppCategories; a string matching none of their raw values
// gives nullopt.
std::optional<FrontmostAppCategory> frontmostAppCategoryFromRawValue(const QString& raw)
{
    for (FrontmostAppCategory category : allFrontmostAppCategories)
        if (rawValue(category) == raw)
            return category;
    return std::nullopt;
}

// The closing return mirrors rawValue's fallback.
QString displayName(FrontmostAppCategory category)
{
    switch (category) {
    case FrontmostAppCategory::standard:
        return u"Standard"_s;
    case FrontmostAppCategory::coding:
        return u"Developer / Coding"_s;
    case FrontmostAppCategory::design:
        return u"Design & Creative"_s;
    case FrontmostAppCategory::media:
        return u"Media / Video"_s;
    case FrontmostAppCategory::writing:
        return u"Writing / Notes"_s;
    }
    return u"Standard"_s;
}

ActivityMonitor::ActivityMonitor(KeyMonitor& keys, ActiveApplicationWatcher& applications, MovementEngine& movement,
                                 ParticleManager& particles, ActivityPrompts& prompts, PetState& pet,
                                 const LocalizationManager& localization, RandomSource& random, Timers& timers,
                                 QObject* parent)
    : QObject(parent), m_keys(keys), m_applications(applications), m_movement(movement), m_particles(particles),
      m_prompts(prompts), m_pet(pet), m_localization(localization), m_random(random)
{
    // The timers are made idle here; start() starts the minute and burst timers and
    // showRandomReminder starts the dismiss timer.
    m_wellnessEvaluationTimer = timers.createTimer();
    m_wellnessEvaluationTimer->onTimeout = [this] { evaluatePeriodicWellness(); };
    m_burstResetTimer = timers.createTimer();
    // A fixed window rather than a sliding one: only keystrokes between two resets add up toward
    // burstKeystrokes.
    m_burstResetTimer->onTimeout = [this] { m_recentBurstKeystrokes = 0; };
    m_dismissTimer = timers.createTimer();
    // Stops itself, so each showRandomReminder clears its message exactly once.
    m_dismissTimer->onTimeout = [this] {
        m_dismissTimer->stop();
        setReminderMessage(std::nullopt);
    };
}

ActivityMonitor::~ActivityMonitor()
{
    disconnect(m_keyConnection);
    disconnect(m_activationConnection);
}

void ActivityMonitor::setReminderMessage(std::optional<QString> value)
{
    // Emits reminderMessageChanged, then changed().
    publish(this, m_reminderMessage, std::move(value), &ActivityMonitor::reminderMessageChanged);
}

void ActivityMonitor::setKeystrokeCount(qint64 value)
{
    // No signal of its own: only changed() follows.
    publish(this, m_keystrokeCount, value);
}

void ActivityMonitor::setMinutesActiveSitting(qint64 value)
{
    publish(this, m_minutesActiveSitting, value);
}

void ActivityMonitor::setActiveAppCategory(FrontmostAppCategory value)
{
    publish(this, m_activeAppCategory, value);
}

void ActivityMonitor::setFrontmostAppName(QString value)
{
    publish(this, m_frontmostAppName, std::move(value));
}

void ActivityMonitor::start()
{
    if (isMonitoringAppSwitching())
        return;
    m_keyConnection = connect(&m_keys, &KeyMonitor::keyPressed, this, [this] { handleKeystroke(); });
    // The minute clock and the burst reset, each first firing one interval from now.
    m_wellnessEvaluationTimer->start(minuteMs);
    m_burstResetTimer->start(burstResetMs);
    // The app already in front is evaluated at once, since no activation signal comes for it.
    if (const std::optional<ActiveApplication> frontmost = m_applications.frontmostApplication())
        evaluateFrontmostApp(*frontmost);
    m_activationConnection =
        connect(&m_applications, &ActiveApplicationWatcher::applicationActivated, this,
                [this](const ActiveApplication& application) { evaluateFrontmostApp(application); });
}

void ActivityMonitor::stop()
{
    disconnect(m_keyConnection);
    // Emptied handles make a later stop() or the destructor's disconnect do nothing.
    m_keyConnection = {};
    disconnect(m_activationConnection);
    m_activationConnection = {};
    m_wellnessEvaluationTimer->stop();
    m_burstResetTimer->stop();
}

FrontmostAppCategory ActivityMonitor::categorizeApp(const std::optional<QString>& identifier,
                                                    const std::optional<QString>& name)
{
    // Both strings are lowercased to match the lowercase keywords; a missing identifier or name
    // becomes an empty string that contains none of them.
    const QString id = identifier.value_or(QString()).toLower();
    const QString appName = name.value_or(QString()).toLower();
    // Each keyword is tried on the identifier and on the name before the next keyword, so list
    // order decides: "org.kde.konsole" gives coding through "konsole", and "Microsoft Word" gives
    // writing through "word".
    for (const KeywordList& list : kKeywordLists)
        for (QLatin1StringView keyword : list.keywords)
            if (id.contains(keyword) || appName.contains(keyword))
                return list.category;
    return FrontmostAppCategory::standard;
}

void ActivityMonitor::evaluateFrontmostApp(const ActiveApplication& application)
{
    const FrontmostAppCategory category = categorizeApp(application.identifier, application.name);
    // Published from the event loop, both fields on every evaluation.
    QMetaObject::invokeMethod(
        this,
        [this, name = application.name.value_or(QString()), category] {
            setFrontmostAppName(name);
            setActiveAppCategory(category);
        },
        Qt::QueuedConnection);
}

void ActivityMonitor::handleKeystroke()
{
    // Through the setter, so changed() follows every key.
    setKeystrokeCount(m_keystrokeCount + 1);
    ++m_recentBurstKeystrokes;
    // Every sparkEveryKeystrokes-th key sparks, but only while the pet's current action is work.
    if (m_keystrokeCount % sparkEveryKeystrokes == 0 && m_movement.currentAction() == PetAction::work)
        m_particles.emit(u"⚡"_s, kSparkPoint, kSparkCount);
    if (m_recentBurstKeystrokes >= burstKeystrokes) {
        // Reaching the threshold starts the count over, so the next wrist reminder needs another
        // full burst.
        m_recentBurstKeystrokes = 0;
        // false here, as for every automatic reminder; the trigger*Now methods pass true.
        m_prompts.triggerWristReliefReminder(false);
    }
}

void ActivityMonitor::evaluatePeriodicWellness()
{
    // Counts minute ticks since start(); nothing here resets it.
    setMinutesActiveSitting(m_minutesActiveSitting + 1);
    const qint64 m = m_minutesActiveSitting;
    // One reminder per minute at most, tried in this order: 50 and 100 give stand-up, 25 and 75
    // eye rest, 35 and 70 posture, 45 and 90 hydration, and 175 eye rest even though 35 divides it
    // too.
    if (m % 50 == 0)
        m_prompts.triggerStandUpReminder(false);
    else if (m % 25 == 0)
        m_prompts.triggerEyeRestReminder(false);
    else if (m % 35 == 0)
        m_prompts.triggerPostureReminder(false);
    else if (m % 45 == 0)
        m_prompts.triggerHydrationReminder(false);
    else if (m_pet.hunger() < hungryBelow)
        m_prompts.triggerPetHungry(false);
}

void ActivityMonitor::triggerStandUpNow()
{
    // Each trigger*Now passes true, unlike the timed reminders, which pass false.
    m_prompts.triggerStandUpReminder(true);
}

void ActivityMonitor::triggerEyeRestNow()
{
    m_prompts.triggerEyeRestReminder(true);
}

void ActivityMonitor::triggerPostureNow()
{
    m_prompts.triggerPostureReminder(true);
}

void ActivityMonitor::triggerHydrationNow()
{
    m_prompts.triggerHydrationReminder(true);
}

void ActivityMonitor::triggerWristReliefNow()
{
    m_prompts.triggerWristReliefReminder(true);
}

void ActivityMonitor::showRandomReminder()
{
    // The ambient lines for the current language.
    const QStringList reminders = L10n::ambientReminders(m_localization.currentLanguage());
    // An empty list clears the message, but the dismiss timer still starts.
    if (reminders.isEmpty())
        setReminderMessage(std::nullopt);
    else
        setReminderMessage(reminders.at(m_random.uniformInt(0, int(reminders.size()) - 1)));
    // Starting a running timer restarts it, so a new line gets the full reminderMs.
    m_dismissTimer->start(reminderMs);
}

void ActivityMonitor::dismissReminder()
{
    // Clears the ambient line and the current prompt together.
    setReminderMessage(std::nullopt);
    m_prompts.dismissPrompt();
}

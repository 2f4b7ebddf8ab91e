/*
 * Builds the wellness prompts as dialogue messages and presents them through the dialogue engine.
 * Each trigger checks its category gate unless forced, reads its texts in the current language,
 * and offers a primary answer plus a snooze. Answers that pay at the press are wrapped by
 * payingDeclaredReward, which calls a tracker record method before the handler runs. Posture
 * instead pays through the stretch coach when its routine completes, and hydration pays through
 * triggerHydrationToast. Handlers reach the dialogue engine and this object through QPointer,
 * while tracker, pet, coach and localization are captured by reference.
 */
#include "WellnessPrompts.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/DialogueMessage.h"
#include "core/models/PetState.h"
#include "core/util/Timers.h"
#include "engine/DialogueEngine.h"
#include "engine/MovementEngine.h"
#include "engine/RewardedAction.h"
#include "engine/StretchEngine.h"
#include "engine/WellnessTracker.h"
#include "graphics/particles/ParticleManager.h"
#include "services/SoundFXManager.h"

#include <QPointer>

namespace {

// Spot where the toast's water splashes and sparkles are emitted.
const QPointF kToastPoint(60, 25);
// Same length as toastCupMs (3500 ms), which keeps the cup raised.
constexpr double kToastCheerSeconds = 3.5;
const QString kSnoozeIcon = QStringLiteral("clock.arrow.circlepath");

// Builds the snooze answer shared by every prompt; its label uses the language at build time.
DialogueAction snoozeAction(QPointer<DialogueEngine> dialogue, DialogueCategory category, AppLanguage language)
{
    return {
        .title = L10n::snooze15m(language),
        .icon = kSnoozeIcon,
        .style = DialogueActionStyle::secondary,
        .onExecute =
            [dialogue, category] {
                // If the engine is gone the snooze is skipped, but the answer still dismisses.
                if (dialogue)
                    dialogue->snooze(category, WellnessPrompts::snoozeMinutes);
                return DialogueResolution::dismiss();
            },
    };
}

} // namespace

WellnessPrompts::WellnessPrompts(DialogueEngine& dialogue, WellnessTracker& wellness, PetState& pet,
                                 MovementEngine& movement, ParticleManager& particles, SoundFXManager& sound,
                                 StretchEngine& stretch, const LocalizationManager& localization, Timers& timers,
                                 QObject* parent)
    : QObject(parent), m_dialogue(dialogue), m_wellness(wellness), m_pet(pet), m_movement(movement),
      m_particles(particles), m_sound(sound), m_stretch(stretch), m_localization(localization),
      m_toastEnd(timers.createTimer())
{
    // The handler stops its own timer, so each toast lowers the cup once.
    m_toastEnd->onTimeout = [this] {
        m_toastEnd->stop();
        m_movement.setIsToastingHydration(false);
    };
}

WellnessPrompts::~WellnessPrompts() = default;

void WellnessPrompts::triggerStandUpReminder(bool force)
{
    // A forced call skips the category gate entirely.
    if (!force && !m_dialogue.canShowAutoTrigger(DialogueCategory::standUp))
        return;
    const AppLanguage language = m_localization.currentLanguage();
    // The counts are read now, so the title shows the tally from when the prompt appeared, before
    // this answer adds a stand.
    const QString title = L10n::standUpTitle(m_wellness.standHoursCount(), m_wellness.targetStandHours(), language);
    const QString body = L10n::standUpBody(m_pet.species(), language);
    // Handlers check this pointer before each dialogue call, so a press after the engine is
    // destroyed skips only those calls.
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    WellnessTracker& wellness = m_wellness;
    const LocalizationManager& localization = m_localization;
    // The done answer pays 10 XP and 5 coins through recordStand before its praise. recordStand
    // adds a stand hour at most once per clock hour but pays on every press.
    QList<DialogueAction> actions{
        payingDeclaredReward(
            {
                .title = L10n::standUpActionDone(language),
                .icon = QStringLiteral("figure.stand"),
                .style = DialogueActionStyle::primary,
                .rewardXP = 10,
                .rewardCoins = 5,
                .onExecute =
                    [dialogue, &localization] {
                        if (dialogue)
                            dialogue->showPraiseAndDismiss(L10n::standUpPraise(localization.currentLanguage()), true);
                        return DialogueResolution::dismiss();
                    },
            },
            [&wellness](qint64 xp, qint64 coins) { wellness.recordStand(xp, coins); }),
        {
            .title = L10n::standUpActionTimer(language),
            .icon = QStringLiteral("timer"),
            .style = DialogueActionStyle::timer,
            .onExecute =
                [dialogue, &wellness, &localization] {
                    // Paid at the press: kept even if the countdown is cancelled.
                    wellness.recordStand(15, 8);
                    // The language is read at the press, so the timer label and praise follow a
                    // change made while the bubble was up.
                    const AppLanguage now = localization.currentLanguage();
                    if (dialogue)
                        dialogue->startInlineTimer(60, L10n::standUpActionTimer(now), L10n::standUpPraise(now));
                    return DialogueResolution::dismiss();
                },
        },
        snoozeAction(dialogue, DialogueCategory::standUp, language),
    };
    m_dialogue.present(DialogueMessage(DialogueCategory::standUp, title, std::nullopt, body, actions, std::nullopt));
}

void WellnessPrompts::triggerEyeRestReminder(bool force)
{
    if (!force && !m_dialogue.canShowAutoTrigger(DialogueCategory::eyeRest))
        return;
    const AppLanguage language = m_localization.currentLanguage();
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    WellnessTracker& wellness = m_wellness;
    const LocalizationManager& localization = m_localization;
    // Pays 5 XP and 3 coins through recordEyeRest at the press, then starts a 20-second inline
    // timer whose end shows the praise.
    QList<DialogueAction> actions{
        payingDeclaredReward(
            {
                .title = L10n::eyeRestActionTimer(language),
                .icon = QStringLiteral("eye.fill"),
                .style = DialogueActionStyle::primary,
                .rewardXP = 5,
                .rewardCoins = 3,
                .onExecute =
                    [dialogue, &localization] {
                        if (dialogue)
                            dialogue->startInlineTimer(20, L10n::eyeRestTimerLabel(),
                                                       L10n::eyeRestPraise(localization.currentLanguage()));
                        return DialogueResolution::dismiss();
                    },
            },
            [&wellness](qint64 xp, qint64 coins) { wellness.recordEyeRest(xp, coins); }),
        snoozeAction(dialogue, DialogueCategory::eyeRest, language),
    };
    m_dialogue.present(DialogueMessage(DialogueCategory::eyeRest, L10n::eyeRestTitle(language), std::nullopt,
                                       L10n::eyeRestBody(m_pet.species(), language), actions, std::nullopt));
}

void WellnessPrompts::triggerPostureReminder(bool force)
{
    if (!force && !m_dialogue.canShowAutoTrigger(DialogueCategory::posture))
        return;
    const AppLanguage language = m_localization.currentLanguage();
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    StretchEngine& stretch = m_stretch;
    // This answer declares the coach's 15 XP and 10 coins but is not wrapped in
    // payingDeclaredReward, so nothing is paid at the press and a cancelled routine pays nothing.
    QList<DialogueAction> actions{
        {
            .title = L10n::postureActionStretch(language),
            .icon = QStringLiteral("figure.walk"),
            .style = DialogueActionStyle::primary,
            .rewardXP = StretchEngine::rewardXP,
            .rewardCoins = StretchEngine::rewardCoins,
            .onExecute =
                [&stretch] {
                    // The coach pays when the routine completes.
                    stretch.startSession();
                    return DialogueResolution::dismiss();
                },
        },
        snoozeAction(dialogue, DialogueCategory::posture, language),
    };
    // Passes postureTimeoutSeconds (20) as the last argument, where stand-up and eye rest pass
    // none.
    m_dialogue.present(DialogueMessage(DialogueCategory::posture, L10n::postureTitle(language), std::nullopt,
                                       L10n::postureBody(m_pet.species(), language), actions, postureTimeoutSeconds));
}

void WellnessPrompts::triggerWristReliefReminder(bool force)
{
    if (!force && !m_dialogue.canShowAutoTrigger(DialogueCategory::wristRelief))
        return;
    const AppLanguage language = m_localization.currentLanguage();
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    WellnessTracker& wellness = m_wellness;
    const LocalizationManager& localization = m_localization;
    // The done answer pays 10 XP and 5 coins through recordStretch, so a wrist break counts as a
    // stretch and as an ergonomic break in the summary.
    QList<DialogueAction> actions{
        payingDeclaredReward(
            {
                .title = L10n::wristReliefActionDone(language),
                .icon = QStringLiteral("hand.raised.fill"),
                .style = DialogueActionStyle::primary,
                .rewardXP = 10,
                .rewardCoins = 5,
                .onExecute =
                    [dialogue, &localization] {
                        if (dialogue)
                            dialogue->showPraiseAndDismiss(L10n::wristReliefPraise(localization.currentLanguage()),
                                                           true);
                        return DialogueResolution::dismiss();
                    },
            },
            [&wellness](qint64 xp, qint64 coins) { wellness.recordStretch(xp, coins); }),
        snoozeAction(dialogue, DialogueCategory::wristRelief, language),
    };
    m_dialogue.present(DialogueMessage(DialogueCategory::wristRelief, L10n::wristReliefTitle(language), std::nullopt,
                                       L10n::wristReliefBody(m_pet.species(), language), actions,
                                       wristReliefTimeoutSeconds));
}

void WellnessPrompts::triggerHydrationReminder(bool force)
{
    if (!force && !m_dialogue.canShowAutoTrigger(DialogueCategory::hydration))
        return;
    const AppLanguage language = m_localization.currentLanguage();
    const QString title =
        L10n::hydrationTitle(m_wellness.hydrationGlasses(), m_wellness.targetHydrationGlasses(), language);
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    // The hydration answer calls back into this object; the QPointer turns a press after its
    // destruction into a plain dismiss.
    QPointer<WellnessPrompts> self(this);
    // The declared reward matches toastRewardXP and toastRewardCoins, which triggerHydrationToast
    // pays through the tracker rather than a wrapper.
    QList<DialogueAction> actions{
        {
            .title = L10n::hydrationActionDone(language),
            .icon = QStringLiteral("drop.fill"),
            .style = DialogueActionStyle::primary,
            .rewardXP = toastRewardXP,
            .rewardCoins = toastRewardCoins,
            .onExecute =
                [self] {
                    if (self)
                        self->triggerHydrationToast();
                    return DialogueResolution::dismiss();
                },
        },
        snoozeAction(dialogue, DialogueCategory::hydration, language),
    };
    m_dialogue.present(DialogueMessage(DialogueCategory::hydration, title, std::nullopt,
                                       L10n::hydrationBody(m_pet.species(), language), actions,
                                       hydrationTimeoutSeconds));
}

void WellnessPrompts::triggerPetHungry(bool force)
{
    if (!force && !m_dialogue.canShowAutoTrigger(DialogueCategory::petNeed))
        return;
    const AppLanguage language = m_localization.currentLanguage();
    QPointer<DialogueEngine> dialogue(&m_dialogue);
    PetState& pet = m_pet;
    const LocalizationManager& localization = m_localization;
    QList<DialogueAction> actions{
        {
            .title = L10n::petHungryActionFeed(language),
            .icon = QStringLiteral("fork.knife"),
            .style = DialogueActionStyle::primary,
            .rewardXP = 10,
            .onExecute =
                [dialogue, &pet, &localization] {
                    // Short of the price the pet still gets a small portion, free.
                    if (pet.spendCoins(hungryFeedPrice))
                        pet.feed(30.0);
                    else
                        pet.feed(15.0);
                    if (dialogue)
                        dialogue->showPraiseAndDismiss(L10n::petHungryPraise(localization.currentLanguage()), true);
                    return DialogueResolution::dismiss();
                },
        },
        snoozeAction(dialogue, DialogueCategory::petNeed, language),
    };
    // The hungry prompt uses the petNeed category for both its gate and its snooze.
    m_dialogue.present(DialogueMessage(DialogueCategory::petNeed, L10n::petHungryTitle(language), std::nullopt,
                                       L10n::petHungryBody(m_pet.species(), language), actions,
                                       petHungryTimeoutSeconds));
}

// Order of effects: raise the cup, cheer, 5 splashes and 3 sparkles, chime, then the tracker
// records the glass, pops and pays 5 XP and 3 coins.
void WellnessPrompts::triggerHydrationToast()
{
    m_movement.setIsToastingHydration(true);
    m_movement.triggerAction(PetAction::cheer, kToastCheerSeconds);
    m_particles.emitWaterSplashes(kToastPoint, 5);
    m_particles.emitSparkles(kToastPoint, 3);
    m_sound.playDialogueChime();
    m_wellness.recordHydration(toastRewardXP, toastRewardCoins);
    // Stops any countdown and pending removal before the praise shows.
    m_dialogue.showPraiseAndDismiss(L10n::hydrationToastPraise(m_localization.currentLanguage()), false);
    // Restarting the timer means a second toast within 3.5 s keeps the cup up until 3.5 s after
    // the later one.
    m_toastEnd->start(toastCupMs);
}

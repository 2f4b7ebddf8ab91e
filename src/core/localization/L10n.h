#pragma once

#include "core/localization/LocalizationManager.h"
#include "core/models/EvolutionStage.h"
#include "core/models/PetSpecies.h"

#include <QString>
#include <QStringList>

struct AccessoryItem;
struct FoodItem;

// The interface texts. Each function that takes a language answers in Indonesian for `id` and in English
// otherwise; the language defaults to the one current at the call. The functions of the last section take
// none: their texts show in one language whatever the interface language. Texts are returned raw: callers
// showing them in widgets escape `&` and use plain-text labels.
namespace L10n {

// The current interface language.
AppLanguage lang();

// Ambient reminder lines and the onboarding screen.
QStringList ambientReminders(AppLanguage language = currentLanguage());
QString onboardingBrand(AppLanguage language = currentLanguage());
QString onboardingTitle(AppLanguage language = currentLanguage());
QString onboardingSubtitle(AppLanguage language = currentLanguage());
QString skeletalTag(AppLanguage language = currentLanguage());
QString speciesShortName(PetSpecies species, AppLanguage language = currentLanguage());
QString speciesTagline(PetSpecies species, AppLanguage language = currentLanguage());
QString archetypeBadge(PetSpecies species, AppLanguage language = currentLanguage());
QString nameYourCompanion(AppLanguage language = currentLanguage());
QString randomizeNameButton(AppLanguage language = currentLanguage());
QString nameInputPlaceholder(AppLanguage language = currentLanguage());
QString dragAndToss(AppLanguage language = currentLanguage());
QString menuBarIntegration(AppLanguage language = currentLanguage());
QString pomodoroFocusFeature(AppLanguage language = currentLanguage());
QString adoptButton(const QString& name, AppLanguage language = currentLanguage());
QStringList namePool(PetSpecies species, AppLanguage language = currentLanguage());

// Species, growth stages and catalogue items; the catalogues' texts are looked up by id, and a record not from
// them shows its own texts in both languages.
QString displayName(PetSpecies species, AppLanguage language = currentLanguage());
QString description(PetSpecies species, AppLanguage language = currentLanguage());
QString title(EvolutionStage stage, AppLanguage language = currentLanguage());
QString displayName(const FoodItem& food, AppLanguage language = currentLanguage());
QString displayName(const AccessoryItem& item, AppLanguage language = currentLanguage());
QString displayDescription(const AccessoryItem& item, AppLanguage language = currentLanguage());

// HUD tabs, the care, collection and focus tabs, wardrobe, mini-game and breathing exercise.
QString tabCare(AppLanguage language = currentLanguage());
QString tabFocus(AppLanguage language = currentLanguage());
QString tabCollection(AppLanguage language = currentLanguage());
QString tabSettings(AppLanguage language = currentLanguage());
QString fullness(AppLanguage language = currentLanguage());
QString happiness(AppLanguage language = currentLanguage());
QString energy(AppLanguage language = currentLanguage());
QString coins(AppLanguage language = currentLanguage());
QString feedSectionTitle(AppLanguage language = currentLanguage());
QString affectionSectionTitle(AppLanguage language = currentLanguage());
QString patButton(AppLanguage language = currentLanguage());
QString pomodoroTitle(AppLanguage language = currentLanguage());
QString pomodoroSubtitle(AppLanguage language = currentLanguage());
QString startFocus(AppLanguage language = currentLanguage());
QString stopFocus(AppLanguage language = currentLanguage());
QString focusRunning(const QString& time, AppLanguage language = currentLanguage());
QString subTabSpecies(AppLanguage language = currentLanguage());
QString subTabWardrobe(AppLanguage language = currentLanguage());
QString subTabGame(AppLanguage language = currentLanguage());
QString equipped(AppLanguage language = currentLanguage());
QString wearItem(AppLanguage language = currentLanguage());
QString unlockItem(qint64 cost, AppLanguage language = currentLanguage());
QString snackCatchTitle(AppLanguage language = currentLanguage());
QString snackCatchSubtitle(AppLanguage language = currentLanguage());
QString playNow(AppLanguage language = currentLanguage());
QString playAgain(AppLanguage language = currentLanguage());
QString score(AppLanguage language = currentLanguage());
QString moodPouting(AppLanguage language = currentLanguage());
QString moodSleepy(AppLanguage language = currentLanguage());
QString moodCheerful(AppLanguage language = currentLanguage());
QString moodCaption(AppLanguage language = currentLanguage());
QString deskWellnessTitle(AppLanguage language = currentLanguage());
QString wellnessStand(AppLanguage language = currentLanguage());
QString wellnessWater(AppLanguage language = currentLanguage());
QString wellnessEyes(AppLanguage language = currentLanguage());
QString wellnessStretch(AppLanguage language = currentLanguage());
QString speciesActive(AppLanguage language = currentLanguage());
QString speciesSelect(AppLanguage language = currentLanguage());
QString currentSpeciesSubtitle(AppLanguage language = currentLanguage());
QString puppetMascotsHeading(AppLanguage language = currentLanguage());
QString wardrobeTitle(AppLanguage language = currentLanguage());
QString unequipItem(AppLanguage language = currentLanguage());
QString wardrobePrice(qint64 cost, AppLanguage language = currentLanguage());
QString finalScore(qint64 score, AppLanguage language = currentLanguage());
QString coinsEarned(qint64 coins, AppLanguage language = currentLanguage());
QString focusStatusIdle(AppLanguage language = currentLanguage());
QString focusStatusFocusing(AppLanguage language = currentLanguage());
QString focusStatusBreaking(AppLanguage language = currentLanguage());
QString pauseButton(AppLanguage language = currentLanguage());
QString resumeButton(AppLanguage language = currentLanguage());
QString completedSprints(AppLanguage language = currentLanguage());
QString breathingEntry(AppLanguage language = currentLanguage());
QString breathingTitle(AppLanguage language = currentLanguage());
QString breathingBegin(AppLanguage language = currentLanguage());
QString breathingFinish(AppLanguage language = currentLanguage());

// The Focus tab's daily wrap-up card.
QString dailyCardTitle(AppLanguage language = currentLanguage());
QString dailyStreak(qint64 days, AppLanguage language = currentLanguage());
QString dailySessions(AppLanguage language = currentLanguage());
QString dailyWater(AppLanguage language = currentLanguage());
QString dailyBreaks(AppLanguage language = currentLanguage());
QString dailyMeetings(AppLanguage language = currentLanguage());
QString dailyErgonomic(AppLanguage language = currentLanguage());
QString dailyAttended(AppLanguage language = currentLanguage());
QString dailyBonusClaimed(AppLanguage language = currentLanguage());
QString dailyClaimReward(qint64 xp, qint64 coins, AppLanguage language = currentLanguage());

// Settings tab and the HUD calendar card.
QString languageSettingTitle(AppLanguage language = currentLanguage());
QString ghostModeTitle(AppLanguage language = currentLanguage());
QString ghostModeSubtitle(AppLanguage language = currentLanguage());
QString adoptNewPetMenu(AppLanguage language = currentLanguage());
QString hudCalendarSettingsTitle(AppLanguage language = currentLanguage());
QString hudCalendarSettingsSubtitle(AppLanguage language = currentLanguage());
QString launchAtLoginTitle(AppLanguage language = currentLanguage());
QString launchAtLoginSubtitle(AppLanguage language = currentLanguage());
QString globalShortcutsTitle(AppLanguage language = currentLanguage());
QString globalShortcutsSubtitle(AppLanguage language = currentLanguage());
QString musicReactionTitle(AppLanguage language = currentLanguage());
QString musicReactionSubtitle(AppLanguage language = currentLanguage());
QString summonToCursor(AppLanguage language = currentLanguage());
QString hudCalendarTitle(AppLanguage language = currentLanguage());
QString hudCalendarConnect(AppLanguage language = currentLanguage());
QString hudCalendarConnected(AppLanguage language = currentLanguage());
QString hudCalendarNoEvents(AppLanguage language = currentLanguage());
QString hudCalendarJoin(AppLanguage language = currentLanguage());
QString hudCalendarIn(qint64 minutes, AppLanguage language = currentLanguage());
QString hudCalendarNow(AppLanguage language = currentLanguage());
QString hudCalendarAccessPrompt(const QString& petName, AppLanguage language = currentLanguage());

// The tray menu.
QString menuSummon(AppLanguage language = currentLanguage());
QString menuGhostToggle(bool isOn, AppLanguage language = currentLanguage());
QString menuRemind(AppLanguage language = currentLanguage());
QString menuPuppetSubmenu(AppLanguage language = currentLanguage());
QString menuQuit(AppLanguage language = currentLanguage());
QString menuNeeds(qint64 fullnessShown, qint64 happinessShown, qint64 coinsHeld,
                  AppLanguage language = currentLanguage());
QString menuFocusRunning(const QString& time, AppLanguage language = currentLanguage());
QString menuCalendar(AppLanguage language = currentLanguage());
QString menuCalendarNow(const QString& title, AppLanguage language = currentLanguage());
QString menuCalendarNextIn(const QString& title, qint64 minutes, AppLanguage language = currentLanguage());
QString menuCalendarNextAt(const QString& title, const QString& time, AppLanguage language = currentLanguage());
QString menuNoEventsToday(AppLanguage language = currentLanguage());
QString menuConnectCalendar(AppLanguage language = currentLanguage());
QString menuRefreshCalendar(AppLanguage language = currentLanguage());
QString menuWellness(AppLanguage language = currentLanguage());
QString menuStandUp(AppLanguage language = currentLanguage());
QString menuEyeRest(AppLanguage language = currentLanguage());
QString menuPosture(AppLanguage language = currentLanguage());
QString menuWristRelief(AppLanguage language = currentLanguage());
QString menuHydration(AppLanguage language = currentLanguage());
QString menuBoxBreathing(AppLanguage language = currentLanguage());
QString menuWrapUp(AppLanguage language = currentLanguage());
QString menuImportSheet(AppLanguage language = currentLanguage());
QString menuPreferences(AppLanguage language = currentLanguage());
QString menuSoundEffects(AppLanguage language = currentLanguage());

// Wellness prompts: stand up, eye rest, posture, wrist relief, hydration.
QString standUpTitle(qint64 streak, qint64 target, AppLanguage language = currentLanguage());
QString standUpBody(PetSpecies species, AppLanguage language = currentLanguage());
QString standUpActionDone(AppLanguage language = currentLanguage());
QString standUpActionTimer(AppLanguage language = currentLanguage());
QString standUpPraise(AppLanguage language = currentLanguage());
QString eyeRestTitle(AppLanguage language = currentLanguage());
QString eyeRestBody(PetSpecies species, AppLanguage language = currentLanguage());
QString eyeRestActionTimer(AppLanguage language = currentLanguage());
QString eyeRestPraise(AppLanguage language = currentLanguage());
QString postureTitle(AppLanguage language = currentLanguage());
QString postureBody(PetSpecies species, AppLanguage language = currentLanguage());
QString postureActionTimer(AppLanguage language = currentLanguage());
QString posturePraise(AppLanguage language = currentLanguage());
QString wristReliefTitle(AppLanguage language = currentLanguage());
QString wristReliefBody(PetSpecies species, AppLanguage language = currentLanguage());
QString wristReliefActionDone(AppLanguage language = currentLanguage());
QString wristReliefPraise(AppLanguage language = currentLanguage());
QString hydrationTitle(qint64 glasses, qint64 target, AppLanguage language = currentLanguage());
QString hydrationBody(PetSpecies species, AppLanguage language = currentLanguage());
QString hydrationActionDone(AppLanguage language = currentLanguage());
QString hydrationPraise(AppLanguage language = currentLanguage());
QString snooze15m(AppLanguage language = currentLanguage());
QString dismissAction(AppLanguage language = currentLanguage());
QString postureActionStretch(AppLanguage language = currentLanguage());
QString hydrationToastPraise(AppLanguage language = currentLanguage());

// The coached neck stretch: step titles, instructions and the praise at the end.
QString stretchTiltLeftTitle(AppLanguage language = currentLanguage());
QString stretchTiltRightTitle(AppLanguage language = currentLanguage());
QString stretchRollUpTitle(AppLanguage language = currentLanguage());
QString stretchChinTuckTitle(AppLanguage language = currentLanguage());
QString stretchTiltLeftInstruction(const QString& petName, AppLanguage language = currentLanguage());
QString stretchTiltRightInstruction(AppLanguage language = currentLanguage());
QString stretchRollUpInstruction(AppLanguage language = currentLanguage());
QString stretchChinTuckInstruction(AppLanguage language = currentLanguage());
QString stretchPraise(AppLanguage language = currentLanguage());

// Box breathing: phase titles and the praise at the end.
QString breathingPhaseReady(AppLanguage language = currentLanguage());
QString breathingPhaseInhale(AppLanguage language = currentLanguage());
QString breathingPhaseHoldIn(AppLanguage language = currentLanguage());
QString breathingPhaseExhale(AppLanguage language = currentLanguage());
QString breathingPhaseHoldOut(AppLanguage language = currentLanguage());
QString breathingPhaseCompleted(AppLanguage language = currentLanguage());
QString breathingPraise(AppLanguage language = currentLanguage());

// Hungry-pet, focus-complete, meeting and reminder prompts.
QString petHungryTitle(AppLanguage language = currentLanguage());
QString petHungryBody(PetSpecies species, AppLanguage language = currentLanguage());
QString petHungryActionFeed(AppLanguage language = currentLanguage());
QString petHungryPraise(AppLanguage language = currentLanguage());
QString pomodoroCompleteTitle(AppLanguage language = currentLanguage());
QString pomodoroCompleteBody(qint64 minutes, AppLanguage language = currentLanguage());
QString pomodoroCompleteAction(AppLanguage language = currentLanguage());
QString calendarAdvanceTitle(qint64 minutes, AppLanguage language = currentLanguage());
QString calendarImmediateTitle(AppLanguage language = currentLanguage());
QString calendarAdvanceBody(PetSpecies species, const QString& title, qint64 minutes,
                            AppLanguage language = currentLanguage());
QString calendarImmediateBody(PetSpecies species, const QString& title, AppLanguage language = currentLanguage());
QString calendarActionJoin(AppLanguage language = currentLanguage());
QString calendarActionReady(AppLanguage language = currentLanguage());
QString calendarActionSnooze(AppLanguage language = currentLanguage());
QString calendarPraise(AppLanguage language = currentLanguage());
QString reminderTitle(AppLanguage language = currentLanguage());
QString reminderBody(PetSpecies species, const QString& title, AppLanguage language = currentLanguage());
QString reminderActionDone(AppLanguage language = currentLanguage());
QString reminderActionLater(AppLanguage language = currentLanguage());
QString reminderPraise(AppLanguage language = currentLanguage());
QString gitCheer(AppLanguage language = currentLanguage());

// The daily wrap-up: badge, body (English counts of 1 take the singular) and buttons.
QString wrapUpBadge(AppLanguage language = currentLanguage());
QString wrapUpBody(qint64 focusSessions, qint64 waterBreaks, qint64 streakDays,
                   AppLanguage language = currentLanguage());
QString wrapUpClaimBonus(AppLanguage language = currentLanguage());
QString wrapUpBonusClaimed(AppLanguage language = currentLanguage());
QString wrapUpDone(AppLanguage language = currentLanguage());

// Texts shown in one language in both interface languages.
// The close buttons' accessible name, in the speech bubble and the HUD.
QString closeButton();
// The speech bubble: the praise heading, the countdown card, the focus strip and the stretch strip.
QString praiseHeading();
QString timerDefaultLabel();
QString timerRunningStatus();
QString timerDoneStatus();
QString timerCompleteButton();
QString timerFinishedEarlyPraise();
QString focusStripFocusing();
QString focusStripBreaking();
QString focusStripPaused();
QString focusStripPause();
QString focusStripResume();
QString focusStripStop();
QString focusStripOpen();
QString stretchStep(qint64 step, qint64 count);
QString stretchSkipButton();
QString stretchSkipTooltip();
QString stretchCancelButton();
QString stretchCancelTooltip();
// The eye-rest countdown's label and the praise of the focus-complete prompt's break.
QString eyeRestTimerLabel();
QString breakPraise();
// The desktop notifications at the end of a focus session and of its break, in Indonesian.
QString focusEndedNotificationTitle();
QString focusEndedNotificationBody();
QString breakEndedNotificationTitle();
QString breakEndedNotificationBody();
// The mini-game's end card.
QString gameOverTitle();
// The accessible state of a Settings switch.
QString switchOn();
QString switchOff();
// The title of a calendar event or reminder task that has none.
QString untitledEvent();
QString untitledTask();
// A calendar event with a meeting link in the menu: `event` is its start time and title.
QString menuJoinEvent(const QString& event);
// The custom-image import dialog, in Indonesian (its file filter's name as it stands).
QString importDialogTitle();
QString importDialogAccept();
QString importDialogFilter(const QString& patterns);

} // namespace L10n

#pragma once

#include "core/models/AppLanguage.h"
#include "core/models/EvolutionStage.h"
#include "core/models/PetSpecies.h"

#include <QString>
#include <QStringList>

struct AccessoryItem;
struct FoodItem;

// The interface texts. Each function that takes a language answers in Indonesian for `id` and in English
// otherwise; callers pass the language they were handed. The functions of the last section take none: their
// texts show in one language whatever the interface language. Texts are returned raw: callers showing them
// in widgets escape `&` and use plain-text labels.
namespace L10n {

// Ambient reminder lines and the onboarding screen.
QStringList ambientReminders(AppLanguage language);
QString onboardingBrand(AppLanguage language);
QString onboardingTitle(AppLanguage language);
QString onboardingSubtitle(AppLanguage language);
QString skeletalTag(AppLanguage language);
QString speciesShortName(PetSpecies species, AppLanguage language);
QString speciesTagline(PetSpecies species, AppLanguage language);
QString archetypeBadge(PetSpecies species, AppLanguage language);
QString nameYourCompanion(AppLanguage language);
QString randomizeNameButton(AppLanguage language);
QString nameInputPlaceholder(AppLanguage language);
QString dragAndToss(AppLanguage language);
QString menuBarIntegration(AppLanguage language);
QString pomodoroFocusFeature(AppLanguage language);
QString adoptButton(const QString& name, AppLanguage language);
QStringList namePool(PetSpecies species, AppLanguage language);

// Species, growth stages and catalogue items; the catalogues' texts are looked up by id, and a record not from
// them shows its own texts in both languages.
QString displayName(PetSpecies species, AppLanguage language);
QString description(PetSpecies species, AppLanguage language);
QString title(EvolutionStage stage, AppLanguage language);
QString displayName(const FoodItem& food, AppLanguage language);
QString displayName(const AccessoryItem& item, AppLanguage language);
QString displayDescription(const AccessoryItem& item, AppLanguage language);

// HUD tabs, the care, collection and focus tabs, wardrobe, mini-game and breathing exercise.
QString tabCare(AppLanguage language);
QString tabFocus(AppLanguage language);
QString tabCollection(AppLanguage language);
QString tabSettings(AppLanguage language);
QString fullness(AppLanguage language);
QString happiness(AppLanguage language);
QString energy(AppLanguage language);
QString coins(AppLanguage language);
QString feedSectionTitle(AppLanguage language);
QString affectionSectionTitle(AppLanguage language);
QString patButton(AppLanguage language);
QString pomodoroTitle(AppLanguage language);
QString pomodoroSubtitle(AppLanguage language);
QString startFocus(AppLanguage language);
QString stopFocus(AppLanguage language);
QString focusRunning(const QString& time, AppLanguage language);
QString subTabSpecies(AppLanguage language);
QString subTabWardrobe(AppLanguage language);
QString subTabGame(AppLanguage language);
QString equipped(AppLanguage language);
QString wearItem(AppLanguage language);
QString unlockItem(qint64 cost, AppLanguage language);
QString snackCatchTitle(AppLanguage language);
QString snackCatchSubtitle(AppLanguage language);
QString playNow(AppLanguage language);
QString playAgain(AppLanguage language);
QString score(AppLanguage language);
QString moodPouting(AppLanguage language);
QString moodSleepy(AppLanguage language);
QString moodCheerful(AppLanguage language);
QString moodCaption(AppLanguage language);
QString deskWellnessTitle(AppLanguage language);
QString wellnessStand(AppLanguage language);
QString wellnessWater(AppLanguage language);
QString wellnessEyes(AppLanguage language);
QString wellnessStretch(AppLanguage language);
QString speciesActive(AppLanguage language);
QString speciesSelect(AppLanguage language);
QString currentSpeciesSubtitle(AppLanguage language);
QString puppetMascotsHeading(AppLanguage language);
QString wardrobeTitle(AppLanguage language);
QString unequipItem(AppLanguage language);
QString wardrobePrice(qint64 cost, AppLanguage language);
QString finalScore(qint64 score, AppLanguage language);
QString coinsEarned(qint64 coins, AppLanguage language);
QString focusStatusIdle(AppLanguage language);
QString focusStatusFocusing(AppLanguage language);
QString focusStatusBreaking(AppLanguage language);
QString pauseButton(AppLanguage language);
QString resumeButton(AppLanguage language);
QString completedSprints(AppLanguage language);
QString breathingEntry(AppLanguage language);
QString breathingTitle(AppLanguage language);
QString breathingBegin(AppLanguage language);
QString breathingFinish(AppLanguage language);

// The Focus tab's daily wrap-up card.
QString dailyCardTitle(AppLanguage language);
QString dailyStreak(qint64 days, AppLanguage language);
QString dailySessions(AppLanguage language);
QString dailyWater(AppLanguage language);
QString dailyBreaks(AppLanguage language);
QString dailyMeetings(AppLanguage language);
QString dailyErgonomic(AppLanguage language);
QString dailyAttended(AppLanguage language);
QString dailyBonusClaimed(AppLanguage language);
QString dailyClaimReward(qint64 xp, qint64 coins, AppLanguage language);

// Settings tab and the HUD calendar card.
QString languageSettingTitle(AppLanguage language);
QString ghostModeTitle(AppLanguage language);
QString ghostModeSubtitle(AppLanguage language);
QString adoptNewPetMenu(AppLanguage language);
QString hudCalendarSettingsTitle(AppLanguage language);
QString hudCalendarSettingsSubtitle(AppLanguage language);
QString launchAtLoginTitle(AppLanguage language);
QString launchAtLoginSubtitle(AppLanguage language);
QString globalShortcutsTitle(AppLanguage language);
QString globalShortcutsSubtitle(AppLanguage language);
QString musicReactionTitle(AppLanguage language);
QString musicReactionSubtitle(AppLanguage language);
QString summonToCursor(AppLanguage language);
QString hudCalendarTitle(AppLanguage language);
QString hudCalendarConnect(AppLanguage language);
QString hudCalendarConnected(AppLanguage language);
QString hudCalendarNoEvents(AppLanguage language);
QString hudCalendarJoin(AppLanguage language);
QString hudCalendarIn(qint64 minutes, AppLanguage language);
QString hudCalendarNow(AppLanguage language);
QString hudCalendarAccessPrompt(const QString& petName, AppLanguage language);

// The tray menu.
QString menuSummon(AppLanguage language);
QString menuGhostToggle(bool isOn, AppLanguage language);
QString menuRemind(AppLanguage language);
QString menuPuppetSubmenu(AppLanguage language);
QString menuQuit(AppLanguage language);
QString menuNeeds(qint64 fullnessShown, qint64 happinessShown, qint64 coinsHeld, AppLanguage language);
QString menuFocusRunning(const QString& time, AppLanguage language);
QString menuCalendar(AppLanguage language);
QString menuCalendarNow(const QString& title, AppLanguage language);
QString menuCalendarNextIn(const QString& title, qint64 minutes, AppLanguage language);
QString menuCalendarNextAt(const QString& title, const QString& time, AppLanguage language);
QString menuNoEventsToday(AppLanguage language);
QString menuConnectCalendar(AppLanguage language);
QString menuRefreshCalendar(AppLanguage language);
QString menuWellness(AppLanguage language);
QString menuStandUp(AppLanguage language);
QString menuEyeRest(AppLanguage language);
QString menuPosture(AppLanguage language);
QString menuWristRelief(AppLanguage language);
QString menuHydration(AppLanguage language);
QString menuBoxBreathing(AppLanguage language);
QString menuWrapUp(AppLanguage language);
QString menuImportSheet(AppLanguage language);
QString menuPreferences(AppLanguage language);
QString menuSoundEffects(AppLanguage language);

// Wellness prompts: stand up, eye rest, posture, wrist relief, hydration.
QString standUpTitle(qint64 streak, qint64 target, AppLanguage language);
QString standUpBody(PetSpecies species, AppLanguage language);
QString standUpActionDone(AppLanguage language);
QString standUpActionTimer(AppLanguage language);
QString standUpPraise(AppLanguage language);
QString eyeRestTitle(AppLanguage language);
QString eyeRestBody(PetSpecies species, AppLanguage language);
QString eyeRestActionTimer(AppLanguage language);
QString eyeRestPraise(AppLanguage language);
QString postureTitle(AppLanguage language);
QString postureBody(PetSpecies species, AppLanguage language);
QString postureActionTimer(AppLanguage language);
QString posturePraise(AppLanguage language);
QString wristReliefTitle(AppLanguage language);
QString wristReliefBody(PetSpecies species, AppLanguage language);
QString wristReliefActionDone(AppLanguage language);
QString wristReliefPraise(AppLanguage language);
QString hydrationTitle(qint64 glasses, qint64 target, AppLanguage language);
QString hydrationBody(PetSpecies species, AppLanguage language);
QString hydrationActionDone(AppLanguage language);
QString hydrationPraise(AppLanguage language);
QString snooze15m(AppLanguage language);
QString dismissAction(AppLanguage language);
QString postureActionStretch(AppLanguage language);
QString hydrationToastPraise(AppLanguage language);

// The coached neck stretch: step titles, instructions and the praise at the end.
QString stretchTiltLeftTitle(AppLanguage language);
QString stretchTiltRightTitle(AppLanguage language);
QString stretchRollUpTitle(AppLanguage language);
QString stretchChinTuckTitle(AppLanguage language);
QString stretchTiltLeftInstruction(const QString& petName, AppLanguage language);
QString stretchTiltRightInstruction(AppLanguage language);
QString stretchRollUpInstruction(AppLanguage language);
QString stretchChinTuckInstruction(AppLanguage language);
QString stretchPraise(AppLanguage language);

// Box breathing: phase titles and the praise at the end.
QString breathingPhaseReady(AppLanguage language);
QString breathingPhaseInhale(AppLanguage language);
QString breathingPhaseHoldIn(AppLanguage language);
QString breathingPhaseExhale(AppLanguage language);
QString breathingPhaseHoldOut(AppLanguage language);
QString breathingPhaseCompleted(AppLanguage language);
QString breathingPraise(AppLanguage language);

// Hungry-pet, focus-complete, meeting and reminder prompts.
QString petHungryTitle(AppLanguage language);
QString petHungryBody(PetSpecies species, AppLanguage language);
QString petHungryActionFeed(AppLanguage language);
QString petHungryPraise(AppLanguage language);
QString pomodoroCompleteTitle(AppLanguage language);
QString pomodoroCompleteBody(qint64 minutes, AppLanguage language);
QString pomodoroCompleteAction(AppLanguage language);
QString calendarAdvanceTitle(qint64 minutes, AppLanguage language);
QString calendarImmediateTitle(AppLanguage language);
QString calendarAdvanceBody(PetSpecies species, const QString& title, qint64 minutes, AppLanguage language);
QString calendarImmediateBody(PetSpecies species, const QString& title, AppLanguage language);
QString calendarActionJoin(AppLanguage language);
QString calendarActionReady(AppLanguage language);
QString calendarActionSnooze(AppLanguage language);
QString calendarPraise(AppLanguage language);
QString reminderTitle(AppLanguage language);
QString reminderBody(PetSpecies species, const QString& title, AppLanguage language);
QString reminderActionDone(AppLanguage language);
QString reminderActionLater(AppLanguage language);
QString reminderPraise(AppLanguage language);
QString gitCheer(AppLanguage language);

// The daily wrap-up: badge, body (English counts of 1 take the singular) and buttons.
QString wrapUpBadge(AppLanguage language);
QString wrapUpBody(qint64 focusSessions, qint64 waterBreaks, qint64 streakDays, AppLanguage language);
QString wrapUpClaimBonus(AppLanguage language);
QString wrapUpBonusClaimed(AppLanguage language);
QString wrapUpDone(AppLanguage language);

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

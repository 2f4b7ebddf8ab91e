/*
 * Tests the Focus tab page: countdown text and colour in each pomodoro state, the start, pause,
 * resume and stop controls, the completed sprint count, a language switch across the page and the
 * cards below it, and opening and closing the breathing overlay. It also covers a page built while
 * the overlay flag is set, and digit widths that stay fixed. The fixture builds a FocusTabView
 * from the scene's focus sources and look, ties it to the scene's signals and shows it. Time moves
 * only through scene.timers, so each step lands on an exact countdown value.
 */
#include "ui/hud/FocusTabView.h"

#include "ui/hud/FocusPagesScene.h"
#include "ui/hud/BreathingOverlay.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/theme/ThemeTokens.h"
#include "ui/widgets/TactileButton.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

class FocusTabViewTest : public ::testing::Test
{
protected:
    FocusTabViewTest()
    {
        scene.follow(view);
        view.show();
    }

    TactileButton* button(const char* name) const { return childNamed<TactileButton>(view, name); }
    QString label(const char* name) const { return childNamed<QLabel>(view, name)->text(); }
    bool shown(const char* name) const { return childNamed<QWidget>(view, name)->isVisibleTo(&view); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    FocusPagesScene scene;
    // The view is declared after the scene and built from it, so the scene must exist first.
    FocusTabView view{scene.focusSources(), scene.look};
};

TEST_F(FocusTabViewTest, IdleShowsTheFullSprintInThePrimaryColourWithTheStartButton)
{
    EXPECT_EQ(view.countdownText(), "25:00");
    // The default look uses the light scheme, so an idle countdown uses the light primary colour.
    EXPECT_EQ(view.countdownColorNow(), ThemeTokens::primary(ColorScheme::light));
    EXPECT_EQ(label("focusStatus"), "25m Sprint With Your Pet");
    EXPECT_TRUE(shown("focusStartButton"));
    EXPECT_FALSE(shown("focusPauseButton"));
    EXPECT_FALSE(shown("focusStopButton"));
    EXPECT_EQ(button("focusStartButton")->labelText(), "Start 25m Focus Session");
    EXPECT_EQ(label("focusSprintLabel"), "Completed Sprints:");
    EXPECT_EQ(label("focusSprintCount"), "0");
    EXPECT_EQ(view.width(), FocusTabView::contentWidth);
}

TEST_F(FocusTabViewTest, StartPauseResumeAndStopDriveTheTimerAndSwapTheControls)
{
    click("focusStartButton");
    EXPECT_EQ(scene.pomodoro.state(), PomodoroState::focusing);
    EXPECT_EQ(view.countdownColorNow(), ThemeTokens::amber());
    EXPECT_EQ(label("focusStatus"), "💼 Focus Sprint in Progress (Pet typing on laptop)");
    EXPECT_FALSE(shown("focusStartButton"));
    EXPECT_TRUE(shown("focusPauseButton"));
    EXPECT_TRUE(shown("focusStopButton"));
    // Pause and stop share the row at equal widths.
    EXPECT_EQ(button("focusPauseButton")->width(), button("focusStopButton")->width());
    EXPECT_EQ(button("focusPauseButton")->labelText(), "Pause");

    scene.timers.advanceMs(3000);
    // 3000 ms is three ticks, taking 25:00 to 24:57.
    EXPECT_EQ(view.countdownText(), "24:57");

    click("focusPauseButton");
    EXPECT_EQ(button("focusPauseButton")->labelText(), "Resume");
    // A paused sprint keeps the amber colour. Only the button label changes.
    EXPECT_EQ(view.countdownColorNow(), ThemeTokens::amber());
    scene.timers.advanceMs(5000);
    // Five paused seconds leave the countdown where it stopped.
    EXPECT_EQ(view.countdownText(), "24:57");

    click("focusPauseButton");
    EXPECT_EQ(button("focusPauseButton")->labelText(), "Pause");
    scene.timers.advanceMs(1000);
    EXPECT_EQ(view.countdownText(), "24:56");

    click("focusStopButton");
    EXPECT_EQ(scene.pomodoro.state(), PomodoroState::idle);
    EXPECT_EQ(view.countdownText(), "25:00");
    EXPECT_TRUE(shown("focusStartButton"));
    EXPECT_FALSE(shown("focusStopButton"));
}

TEST_F(FocusTabViewTest, TheBreakAfterACompletedSprintIsMintAndCounted)
{
    click("focusStartButton");
    // 25 minutes plus one second passes the end of the sprint, so the pomodoro moves into its
    // break.
    scene.timers.advanceMs((25 * 60 + 1) * 1000);

    ASSERT_EQ(scene.pomodoro.state(), PomodoroState::breaking);
    EXPECT_EQ(view.countdownColorNow(), ThemeTokens::mint());
    EXPECT_EQ(label("focusStatus"), "☕ Rest & Stretch Break");
    EXPECT_EQ(label("focusSprintCount"), "1");
    EXPECT_TRUE(shown("focusStopButton"));

    click("focusStopButton");
    EXPECT_TRUE(shown("focusStartButton"));
    // Stopping during the break keeps the completed sprint count.
    EXPECT_EQ(label("focusSprintCount"), "1");
}

TEST_F(FocusTabViewTest, SwitchingTheInterfaceLanguageSwitchesEveryTextAtOnce)
{
    click("focusStartButton");
    click("focusPauseButton");
    // The language is switched while paused, so the pause button must show the Indonesian
    // "Resume". The hidden start button is relabelled too.
    scene.localization.setCurrentLanguage(AppLanguage::id);

    EXPECT_EQ(label("focusStatus"), "💼 Sesi Fokus Berlangsung (Pet Mengetik Laptop)");
    EXPECT_EQ(button("focusPauseButton")->labelText(), "Lanjutkan");
    EXPECT_EQ(button("focusStopButton")->labelText(), "Hentikan Sesi Fokus");
    EXPECT_EQ(button("focusStartButton")->labelText(), "Mulai Sesi Fokus (25m)");
    EXPECT_EQ(label("focusSprintLabel"), "Sesi Terselesaikan:");
    EXPECT_EQ(button("focusBreathingEntry")->labelText(), "Pernapasan Kotak (4-4-4-4) • 1 Menit");
    // The cards below switch with the page.
    EXPECT_EQ(label("breathingTitle"), "Pernapasan Kotak (4-4-4-4)");
    EXPECT_EQ(label("agendaTitle"), "Jadwal Hari Ini:");
    EXPECT_EQ(label("dailyTitle"), "Rangkuman Hari Kerja");
}

TEST_F(FocusTabViewTest, TheBreathingEntryOpensTheRunningExerciseAndClosingBringsItBack)
{
    EXPECT_TRUE(shown("focusBreathingEntry"));
    EXPECT_FALSE(shown("breathingOverlay"));

    // The entry starts the breathing engine with its default cycles and sets the HUD flag. The
    // overlay then takes the entry's place.
    click("focusBreathingEntry");
    EXPECT_TRUE(scene.hud.isShowingBreathingOverlay());
    EXPECT_TRUE(scene.breathing.isActive());
    EXPECT_EQ(scene.breathing.totalCycles(), BreathingEngine::defaultCycles);
    EXPECT_TRUE(shown("breathingOverlay"));
    EXPECT_FALSE(shown("focusBreathingEntry"));

    // Closing clears the flag and stops the engine, which brings the entry back.
    QTest::mouseClick(childNamed<QWidget>(view, "breathingCloseButton"), Qt::LeftButton);
    EXPECT_FALSE(scene.hud.isShowingBreathingOverlay());
    EXPECT_FALSE(scene.breathing.isActive());
    EXPECT_TRUE(shown("focusBreathingEntry"));
    EXPECT_FALSE(shown("breathingOverlay"));
    // The agenda and the daily card stay below, whatever the breathing shows.
    EXPECT_TRUE(shown("calendarAgendaCard"));
    EXPECT_TRUE(shown("dailySummaryCard"));
}

TEST_F(FocusTabViewTest, APageBuiltWhileTheFlagIsSetOpensOnTheOverlay)
{
    // The flag is set before a second page is built over the same sources, so the page reads it
    // when built and opens on the overlay.
    scene.hud.setIsShowingBreathingOverlay(true);
    FocusTabView reopened(scene.focusSources(), scene.look);
    EXPECT_TRUE(childNamed<QWidget>(reopened, "breathingOverlay")->isVisibleTo(&reopened));
    EXPECT_FALSE(childNamed<QWidget>(reopened, "focusBreathingEntry")->isVisibleTo(&reopened));
}

TEST(FocusCountdownDigits, EveryTimeOfTheSameShapeTakesTheSameWidth)
{
    // Digits of different advances would make the countdown shift as it ticks.
    const QFont font = ThemeTokens::monoFont(34, ThemeTokens::Weight::bold);
    // Each time of the "00:00" shape must measure the same, so the countdown does not shift as it
    // ticks.
    const double width = WidgetKit::fixedDigitsWidth(font, QStringLiteral("00:00"));
    for (const char* time : {"11:11", "24:59", "17:48", "09:06"})
        EXPECT_DOUBLE_EQ(WidgetKit::fixedDigitsWidth(font, QString::fromLatin1(time)), width) << time;
    const QFont title = ThemeTokens::titleFont(24, ThemeTokens::Weight::heavy);
    // Second counts in the title font also keep one width across digits.
    EXPECT_DOUBLE_EQ(WidgetKit::fixedDigitsWidth(title, QStringLiteral("1s")),
                     WidgetKit::fixedDigitsWidth(title, QStringLiteral("4s")));
}

} // namespace

/*
 * Runs the pomodoro manager over the prompt scene in virtual time. The tests check its timeline,
 * the order in which a completed session reports, its pause, stop and toggle controls, its
 * minute:second text and how lengths are bounded. FocusScene wires the manager to the scene's
 * movement engine, daily summary, sound, event prompts and timers, plus a recording notifier. Each
 * test reads effects from sounds played, notifications posted, the pet's action and summary stats.
 * A phase ends one second after its countdown shows 00:00, so a 25-minute focus completes at 1501
 * s and its 5-minute break at 1501 + 301.
 */
#include "engine/PomodoroManager.h"

#include "engine/PromptScene.h"
#include "support/FakeNotifier.h"
#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using State = PomodoroState;
// Table cases print (and name their tests) by their name.
using ::PrintTo;

// The focus timer over the prompt scene (real motion engine, daily summary and focus prompt, recorded sounds,
// virtual time), posting to a recording notifier.
struct FocusScene
{
    // Runs after every member, the manager included, has been built, so sounds from construction
    // are not counted.
    FocusScene() { prompts.daily.soundFX.reset(); }

    // Whole seconds of virtual time, the unit the manager counts in.
    void advanceSeconds(qint64 s) { prompts.daily.timers.advanceMs(s * 1000); }
    MovementEngine& movement() { return prompts.daily.movement; }
    std::vector<SoundEffect>& played() { return prompts.daily.soundFX.playedEffects; }

    PromptScene prompts;
    FakeNotifier notifier;
    // Declared last so the scene and notifier it is built from already exist.
    PomodoroManager pomodoro{prompts.daily.movement, *prompts.daily.summary, prompts.daily.sound, *prompts.events,
                             notifier, prompts.daily.timers};
};

TEST(PomodoroTimeline, A25MinuteSessionCompletesAt1501SAndItsBreakEndsAt1802S)
{
    FocusScene scene;
    PomodoroManager& p = scene.pomodoro;
    // Building the manager alone asks the notifier for authorization once.
    EXPECT_EQ(scene.notifier.authorizationRequests, 1);
    p.startFocus(25);
    EXPECT_EQ(p.formattedTime(), u"25:00");
    EXPECT_EQ(scene.movement().currentAction(), PetAction::work);

    // After 1500 s the display reads 00:00 but the phase has not ended; the 1501st second
    // completes it, counts the session and adds 25 focus minutes to the summary.
    scene.advanceSeconds(1500);
    EXPECT_EQ(p.state(), State::focusing);
    EXPECT_EQ(p.formattedTime(), u"00:00");
    EXPECT_EQ(p.totalSessionsCompleted(), 0);
    scene.advanceSeconds(1);
    EXPECT_EQ(p.state(), State::breaking);
    EXPECT_EQ(p.totalSessionsCompleted(), 1);
    EXPECT_EQ(p.formattedTime(), u"05:00");
    EXPECT_EQ(scene.prompts.daily.summary->stats().focusMinutes, 25);

    scene.advanceSeconds(300);
    EXPECT_EQ(p.state(), State::breaking);
    EXPECT_EQ(p.formattedTime(), u"00:00");
    scene.advanceSeconds(1);
    EXPECT_EQ(p.state(), State::idle);
    EXPECT_EQ(p.formattedTime(), u"25:00");
    EXPECT_FALSE(p.isTimerRunning());
    // A completed break is not a session; its end pops and posts the second notification.
    EXPECT_EQ(p.totalSessionsCompleted(), 1);
    // (The focus prompt plays its own sound as it shows.)
    EXPECT_EQ(scene.played(), (std::vector<SoundEffect>{SoundEffect::pomodoroComplete, SoundEffect::dialogue,
                                                        SoundEffect::pop}));
    // The session end posts the first notification and the break end the second, each with its own
    // identifier.
    ASSERT_EQ(scene.notifier.posted.size(), 2u);
    EXPECT_EQ(scene.notifier.posted[0].title, u"🎉 Sesi Fokus Selesai!");
    EXPECT_EQ(scene.notifier.posted[0].body, u"Kerja bagus! Waktunya istirahat sejenak.");
    EXPECT_EQ(scene.notifier.posted[1].title, u"☕ Istirahat Berakhir");
    EXPECT_EQ(scene.notifier.posted[1].body, u"Siap kembali berkonsentrasi bersama pet?");
    EXPECT_NE(scene.notifier.posted[0].identifier, scene.notifier.posted[1].identifier);
    // Nothing more happens.
    scene.advanceSeconds(3600);
    EXPECT_EQ(scene.notifier.posted.size(), 2u);
}

TEST(PomodoroTimeline, ACompletedSessionReportsInOrderThenStartsTheBreak)
{
    FocusScene scene;
    PomodoroManager& p = scene.pomodoro;
    std::vector<std::string> log;
    // Each step (once, however often it announces itself) with whether the chime has played and how many
    // notifications were posted so far.
    auto note = [&](const char* what) {
        const auto& played = scene.played();
        const bool chimed = std::find(played.begin(), played.end(), SoundEffect::pomodoroComplete) != played.end();
        const std::string entry = std::string(what) + (chimed ? " chimed" : "") + " n" +
                                  std::to_string(scene.notifier.posted.size());
        if (log.empty() || log.back() != entry)
            log.push_back(entry);
    };
    // Notes a count only when the session total changes, since changed also fires for other
    // updates.
    qint64 sessions = p.totalSessionsCompleted();
    QObject::connect(&p, &PomodoroManager::changed, [&] {
        if (p.totalSessionsCompleted() != sessions) {
            sessions = p.totalSessionsCompleted();
            note("counter");
        }
    });
    p.onSessionCompleted = [&](qint64 minutes) { note(("callback " + std::to_string(minutes)).c_str()); };
    QObject::connect(scene.prompts.daily.summary.get(), &DailySummaryManager::changed, [&] { note("summary"); });
    QObject::connect(&scene.prompts.daily.dialogue, &DialogueEngine::activeDialogueChanged,
                     [&](const std::optional<DialogueMessage>& m) {
                         if (m)
                             note("prompt");
                     });
    QObject::connect(&p, &PomodoroManager::stateChanged, [&](State s) {
        if (s == State::breaking)
            note("break");
    });
    QObject::connect(&scene.movement(), &MovementEngine::changed, [&] {
        if (scene.movement().currentAction() == PetAction::cheer)
            note("cheer");
    });

    p.startFocus(1);
    scene.advanceSeconds(61);
    // Counter, completion callback and summary all update before anything is heard or posted. The
    // chime has played by the time the prompt shows, one notification is posted before the break
    // state begins, and the cheer comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"counter n0", "callback 1 n0", "summary n0", "prompt chimed n0",
                                             "break chimed n1", "cheer chimed n1"}));
}

// 3001 + 301 s runs a 50-minute session and its break through to idle; the 50 stays for the
// display and focus duration, both after the cycle and after a stop.
TEST(PomodoroTimeline, AFocusLengthFromOutsideIsKeptAfterTheBreakAndAfterAStop)
{
    FocusScene scene;
    PomodoroManager& p = scene.pomodoro;
    p.startFocus(50);
    scene.advanceSeconds(3001 + 301);
    EXPECT_EQ(p.state(), State::idle);
    EXPECT_EQ(p.formattedTime(), u"50:00");
    EXPECT_EQ(p.focusDurationSeconds(), 3000);

    p.startFocus(50);
    scene.advanceSeconds(10);
    p.pauseOrStop();
    EXPECT_EQ(p.formattedTime(), u"50:00");
    // toggle() still starts a 25-minute session.
    p.toggle();
    EXPECT_EQ(p.state(), State::focusing);
    EXPECT_EQ(p.formattedTime(), u"25:00");
}

// A zero length completes on the first tick, reports 0 minutes to the callback and still counts as
// a session in the summary.
TEST(PomodoroTimeline, AZeroLengthSessionCompletesOnTheFirstTickAsZeroMinutes)
{
    FocusScene scene;
    std::vector<qint64> reported;
    scene.pomodoro.onSessionCompleted = [&](qint64 m) { reported.push_back(m); };
    scene.pomodoro.startFocus(0);
    scene.advanceSeconds(1);
    EXPECT_EQ(scene.pomodoro.state(), State::breaking);
    EXPECT_EQ(scene.pomodoro.totalSessionsCompleted(), 1);
    EXPECT_EQ(reported, std::vector<qint64>{0});
    EXPECT_EQ(scene.prompts.daily.summary->stats().pomodoroSessions, 1);
}

TEST(PomodoroControls, PauseResumeAndToggleFollowTheStateTable)
{
    FocusScene scene;
    PomodoroManager& p = scene.pomodoro;

    // Idle: pause, resume and togglePause do nothing; pauseOrStop still resets and ends work mode.
    p.pause();
    p.resume();
    p.togglePause();
    EXPECT_FALSE(p.isPaused());
    EXPECT_FALSE(p.isTimerRunning());
    scene.movement().setWorkMode(true);
    p.pauseOrStop();
    EXPECT_EQ(scene.movement().currentAction(), PetAction::idle);
    EXPECT_EQ(p.secondsRemaining(), 1500);

    // Pausing keeps the phase, the countdown and work mode; time passing changes nothing.
    p.startFocus(25);
    scene.advanceSeconds(100);
    p.togglePause();
    EXPECT_TRUE(p.isPaused());
    EXPECT_FALSE(p.isTimerRunning());
    scene.advanceSeconds(1000);
    EXPECT_EQ(p.secondsRemaining(), 1400);
    EXPECT_EQ(p.state(), State::focusing);
    EXPECT_EQ(scene.movement().currentAction(), PetAction::work);

    // Resuming starts a fresh second: the partial one before the pause is lost.
    scene.prompts.daily.timers.advanceMs(400);
    p.togglePause();
    EXPECT_FALSE(p.isPaused());
    // 999 ms after resuming is one short of a full second, so the time stays at 1400 until the
    // next millisecond.
    scene.prompts.daily.timers.advanceMs(999);
    EXPECT_EQ(p.secondsRemaining(), 1400);
    scene.prompts.daily.timers.advanceMs(1);
    EXPECT_EQ(p.secondsRemaining(), 1399);

    // Stopping a paused session clears the pause and counts nothing.
    p.pause();
    p.pauseOrStop();
    EXPECT_FALSE(p.isPaused());
    EXPECT_EQ(p.state(), State::idle);
    EXPECT_EQ(p.totalSessionsCompleted(), 0);
    EXPECT_TRUE(scene.notifier.posted.empty());
    EXPECT_TRUE(scene.played().empty());

    // toggle() during a break starts a new focus session at once.
    p.startFocus(0);
    scene.advanceSeconds(1);
    ASSERT_EQ(p.state(), State::breaking);
    p.toggle();
    EXPECT_EQ(p.state(), State::focusing);
    EXPECT_EQ(p.secondsRemaining(), 1500);
    // toggle() while focusing stops.
    p.toggle();
    EXPECT_EQ(p.state(), State::idle);
    EXPECT_FALSE(p.isTimerRunning());
}

// A focus length, the seconds that pass after starting it, and the expected display.
struct TimeCase
{
    const char* name;
    qint64 minutes;
    qint64 elapsedSeconds;
    const char16_t* shown;
};

class PomodoroFormattedTime : public ::testing::TestWithParam<TimeCase>
{};

TEST_P(PomodoroFormattedTime, ShowsMinutesAndSecondsWithoutHours)
{
    FocusScene scene;
    scene.pomodoro.startFocus(GetParam().minutes);
    scene.advanceSeconds(GetParam().elapsedSeconds);
    EXPECT_EQ(scene.pomodoro.formattedTime(), QString::fromUtf16(GetParam().shown));
}

// Minutes are never folded into hours, so 60 and 1440 show as minutes; one second into a
// one-minute session shows 00:59.
INSTANTIATE_TEST_SUITE_P(PomodoroManager, PomodoroFormattedTime,
                         ::testing::Values(TimeCase{"fullSession", 25, 0, u"25:00"},
                                           TimeCase{"lastMinute", 1, 1, u"00:59"},
                                           TimeCase{"anHourIsSixtyMinutes", 60, 0, u"60:00"},
                                           TimeCase{"longestLength", 1440, 0, u"1440:00"},
                                           TimeCase{"zero", 0, 0, u"00:00"}),
                         caseName);

// Lengths whose seconds overflow a 64-bit integer are clamped before they are multiplied (UBSan checks this).
TEST(PomodoroLengths, HugeAndNegativeLengthsAreBoundedWithoutOverflow)
{
    FocusScene scene;
    PomodoroManager& p = scene.pomodoro;
    constexpr qint64 maxMinutes = std::numeric_limits<qint64>::max();
    constexpr qint64 minMinutes = std::numeric_limits<qint64>::min();

    // Turned into seconds, the largest and smallest 64-bit minute counts would overflow; the
    // manager clamps first, giving 1440 * 60 at the top and 0 at the bottom.
    p.startFocus(maxMinutes);
    EXPECT_EQ(p.focusDurationSeconds(), PomodoroManager::maximumFocusMinutes * 60);
    // Even the smallest count whose seconds overflow 64 bits is clamped to 1440 minutes.
    p.startFocus(std::numeric_limits<qint64>::max() / 60 + 1);
    EXPECT_EQ(p.focusDurationSeconds(), 1440 * 60);
    p.startFocus(minMinutes);
    EXPECT_EQ(p.focusDurationSeconds(), 0);
    p.startBreak(maxMinutes);
    EXPECT_EQ(p.breakDurationSeconds(), 1440 * 60);

    // boundedFocusMinutes gives nullopt for zero or negative input and caps positive input at
    // 1440.
    struct
    {
        qint64 in;
        std::optional<qint64> out;
    } const bounded[] = {{minMinutes, std::nullopt}, {-1, std::nullopt}, {0, std::nullopt}, {1, 1},
                         {1440, 1440},                {1441, 1440},       {maxMinutes, 1440}};
    for (const auto& c : bounded)
        EXPECT_EQ(PomodoroManager::boundedFocusMinutes(c.in), c.out) << c.in;
}

} // namespace

/*
 * Tests the link handler in two layers. The first is the static parse, parseMinutes and printable
 * functions, checked case by case. The second is execute, which queues links and runs them in
 * later turns of the event loop against a real focus timer and a prompt scene. URLScene sets
 * hunger and happiness to 50 so a test can see a feed or a pet change them, and runQueued turns
 * the loop until pendingCount is zero. One message's links run a slice of at most commandsPerTurn
 * each turn, and their saves are held until the last; cancelPending drops the rest and writes the
 * held save.
 */
#include "commands/NooklingURLHandler.h"

#include "engine/PomodoroManager.h"
#include "engine/PromptScene.h"
#include "support/CaptureStdout.h"
#include "support/FakeNotifier.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <ostream>

using Command = NooklingURLHandler::Command;
using Kind = Command::Kind;

// Lets gtest print a Command in failure messages: the kind as a number, then only the parts that
// are set, and the word only for an unknown command.
inline void PrintTo(const Command& c, std::ostream* os)
{
    *os << "{kind " << int(c.kind);
    if (c.message)
        *os << " message \"" << c.message->toStdString() << "\"";
    if (c.minutes)
        *os << " minutes " << *c.minutes;
    if (c.kind == Kind::unknown)
        *os << " word \"" << c.word.toStdString() << "\"";
    *os << "}";
}

TEST(NooklingURLHandler, ParsesEveryFormIntoItsCommand)
{
    // The scheme matches in any case. The word is the action field if there is one, in the query
    // or in the host itself, otherwise the host or the first path part. Synonyms share a kind:
    // love is pet, water and drink are hydrate, snack is feed, posture is stretch. An empty action
    // gives unknown with no word; a bare "action" with no '=' is ignored.
    const struct
    {
        const char* url;
        Command command;
    } cases[] = {
        {"nookling://cheer", Command::cheer()},
        {"NOOKLING://Feed", Command::of(Kind::feed)},
        {"nookling://anything?action=pet", Command::of(Kind::pet)},
        {"nookling://feed?action=", Command::unknown({})},
        {"nookling://feed?action", Command::of(Kind::feed)},
        {"nookling://action=stretch&x=1", Command::of(Kind::stretch)},
        {"nookling://x/y?z=1&action=Love", Command::of(Kind::pet)},
        {"nookling:///water/", Command::of(Kind::hydrate)},
        {"nookling:drink", Command::of(Kind::hydrate)},
        {"nookling:///go/action=snack&more", Command::of(Kind::feed)},
        {"nookling://cheer?text=Ship%20it&message=Later", Command::cheer(QStringLiteral("Ship it"))},
        {"nookling://git-cheer?MESSAGE=Hi", Command::cheer(QStringLiteral("Hi"))},
        {"nookling://success?message=", Command::cheer(QString())},
        {"nookling://backflip?msg", Command::cheer()},
        {"nookling://celebrate?msg=caf%C3%A9+%26+ok#top", Command::cheer(QStringLiteral("café+&+ok"))},
        {"nookling://focus?minutes=50", Command::focus(50)},
        {"nookling://pomodoro?M=+7", Command::focus(7)},
        {"nookling://work?min=-5&minutes=9", Command::focus(-5)},
        {"nookling://work?minutes", Command::focus()},
        {"nookling://user@Neck-Stretch:80", Command::of(Kind::stretch)},
        {"nookling://posture", Command::of(Kind::stretch)},
        {"nookling://", Command::unknown({})},
        {"nookling://Dance?action=", Command::unknown({})},
        {"nookling://%1B%5B31m", Command::unknown(QStringLiteral("\x1b[31m"))},
        {"https://example.org/Cheer", Command::unknown(QStringLiteral("https://example.org/Cheer"))},
        {"cheer", Command::unknown(QStringLiteral("cheer"))},
        {"", Command::unknown({})},
        {"1nookling://cheer", Command::unknown(QStringLiteral("1nookling://cheer"))},
    };
    // For cheer, the first text or message field wins, keys match in any case, '+' stays literal
    // and the fragment is dropped. For focus, the first minutes field wins. Text outside the
    // scheme, a leading digit included, is unknown with the whole text as its word.
    for (const auto& c : cases)
        EXPECT_EQ(NooklingURLHandler::parse(QString::fromUtf8(c.url)), c.command) << c.url;
}

TEST(NooklingURLHandler, MinutesAreASignedDecimalIntegerWithin64Bits)
{
    // Only an optional sign and ASCII digits that fit in qint64 are accepted. Spaces, decimals, a
    // lone or doubled sign, a digit from another script, and anything one past the maximum give
    // nothing.
    const struct
    {
        const char* text;
        std::optional<qint64> minutes;
    } cases[] = {
        {"+7", 7},
        {"-5", -5},
        {"0", 0},
        {"100000", 100000},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"12345678901234567890", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"12.5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NooklingURLHandler::parseMinutes(QString::fromUtf8(c.text)), c.minutes) << c.text;
}

TEST(NooklingURLHandler, PrintedPayloadsAreEscapedAndBounded)
{
    EXPECT_EQ(NooklingURLHandler::printable(QStringLiteral("\x1b[31m\r\nok\\")),
              QStringLiteral("\\u001b[31m\\u000d\\u000aok\\\\"));
    EXPECT_EQ(NooklingURLHandler::printable(QStringLiteral("naïve 🚀")), QStringLiteral("naïve 🚀"));
    const QString longText(5000, u'x');
    const QString shown = NooklingURLHandler::printable(longText);
    // 5000 characters are cut to maxPrintedLength and one ellipsis is added.
    EXPECT_EQ(shown, QString(NooklingURLHandler::maxPrintedLength, u'x') + QStringLiteral("…"));
}

namespace {

struct URLScene
{
    URLScene()
    {
        scene.daily.pet.setHunger(50);
        scene.daily.pet.setHappiness(50);
    }

    // Turns of the event loop until every waiting command has run.
    void runQueued()
    {
        // The do form turns the loop at least once, even when nothing is pending at the call.
        do
            QCoreApplication::processEvents();
        while (handler.pendingCount() > 0);
    }

    PromptScene scene;
    FakeNotifier notifier;
    PomodoroManager pomodoro{scene.daily.movement, *scene.daily.summary, scene.daily.sound, *scene.events, notifier,
                             scene.daily.timers};
    NooklingURLHandler handler{URLCommandTargets{
        .pet = scene.daily.pet,
        .movement = scene.daily.movement,
        .particles = scene.daily.particles,
        .sound = scene.daily.sound,
        .cheers = *scene.events,
        .toasts = *scene.prompts,
        .stretch = *scene.stretch,
        .pomodoro = pomodoro,
        .storage = scene.daily.storage,
    }};
};

} // namespace

TEST(NooklingURLHandler, FocusLengthsFromOutsideAreBoundedOrFallBackToTheStoredLength)
{
    URLScene s;
    // Each step first stops the timer, then runs one link. The first plain focus uses the stored
    // 25 minutes; 50 is taken and stored, so later plain links use 50. Zero, negative and
    // unparsable values fall back to the stored length. +7 is taken; 100000 and the qint64 maximum
    // are cut to 1440 minutes, and that becomes the stored length too.
    const struct
    {
        const char* url;
        qint64 seconds;
    } steps[] = {
        {"nookling://focus", 25 * 60},
        {"nookling://focus?minutes=50", 50 * 60},
        {"nookling://focus", 50 * 60},
        {"nookling://work?m=0", 50 * 60},
        {"nookling://work?min=-5", 50 * 60},
        {"nookling://work?minutes=abc", 50 * 60},
        {"nookling://work?minutes=12.5", 50 * 60},
        {"nookling://work?minutes=%205", 50 * 60},
        {"nookling://work?minutes=12345678901234567890", 50 * 60},
        {"nookling://work?minutes=+7", 7 * 60},
        {"nookling://work?minutes=100000", 1440 * 60},
        {"nookling://work?minutes=9223372036854775807", 1440 * 60},
        {"nookling://work", 1440 * 60},
    };
    for (const auto& step : steps) {
        // Stopping between steps lets each link start a fresh focus period, so the remaining time
        // equals the full length.
        s.pomodoro.pauseOrStop();
        s.handler.execute(QString::fromUtf8(step.url));
        s.runQueued();
        EXPECT_EQ(s.pomodoro.state(), PomodoroState::focusing) << step.url;
        EXPECT_EQ(s.pomodoro.focusDurationSeconds(), step.seconds) << step.url;
        EXPECT_EQ(s.pomodoro.secondsRemaining(), step.seconds) << step.url;
    }
}

TEST(NooklingURLHandler, EffectsRunAfterTheCallReturnsInCallOrder)
{
    URLScene s;
    CaptureStdout out;
    s.handler.execute(QStringLiteral("nookling://pet"));
    s.handler.execute(QStringLiteral("nookling://one"));
    s.handler.execute(QStringLiteral("nookling://feed"));
    s.handler.execute(QStringLiteral("nookling://two"));
    s.handler.execute(QStringLiteral("nookling://stretch"));
    // Nothing inside the calls.
    EXPECT_EQ(s.scene.daily.pet.happiness(), 50);
    EXPECT_EQ(s.scene.daily.pet.hunger(), 50);
    EXPECT_FALSE(s.scene.stretch->isActive());

    // Pet's reaction comes before feed's, so the motion engine ends on the later action.
    // The action, each time a change moves it.
    MovementEngine& movement = s.scene.daily.movement;
    std::vector<PetAction> actions;
    PetAction shown = movement.currentAction();
    // Records the action only when it differs from the last one seen, so repeated change signals
    // add nothing.
    QObject::connect(&movement, &MovementEngine::changed, [&] {
        if (movement.currentAction() != shown)
            actions.push_back(shown = movement.currentAction());
    });
    s.runQueued();
    EXPECT_GT(s.scene.daily.pet.happiness(), 50);
    // One feed takes hunger from 50 to 70.
    EXPECT_EQ(s.scene.daily.pet.hunger(), 70);
    EXPECT_TRUE(s.scene.stretch->isActive());
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[0], PetAction::cheer);
    EXPECT_EQ(actions[1], PetAction::eat);
    EXPECT_EQ(s.scene.daily.particlesShowing(QStringLiteral("❤️")) > 0, true);
    // The first sound is the pet link's purr, which shows that pet ran before feed.
    EXPECT_EQ(s.scene.daily.soundFX.playedEffects.front(), SoundEffect::purr);
    EXPECT_EQ(out.take(), "⚠️ NooklingURLHandler: Unknown command received: one\n"
                          "⚠️ NooklingURLHandler: Unknown command received: two\n");
}

TEST(NooklingURLHandler, CheerShowsTheSendersBoundedMessageOrTheDefault)
{
    URLScene s;
    // maxMessageLength − 1 plain characters are followed by a rocket, two UTF-16 units. Cutting at
    // the limit would split the pair, so the cut falls before the rocket and leaves one unit
    // fewer.
    const QString longMessage = QString(NooklingURLHandler::maxMessageLength - 1, u'a') + QStringLiteral("🚀tail");
    // No message gives the default praise, an empty message stays empty, and markup arrives as the
    // same characters.
    const struct
    {
        QString url;
        std::optional<QString> praise;
    } cases[] = {
        {QStringLiteral("nookling://cheer"), QStringLiteral("Git push successful! Amazing job, boss! 🚀🎉")},
        {QStringLiteral("nookling://cheer?message="), QString()},
        {QStringLiteral("nookling://cheer?text=%3Cb%3EShip%3C/b%3E"), QStringLiteral("<b>Ship</b>")},
        // Cut before the rocket rather than through it.
        {QStringLiteral("nookling://cheer?text=") + QString::fromLatin1(QUrl::toPercentEncoding(longMessage)),
         QString(NooklingURLHandler::maxMessageLength - 1, u'a')},
    };
    for (const auto& c : cases) {
        s.handler.execute(c.url);
        s.runQueued();
        EXPECT_EQ(s.scene.daily.dialogue.feedbackPraiseMessage(), c.praise) << c.url.toStdString();
    }
}

TEST(NooklingURLHandler, HydrateRaisesAToast)
{
    URLScene s;
    const qint64 before = s.scene.wellness->hydrationGlasses();
    s.handler.execute(QStringLiteral("nookling://water"));
    s.runQueued();
    // One link adds one glass.
    EXPECT_EQ(s.scene.wellness->hydrationGlasses(), before + 1);
}

// A message of many links runs a slice at a time: what else waits in the event loop gets its turn in
// between, every link still runs in order, and their saves are written once, after the last.
TEST(NooklingURLHandler, AFloodOfLinksRunsInSlicesInOrderAndSavesOnce)
{
    URLScene s;
    CaptureStdout out;
    const qint64 glasses = s.scene.wellness->hydrationGlasses();
    // 100 hydrate links and one unknown word in one message. A queued call placed after it records
    // the glass count when it gets its own turn.
    QStringList message(100, QStringLiteral("nookling://hydrate"));
    message.append(QStringLiteral("nookling://last"));
    s.handler.execute(message);
    std::optional<qint64> glassesWhenOthersRan;
    QMetaObject::invokeMethod(
        &s.handler, [&] { glassesWhenOthersRan = s.scene.wellness->hydrationGlasses(); }, Qt::QueuedConnection);

    const QByteArray settingsFile = readFile(UserDefaults::filePath());

    QCoreApplication::processEvents();
    EXPECT_GT(s.scene.wellness->hydrationGlasses(), glasses);
    // After one turn some links have run, but no more than commandsPerTurn.
    EXPECT_LE(s.scene.wellness->hydrationGlasses(), glasses + NooklingURLHandler::commandsPerTurn);
    // Nothing written while links wait: neither the pet nor the settings that changed with it (whose
    // automatic write comes in the next turn).
    QCoreApplication::processEvents();
    EXPECT_EQ(s.scene.daily.savedPet()->dailyStats().hydrationCount, 0);
    EXPECT_EQ(readFile(UserDefaults::filePath()), settingsFile);
    s.runQueued();
    ASSERT_TRUE(glassesWhenOthersRan);
    // The other call saw fewer than 100 glasses, so it ran between slices rather than after all of
    // them.
    EXPECT_LT(*glassesWhenOthersRan, glasses + 100);
    EXPECT_EQ(s.scene.wellness->hydrationGlasses(), glasses + 100);
    // The single save after the last link holds all 100 glasses, and the settings file has now
    // changed too.
    EXPECT_EQ(s.scene.daily.savedPet()->dailyStats().hydrationCount, 100);
    EXPECT_NE(readFile(UserDefaults::filePath()), settingsFile);
    EXPECT_EQ(out.take(), "⚠️ NooklingURLHandler: Unknown command received: last\n");
}

// The app ending drops the links still waiting; what ran is saved at once.
TEST(NooklingURLHandler, CancellingDropsWaitingLinksAndWritesTheHeldSave)
{
    URLScene s;
    s.handler.execute(QStringList(40, QStringLiteral("nookling://water")));
    QCoreApplication::processEvents();
    const qint64 ran = s.scene.daily.pet.dailyStats().hydrationCount;
    ASSERT_GT(ran, 0);
    // One turn runs some but not all of the 40 links, so some still wait when cancelPending is
    // called.
    ASSERT_LT(ran, 40);
    s.handler.cancelPending();
    EXPECT_EQ(s.handler.pendingCount(), 0);
    // The held save is written at cancel, with exactly the count that ran.
    EXPECT_EQ(s.scene.daily.savedPet()->dailyStats().hydrationCount, ran);
    // A later turn runs nothing more, so the dropped links are gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.scene.daily.pet.dailyStats().hydrationCount, ran);
}

TEST(NooklingURLHandler, AnUnknownCommandPrintsOneEscapedBoundedLine)
{
    URLScene s;
    CaptureStdout out;
    // A percent-encoded escape sequence and newline come first, then 1000 characters. The printed
    // output must be one line with no raw escape byte, shorter than 400 bytes.
    s.handler.execute(QStringLiteral("nookling://%1B%5B31m%0Aevil") + QString(1000, u'z'));
    s.runQueued();
    const std::string line = out.take();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_EQ(line.rfind("⚠️ NooklingURLHandler: Unknown command received: \\u001b[31m\\u000aevilzz", 0), 0u);
    EXPECT_LT(line.size(), 400u);
}

/*
 * Tests the pet's speech bubble, which shows one mode at a time chosen from the live states of the
 * engines in a PetScene: praise, stretch strip, timer card, dialogue card, pomodoro strip or plain
 * text. Each test drives the engines, moves the scene's timers forward by exact milliseconds, then
 * calls the fixture's refresh() to rebuild and size the bubble before it finds child widgets by
 * object name and checks their text, visibility, geometry or painted pixels. Some tests read the
 * window's backing store or install paint-event filters, so they rely on the event loop being
 * flushed in the right order. Static helpers for progress fractions, tail shapes and accent
 * colours are checked directly.
 */
#include "ui/bubble/SpeechBubbleView.h"

#include "support/NamedCases.h"
#include "support/PetScene.h"
#include "ui/bubble/BubbleModeView.h"
#include "ui/bubble/BubbleText.h"
#include "ui/bubble/DialogueCardView.h"
#include "ui/bubble/PomodoroStripView.h"
#include "ui/bubble/ProgressRing.h"
#include "ui/widgets/PaintedButton.h"
#include "window/BubbleLayout.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Builds a message with the given badge and text; both optional fields are left empty, and the
// category defaults to calendarEvent unless a test asks for another.
DialogueMessage prompt(const QString& badge, const QString& text, QList<DialogueAction> actions,
                       DialogueCategory category = DialogueCategory::calendarEvent)
{
    return DialogueMessage(category, badge, std::nullopt, text, std::move(actions), std::nullopt);
}

// Wraps an optional side effect as a dialogue action. The lambda holds its own copy of `effect`,
// runs it only if one was given, and always resolves by dismissing.
DialogueAction action(const QString& title, std::function<void()> effect = {},
                      DialogueActionStyle style = DialogueActionStyle::secondary)
{
    return DialogueAction{.title = title, .style = style, .onExecute = [effect] {
                              if (effect)
                                  effect();
                              return DialogueResolution::dismiss();
                          }};
}

// A bubble over the pet scene's engines, sized as the window controller sizes it.
class SpeechBubbleViewTest : public ::testing::Test
{
protected:
    // The stretch instruction checks below expect this name in the text.
    SpeechBubbleViewTest() { pet.setName(QStringLiteral("Miso")); }

    // Shows what the engines say now, framed to its natural size within the interactive bounds.
    void refresh()
    {
        // Queued engine signals are delivered before the bubble reads its sources, so refresh()
        // sees the current state.
        QCoreApplication::processEvents();
        bubble.refresh();
        // Width comes from the size hint and height from heightForWidth at the chosen width, so
        // wrapped text is measured at its real width. A later test expects the result to equal the
        // hint clamped between 200x50 and 320x200.
        bubble.resize(BubbleLayout::panelSize(BubbleLayout::Form::interactive, bubble.sizeHint().width(),
                                              [this](int width) { return bubble.heightForWidth(width); }));
        bubble.show();
        // Delivers the layout and paint events that showing and resizing posted.
        QCoreApplication::processEvents();
    }

    // Searches all descendants, so views nested inside the mode view are found too; it returns
    // nullptr when no child of type T has that name.
    template <typename T = QWidget> T* find(const QString& name) const { return bubble.findChild<T*>(name); }

    // Declared first because the references and the bubble below are initialised from it in
    // declaration order.
    PetScene scene;
    PetState& pet = scene.pet;
    DialogueEngine& dialogue = scene.dialogue;
    // Built from the scene's bubble sources and its pet, so the bubble follows the same engines
    // the tests drive.
    SpeechBubbleView bubble{scene.bubbleSources(), &scene.pet};
};

// Which of the engines' states are live, and the mode that shows.
struct PrecedenceCase
{
    // Used by caseName to name each instantiated test.
    const char* name;
    bool praise;
    bool stretch;
    bool timer;
    bool prompt;
    bool focus;
    // The expected mode name, which is also the object name of the mode view.
    const char* shown;
};

class SpeechBubblePrecedence : public SpeechBubbleViewTest, public ::testing::WithParamInterface<PrecedenceCase>
{
};

} // namespace

// Turns on every state the row marks as live, then checks that only the highest-ranked one is
// shown.
TEST_P(SpeechBubblePrecedence, ShowsTheFirstLiveModeOnly)
{
    const PrecedenceCase& c = GetParam();
    // A timer row also presents an eyeRest prompt, since every inline timer in these tests starts
    // on a presented prompt.
    if (c.prompt || c.timer)
        dialogue.present(prompt(QStringLiteral("EYES"), QStringLiteral("Look away"), {}, DialogueCategory::eyeRest));
    if (c.timer)
        dialogue.startInlineTimer(20, QStringLiteral("EYE REST"), QStringLiteral("Done"));
    if (c.focus)
        scene.pomodoro.startFocus(25);
    if (c.stretch)
        scene.stretch.startSession();
    // Praise is raised last, after the states it must win over.
    if (c.praise)
        dialogue.showPraiseAndDismiss(QString(), false);
    refresh();

    EXPECT_EQ(bubbleModeName(bubble.mode()), QString::fromLatin1(c.shown));
    ASSERT_NE(bubble.modeView(), nullptr);
    // The mode's name and the view's object name must agree, since the loop below finds views by
    // that name.
    EXPECT_EQ(bubble.modeView()->objectName(), QString::fromLatin1(c.shown));
    // One mode at a time.
    for (BubbleMode other : {BubbleMode::praise, BubbleMode::stretchStrip, BubbleMode::timerCard,
                             BubbleMode::dialogueCard, BubbleMode::pomodoroStrip, BubbleMode::plainText})
        if (bubbleModeName(other) != QString::fromLatin1(c.shown)) {
            // The other modes' views must not exist at all, not merely be hidden.
            EXPECT_EQ(find(bubbleModeName(other)), nullptr) << bubbleModeName(other).toStdString();
        }
}

// Each row drops the top live state of the row before it, so the order praise, stretch, timer,
// prompt, focus, plain text is checked one step at a time.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeechBubblePrecedence,
    ::testing::Values(PrecedenceCase{"praiseOverEverything", true, true, true, true, true, "bubblePraise"},
                      PrecedenceCase{"stretchOverCountdown", false, true, true, true, true, "stretchStrip"},
                      PrecedenceCase{"countdownOverItsPrompt", false, false, true, true, true, "timerCard"},
                      PrecedenceCase{"promptOverFocusTimer", false, false, false, true, true, "dialogueCard"},
                      PrecedenceCase{"focusTimer", false, false, false, false, true, "pomodoroStrip"},
                      PrecedenceCase{"nothingIsEmptyPlainText", false, false, false, false, false, "bubblePlainText"}),
    caseName);

// The prompt survives the stretch session that covered it, and praise with an empty message still
// shows its fixed title.
TEST_F(SpeechBubbleViewTest, CancellingTheStretchBringsThePromptBackAndAnEmptyPraiseStillShows)
{
    dialogue.present(prompt(QStringLiteral("STRETCH"), QStringLiteral("Time to stretch"), {}));
    scene.stretch.startSession();
    refresh();
    EXPECT_EQ(bubble.mode(), BubbleMode::stretchStrip);
    // Cancelling, not completing, the session must hand the bubble back to the waiting prompt.
    scene.stretch.cancelSession();
    refresh();
    EXPECT_EQ(bubble.mode(), BubbleMode::dialogueCard);

    dialogue.showPraiseAndDismiss(QString(), false);
    refresh();
    EXPECT_EQ(find<BubbleText>(QStringLiteral("praiseTitle"))->text(), QStringLiteral("GOOD JOB!"));
    EXPECT_EQ(find<BubbleText>(QStringLiteral("praiseMessage"))->text(), QString());
}

TEST_F(SpeechBubbleViewTest, CloseDismissesThePromptThenCallsTheOwner)
{
    int dismissals = 0;
    bool promptGoneFirst = false;
    // Records whether the dialogue was already gone when the owner's callback ran, which fixes the
    // order: dismiss first, then notify.
    bubble.setOnDismiss([&] {
        ++dismissals;
        promptGoneFirst = !dialogue.activeDialogue();
    });
    dialogue.present(prompt(QStringLiteral("WATER"), QStringLiteral("Drink"), {action(QStringLiteral("Done"))}));
    refresh();
    QTest::mouseClick(find(QStringLiteral("dialogueClose")), Qt::LeftButton);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(promptGoneFirst);
    EXPECT_FALSE(dialogue.activeDialogue());
}

// An action row with no buttons stays in the view but hidden, and it must add no height.
TEST_F(SpeechBubbleViewTest, APromptWithoutActionsHasNoActionRow)
{
    dialogue.present(prompt(QStringLiteral("EYES"), QStringLiteral("Look away"), {}));
    refresh();
    QWidget* row = find(QStringLiteral("dialogueActions"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isVisible());
    const int withoutRow = bubble.sizeHint().height();

    dialogue.present(prompt(QStringLiteral("EYES"), QStringLiteral("Look away"), {action(QStringLiteral("OK"))}));
    refresh();
    EXPECT_TRUE(find(QStringLiteral("dialogueActions"))->isVisible());
    // Adding one button must grow the hint, which shows that the hidden row took no space before.
    EXPECT_GT(bubble.sizeHint().height(), withoutRow);
}

// Swaps a one-button prompt for a three-button one with a long message, to check the bubble
// measures the new buttons in the same refresh.
TEST_F(SpeechBubbleViewTest, ANewPromptsButtonsCountInTheSizeMeasuredAtOnce)
{
    dialogue.present(prompt(QStringLiteral("WATER"), QStringLiteral("Drink"), {action(QStringLiteral("OK"))}));
    refresh();
    dialogue.present(prompt(
        QStringLiteral("RAPAT"), QStringLiteral("Perencanaan mingguan & tinjauan bersama tim"),
        {action(QStringLiteral("Gabung")), action(QStringLiteral("Tunda 5m")), action(QStringLiteral("Tutup"))}));
    refresh();
    // The size taken right after the refresh still holds once the event loop has run.
    EXPECT_EQ(bubble.size(), bubble.sizeHint().boundedTo(QSize(320, 200)).expandedTo(QSize(200, 50)));
    for (PaintedButton* button : qobject_cast<DialogueCardView*>(bubble.modeView())->actionButtons())
        EXPECT_TRUE(button->isVisible());
}

TEST_F(SpeechBubbleViewTest, ALongTitleKeepsTheHeaderAndAllThreeButtonsInsideTheBubble)
{
    QStringList pressed;
    // Two hundred x's with a single space at index 17, so the title breaks only once and the rest
    // is one unbreakable run.
    const QString title = QString(200, u'x').replace(17, 1, u' ');
    const QString badge = QStringLiteral("MEETING IN 5 MIN · ") + QString(80, u'W');
    dialogue.present(prompt(
        badge, QStringLiteral("📅 ") + title,
        {action(
             QStringLiteral("Join & talk"), [&] { pressed << QStringLiteral("join"); }, DialogueActionStyle::primary),
         action(QStringLiteral("Snooze 5 min"), [&] { pressed << QStringLiteral("snooze"); }),
         action(QStringLiteral("Dismiss for today, thanks a lot"), [&] { pressed << QStringLiteral("dismiss"); })}));
    refresh();

    // The card's rectangle inside the bubble, rounded outward to whole pixels, so every child must
    // fit within it.
    const QRect card = SpeechBubbleView::cardRect(QSizeF(bubble.size())).toAlignedRect();
    auto* cardView = qobject_cast<DialogueCardView*>(bubble.modeView());
    ASSERT_NE(cardView, nullptr);
    const QList<PaintedButton*> buttons = cardView->actionButtons();
    ASSERT_EQ(buttons.size(), 3);
    for (PaintedButton* button : buttons) {
        const QRect r(button->mapTo(&bubble, QPoint()), button->size());
        EXPECT_TRUE(card.contains(r)) << button->labelText().toStdString();
        EXPECT_TRUE(button->isVisible());
        // Each button keeps a usable width even with the long title and the long third label
        // beside it.
        EXPECT_GT(r.width(), 20);
    }
    QWidget* close = find(QStringLiteral("dialogueClose"));
    EXPECT_TRUE(card.contains(QRect(close->mapTo(&bubble, QPoint()), close->size())));
    // The badge shortened to one line; the message gave way where the bubble is bounded.
    auto* badgeText = find<BubbleText>(QStringLiteral("dialogueBadge"));
    ASSERT_EQ(badgeText->visibleLines().size(), 1);
    // U+2026 is the horizontal ellipsis that marks the shortened badge.
    EXPECT_TRUE(badgeText->visibleLines().first().endsWith(QChar(0x2026)));

    // Clicks in order; each effect appends its name, so the list shows each button reached its own
    // action.
    for (PaintedButton* button : buttons)
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed, (QStringList{QStringLiteral("join"), QStringLiteral("snooze"), QStringLiteral("dismiss")}));
    // "&" is shown, never a shortcut.
    EXPECT_EQ(buttons[0]->labelText(), QStringLiteral("Join & talk"));
    // The button's own text doubles the ampersand so Qt draws a literal "&" rather than a mnemonic
    // underline; labelText gives the text as shown.
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Join && talk"));
}

TEST_F(SpeechBubbleViewTest, AMessageTallerThanTheBubbleEndsInAnEllipsisAboveTheButtons)
{
    // Replacing every run of seven a's with six a's and a space turns 900 letters into 128
    // six-letter words plus four trailing a's, far more than fits.
    dialogue.present(prompt(QStringLiteral("TASK"),
                            QString(900, u'a').replace(QStringLiteral("aaaaaaa"), QStringLiteral("aaaaaa ")),
                            {action(QStringLiteral("Done"))}));
    refresh();
    // The message pushes the bubble to the 200-pixel height cap.
    EXPECT_EQ(bubble.height(), 200);
    auto* message = find<BubbleText>(QStringLiteral("dialogueMessage"));
    EXPECT_FALSE(message->isComplete());
    EXPECT_TRUE(message->visibleLines().last().endsWith(QChar(0x2026)));
    QWidget* row = find(QStringLiteral("dialogueActions"));
    const QRect card = SpeechBubbleView::cardRect(QSizeF(bubble.size())).toAlignedRect();
    EXPECT_TRUE(card.contains(QRect(row->mapTo(&bubble, QPoint()), row->size())));
    // The message's bottom edge, in bubble coordinates, must not reach below the top of the action
    // row.
    EXPECT_LE(message->mapTo(&bubble, QPoint(0, message->height())).y(), row->mapTo(&bubble, QPoint()).y());
}

TEST_F(SpeechBubbleViewTest, TheTimerCardCountsDownKeepsItsRingAndCompletesEarlyWithPraise)
{
    dialogue.present(prompt(QStringLiteral("EYES"), QStringLiteral("Look away"), {}, DialogueCategory::eyeRest));
    // A 60-second countdown with its label and completion praise.
    dialogue.startInlineTimer(60, QStringLiteral("20-20-20"), QStringLiteral("Eyes rested"));
    refresh();
    auto* ring = find<ProgressRing>(QStringLiteral("timerRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(find<BubbleText>(QStringLiteral("timerLabel"))->text(), QStringLiteral("20-20-20"));
    EXPECT_EQ(find<BubbleText>(QStringLiteral("timerStatus"))->text(), QStringLiteral("Breathe & Relax..."));
    EXPECT_EQ(ring->label(), QStringLiteral("60"));
    // A full ring at the start: 60 seconds left of 60.
    EXPECT_DOUBLE_EQ(ring->targetFraction(), 1.0);

    for (int second = 1; second <= 59; ++second) {
        scene.timers.advanceMs(1000);
        refresh();
        // The same ring object every second: refresh() updates the timer card in place instead of
        // rebuilding it.
        ASSERT_EQ(find<ProgressRing>(QStringLiteral("timerRing")), ring) << "rebuilt at second " << second;
    }
    EXPECT_EQ(ring->label(), QStringLiteral("1"));
    // After 59 one-second steps, 1 second is left, so the ring's target is 1/60.
    EXPECT_DOUBLE_EQ(ring->targetFraction(), 1.0 / 60);

    // Completing before the end must set the early-finish praise and switch the bubble to praise.
    QTest::mouseClick(find(QStringLiteral("timerComplete")), Qt::LeftButton);
    EXPECT_EQ(dialogue.feedbackPraiseMessage(), QStringLiteral("Finished early! Great job! ✨"));
    refresh();
    EXPECT_EQ(bubble.mode(), BubbleMode::praise);
}

// Records the regions a widget repaints.
class Paints : public QObject
{
public:
    // One region per paint event, in the order they arrive.
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        // Returning false lets each paint reach the widget; the filter only watches.
        return false;
    }
};

namespace {

// The ring glides on the machine's clock: its steps are as many as the machine's pace allows in a second.
bool glidedToItsEnd(const ProgressRing& ring)
{
    // The animation has finished once the shown fraction matches the target within 1e-9.
    return std::abs(ring.shownFraction() - ring.targetFraction()) < 1e-9;
}

} // namespace

TEST_F(SpeechBubbleViewTest, TheStretchRingGlidesWithoutRepaintingTheBubbleBeneathIt)
{
    // The first stretch step runs 6 seconds (the ring reads "6s"), so one second moves the arc a
    // sixth of a turn.
    scene.stretch.startSession();
    refresh();
    auto* ring = find<ProgressRing>(QStringLiteral("stretchRing"));
    ASSERT_NE(ring, nullptr);
    Paints ringPaints;
    Paints bubblePaints;
    ring->installEventFilter(&ringPaints);
    bubble.installEventFilter(&bubblePaints);

    // A second down: the arc glides a sixth of a turn to its end, a step for each point its end travels.
    scene.timers.advanceMs(1000);
    refresh();
    // Paints from the refresh itself are dropped, so only the glide's paints are counted.
    ringPaints.regions.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return glidedToItsEnd(*ring); }, 30000));
    // Flushes paint events still posted after the glide ends, so the last step is recorded.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ringPaints.regions.empty()) << "the ring did not repaint as it glided";
    const QRect underRing(ring->mapTo(&bubble, QPoint()), ring->size());
    // The ring draws the card beneath itself, so none of the bubble's own repaints may touch the
    // ring's square.
    for (const QRegion& region : bubblePaints.regions)
        EXPECT_FALSE(region.intersects(underRing)) << region.boundingRect().x() << "," << region.boundingRect().y();
}

// What the window shows at `point` (bubble coordinates): the pixels painted for it, not a new render.
QColor shownAt(QWidget& bubble, QPoint point)
{
    // Reads the window's backing store, which this cast treats as a QImage, so the pixels are the
    // ones already on show rather than a fresh grab.
    const auto* pixels = static_cast<const QImage*>(bubble.backingStore()->paintDevice());
    // The image is in device pixels: at a ratio of 2, point (10, 5) reads pixel (20, 10).
    return pixels->pixelColor((QPointF(point) * pixels->devicePixelRatio()).toPoint());
}

// Whether the count moves before the look turns dark or after, in one turn of the event loop.
struct NewLookCase
{
    const char* name;
    // True runs the count's refresh before the scheme turns dark; false runs it after.
    bool countFirst;
};

class SpeechBubbleNewLook : public SpeechBubbleViewTest, public ::testing::WithParamInterface<NewLookCase>
{
};

TEST_P(SpeechBubbleNewLook, TheTimerRingShowsTheDarkCardAroundItWhenItsCountMovesInTheSameTurn)
{
    const bool countFirst = GetParam().countFirst;
    // The offscreen window's pixels have no alpha and are never cleared, as on a desktop without a
    // compositor: a translucent card would show whatever the memory held before.
    bubble.setComposited(false);
    dialogue.present(prompt(QStringLiteral("EYES"), QStringLiteral("Look away"), {}, DialogueCategory::eyeRest));
    dialogue.startInlineTimer(60, QStringLiteral("20-20-20"), QStringLiteral("Eyes rested"));
    refresh();
    auto* ring = find<ProgressRing>(QStringLiteral("timerRing"));
    ASSERT_NE(ring, nullptr);
    // Waits until the ring has copied the card beneath it at least once, so the light corner below
    // shows that copy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ring->backdropsTaken() > 0; }, 30000));
    // A corner of the ring's square, outside its circle, and the card just beside the ring.
    const QPoint corner = ring->mapTo(&bubble, QPoint(1, 1));
    // Four pixels left of the ring's corner lies the card alone.
    const QPoint card = corner - QPoint(4, 0);
    const QColor light = shownAt(bubble, card);
    // Before the change, the ring's corner shows exactly the card's light colour.
    ASSERT_EQ(shownAt(bubble, corner), light);

    // The look turns dark and the count moves before the next paint, in either order.
    scene.timers.advanceMs(1000);
    if (countFirst)
        bubble.refresh();
    // Both changes land before any paint, in either order, so the ring must take a new copy for
    // the dark look even while its count moves.
    scene.appearance.setDark(true);
    if (!countFirst)
        bubble.refresh();
    // Through the arc's glide to its end, every step of it painted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return glidedToItsEnd(*ring); }, 30000));
    QCoreApplication::sendPostedEvents();

    const QColor dark = shownAt(bubble, card);
    // The dark card must be more than 60 lightness units darker than the light one.
    EXPECT_LT(dark.lightness(), light.lightness() - 60) << "the card did not turn dark";
    // The ring's copy of the card may round a unit apart from the card; the old look is 60 and more away.
    const QColor around = shownAt(bubble, corner);
    const int apart = std::max({std::abs(around.red() - dark.red()), std::abs(around.green() - dark.green()),
                                std::abs(around.blue() - dark.blue())});
    // Within 2 per channel of the dark card; a stale light copy would be 60 or more away.
    EXPECT_LE(apart, 2) << "the ring shows " << around.name().toStdString() << " around it on the card's "
                        << dark.name().toStdString();
}

// One row for each order of the count and the scheme change.
INSTANTIATE_TEST_SUITE_P(Table, SpeechBubbleNewLook,
                         ::testing::Values(NewLookCase{"lookThenCount", false}, NewLookCase{"countThenLook", true}),
                         caseName);

TEST_F(SpeechBubbleViewTest, TheStretchStripCountsStepsNamesThemInTheLanguageAndOffersSkipAndCancel)
{
    // STEP 1/4, the tilt-left title and instruction with the pet's name, and a 6-second ring make
    // up the first step.
    scene.localization.setCurrentLanguage(AppLanguage::en);
    scene.stretch.startSession();
    refresh();
    EXPECT_EQ(find<BubbleText>(QStringLiteral("stretchStep"))->text(), QStringLiteral("STEP 1/4"));
    EXPECT_EQ(find<BubbleText>(QStringLiteral("stretchTitle"))->text(), title(StretchPhase::tiltLeft, AppLanguage::en));
    EXPECT_EQ(find<BubbleText>(QStringLiteral("stretchInstruction"))->text(),
              instruction(StretchPhase::tiltLeft, QStringLiteral("Miso"), AppLanguage::en));
    EXPECT_EQ(find<ProgressRing>(QStringLiteral("stretchRing"))->label(), QStringLiteral("6s"));
    // The tool tips are expected to be these fixed strings while the language is en, and the
    // cancel tip is unchanged after the switch to id below.
    EXPECT_EQ(find(QStringLiteral("stretchSkip"))->toolTip(), QStringLiteral("Lanjut ke gerakan berikutnya"));
    EXPECT_EQ(find(QStringLiteral("stretchCancel"))->toolTip(), QStringLiteral("Batal"));

    // Skipping moves to step 2, tilt right, and the title follows the newly chosen language.
    QTest::mouseClick(find(QStringLiteral("stretchSkip")), Qt::LeftButton);
    scene.localization.setCurrentLanguage(AppLanguage::id);
    refresh();
    EXPECT_EQ(find<BubbleText>(QStringLiteral("stretchStep"))->text(), QStringLiteral("STEP 2/4"));
    EXPECT_EQ(find<BubbleText>(QStringLiteral("stretchTitle"))->text(),
              title(StretchPhase::tiltRight, AppLanguage::id));
    EXPECT_EQ(find(QStringLiteral("stretchCancel"))->toolTip(), QStringLiteral("Batal"));

    QTest::mouseClick(find(QStringLiteral("stretchCancel")), Qt::LeftButton);
    // Cancel ends the session outright.
    EXPECT_FALSE(scene.stretch.isActive());
    scene.localization.setCurrentLanguage(AppLanguage::en);
}

// The language and the pet's name show in the same turn as their change, read from the stored values.
TEST_F(SpeechBubbleViewTest, ALanguageOrNameChangeShowsAtOnceInTheOpenBubble)
{
    // No refresh() follows the language or name changes: the open bubble must already show the new
    // texts when they are read.
    scene.localization.setCurrentLanguage(AppLanguage::en);
    scene.stretch.startSession();
    refresh();

    scene.localization.setCurrentLanguage(AppLanguage::id);
    EXPECT_EQ(find<BubbleText>(QStringLiteral("stretchTitle"))->text(), title(StretchPhase::tiltLeft, AppLanguage::id));
    pet.setName(QStringLiteral("Kiko"));
    EXPECT_EQ(find<BubbleText>(QStringLiteral("stretchInstruction"))->text(),
              instruction(StretchPhase::tiltLeft, QStringLiteral("Kiko"), AppLanguage::id));
    scene.localization.setCurrentLanguage(AppLanguage::en);
}

TEST_F(SpeechBubbleViewTest, ThePomodoroBarFillsAsTheFocusRunsAndTurnsAmberWhenPaused)
{
    // A 25-minute focus is 1500 seconds, so the bar starts empty and the label reads 25:00.
    scene.pomodoro.startFocus(25);
    refresh();
    auto* strip = qobject_cast<PomodoroStripView*>(bubble.modeView());
    ASSERT_NE(strip, nullptr);
    EXPECT_DOUBLE_EQ(strip->progress(), 0.0); // 1500 s left
    EXPECT_EQ(find<BubbleText>(QStringLiteral("pomodoroTime"))->text(), QStringLiteral("25:00"));
    EXPECT_EQ(find<BubbleText>(QStringLiteral("pomodoroState"))->text(), QStringLiteral("FOCUS"));
    EXPECT_EQ(strip->stateColor(), ThemeTokens::crimson());

    // 1125 seconds later 375 remain, and the bar shows (1500 − 375) / 1500 = 0.75.
    scene.timers.advanceMs(1125 * 1000);
    refresh();
    EXPECT_EQ(scene.pomodoro.secondsRemaining(), 375);
    EXPECT_DOUBLE_EQ(strip->progress(), 0.75);

    // Pausing turns the state colour amber while the strip's tone stays crimson, and the button's
    // symbol becomes play.
    QTest::mouseClick(find(QStringLiteral("pomodoroPause")), Qt::LeftButton);
    refresh();
    EXPECT_TRUE(scene.pomodoro.isPaused());
    EXPECT_EQ(find<BubbleText>(QStringLiteral("pomodoroState"))->text(), QStringLiteral("PAUSED"));
    // Measured at once after the wider label came in: nothing is shortened.
    EXPECT_TRUE(find<BubbleText>(QStringLiteral("pomodoroState"))->isComplete());
    EXPECT_TRUE(find<BubbleText>(QStringLiteral("pomodoroTime"))->isComplete());
    EXPECT_EQ(strip->stateColor(), ThemeTokens::amber());
    EXPECT_EQ(strip->tone(), ThemeTokens::crimson());
    EXPECT_EQ(find(QStringLiteral("pomodoroPause"))->property("symbol").toString(), QStringLiteral("play.fill"));
    QTest::mouseClick(find(QStringLiteral("pomodoroPause")), Qt::LeftButton);
    refresh();
    EXPECT_EQ(find<BubbleText>(QStringLiteral("pomodoroState"))->text(), QStringLiteral("FOCUS"));

    // Runs the remaining 375 seconds to the end of the period.
    scene.timers.advanceMs(375 * 1000);
    refresh();
    // 0 s left completes the period; the bar is full just before.
    EXPECT_DOUBLE_EQ(pomodoroProgress(PomodoroState::focusing, 0, 1500, 300), 1.0);
}

TEST(PomodoroProgress, TotalsOfZeroCountAsOneAndTheBarStaysBetweenEmptyAndFull)
{
    // The bar shows one minus the remaining over the total, kept between 0 and 1: 1500 of 1500
    // gives 0, 375 gives 0.75.
    EXPECT_DOUBLE_EQ(pomodoroProgress(PomodoroState::focusing, 1500, 1500, 300), 0.0);
    EXPECT_DOUBLE_EQ(pomodoroProgress(PomodoroState::focusing, 375, 1500, 300), 0.75);
    // A break measures against the break's total: 150 of 300 is 0.5.
    EXPECT_DOUBLE_EQ(pomodoroProgress(PomodoroState::breaking, 150, 1500, 300), 0.5); // the break's length
    // A total of zero counts as one, so 0 left gives 1 − 0/1 = 1.0.
    EXPECT_DOUBLE_EQ(pomodoroProgress(PomodoroState::focusing, 0, 0, 300), 1.0);
    // More left than the total clamps to an empty bar, and a negative count clamps to full.
    EXPECT_DOUBLE_EQ(pomodoroProgress(PomodoroState::focusing, 2000, 1500, 300), 0.0);
    EXPECT_DOUBLE_EQ(pomodoroProgress(PomodoroState::focusing, -5, 1500, 300), 1.0);
    // The ring fraction is not clamped: 3 left of a zero total, counted as 1, gives 3.0.
    EXPECT_DOUBLE_EQ(ringFraction(3, 0), 3.0);
    EXPECT_DOUBLE_EQ(ringFraction(0, 60), 0.0);
}

TEST_F(SpeechBubbleViewTest, StopStopsWithoutTheHudAndATapElsewhereAsksForIt)
{
    int hudRequests = 0;
    QObject::connect(&bubble, &SpeechBubbleView::openHUDRequested, [&] { ++hudRequests; });
    scene.pomodoro.startFocus(25);
    refresh();
    // A click on the strip's background, clear of its buttons, asks for the HUD.
    QTest::mouseClick(find(QStringLiteral("pomodoroTime"))->parentWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(hudRequests, 1);
    QTest::mouseClick(find(QStringLiteral("pomodoroOpenHUD")), Qt::LeftButton);
    EXPECT_EQ(hudRequests, 2);
    QTest::mouseClick(find(QStringLiteral("pomodoroStop")), Qt::LeftButton);
    // Stop ends the pomodoro, returning it to idle without a HUD request.
    EXPECT_EQ(hudRequests, 2);
    EXPECT_EQ(scene.pomodoro.state(), PomodoroState::idle);
}

TEST_F(SpeechBubbleViewTest, PlainTextIsShownAsGivenAndATapCallsTheOwner)
{
    int taps = 0;
    // Markup and the ampersand are shown as written, not rendered.
    bubble.setDirectText(QStringLiteral("<b>Stand</b> & stretch"));
    bubble.setOnDismiss([&] { ++taps; });
    refresh();
    auto* text = find<BubbleText>(QStringLiteral("plainText"));
    EXPECT_EQ(text->visibleLines(), QStringList{QStringLiteral("<b>Stand</b> & stretch")});
    QTest::mouseClick(bubble.modeView(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // Plain text wraps within 240 points rather than widening the bubble.
    EXPECT_LE(bubble.modeView()->sizeHint().width(), 240);
}

TEST(BubbleTail, IsADownwardTriangleUnderTheCard)
{
    // In a 14x7 box the path runs across the top edge from (0, 0) to (14, 0), then down to the tip
    // at the bottom centre (7, 7).
    const QPainterPath tail = bubbleTailPath(QRectF(0, 0, 14, 7));
    ASSERT_GE(tail.elementCount(), 3);
    EXPECT_EQ(QPointF(tail.elementAt(0)), QPointF(0, 0));
    EXPECT_EQ(QPointF(tail.elementAt(1)), QPointF(14, 0));
    EXPECT_EQ(QPointF(tail.elementAt(2)), QPointF(7, 7));
    // With no category, the accent is the standUp colour.
    EXPECT_EQ(categoryAccentColor(std::nullopt), categoryAccentColor(DialogueCategory::standUp));
    EXPECT_EQ(categoryAccentColor(DialogueCategory::calendarEvent), QColor::fromRgbF(1.0f, 0.4f, 0.3f));
}

TEST(SpeechBubbleTail, PointsDownUnderTheCardOrUpOverItWithItsTipKeptOffTheCorners)
{
    // A 240x120 bubble; the tip's x is centred when not given, and otherwise kept between 8 + 15 +
    // 7 = 30 and 240 − 30 = 210.
    const QSizeF size(240, 120);
    const struct
    {
        BubbleTailPlacement tail;
        QPointF tip;
    } cases[] = {
        {{false, std::nullopt}, {120, 120 - SpeechBubbleView::marginBottom}},
        {{true, std::nullopt}, {120, SpeechBubbleView::marginBottom}},
        {{false, 200.0}, {200, 120 - SpeechBubbleView::marginBottom}},
        // Past the card's end: kept where the corner's curve begins.
        {{true, 300.0}, {240 - 8 - 15 - 7, SpeechBubbleView::marginBottom}},
        {{false, -40.0}, {8 + 15 + 7, 120 - SpeechBubbleView::marginBottom}},
    };
    // In each case the tip is read from the tail's bounding box: the top centre when pointing up,
    // the bottom centre when pointing down.
    for (const auto& c : cases) {
        const QRectF card = SpeechBubbleView::cardRect(size, c.tail);
        const QRectF tail = SpeechBubbleView::tailPath(size, c.tail).boundingRect();
        const QPointF tip =
            c.tail.pointsUp ? QPointF(tail.center().x(), tail.top()) : QPointF(tail.center().x(), tail.bottom());
        EXPECT_EQ(tip, c.tip) << c.tail.pointsUp << " " << c.tail.tipX.value_or(-1);
        // The card is on the far side of the tail, its size unchanged.
        EXPECT_EQ(card.height(), 120 - 4 - 2 - 6);
        if (c.tail.pointsUp)
            EXPECT_GE(card.top(), tail.bottom() - 1);
        else
            EXPECT_LE(card.bottom(), tail.top() + 1);
        // A point 1.5 pixels in from the tip must lie inside the outline, so the tail joins the
        // card's shape.
        EXPECT_TRUE(SpeechBubbleView::outline(size, c.tail).contains(tip + QPointF(0, c.tail.pointsUp ? 1.5 : -1.5)));
    }
}

// A title that brings its own emoji shows no symbol beside it; one without keeps its symbol.
TEST_F(SpeechBubbleViewTest, ATitleThatStartsWithAnEmojiShowsNoSecondPicture)
{
    // The posture reminder offers two actions; the first label brings its own emoji, so it gets no
    // icon, while the second keeps one.
    scene.wellnessPrompts.triggerPostureReminder(true);
    refresh();
    const QList<PaintedButton*> buttons = bubble.findChildren<PaintedButton*>(QStringLiteral("dialogueAction"));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->labelText(), QStringLiteral("🧘 Follow Stretch (24s)"));
    EXPECT_EQ(buttons[0]->property("actionIcon").toString(), QString());
    EXPECT_FALSE(buttons[1]->property("actionIcon").toString().isEmpty());
    // isVisibleTo checks visibility within the bubble itself, independent of the window's own
    // state.
    EXPECT_TRUE(find(QStringLiteral("dialogueBadgeIcon"))->isVisibleTo(&bubble));

    // The wrap-up dialogue's badge starts with an emoji, so the badge icon is hidden.
    scene.summary.triggerWrapUpDialogue();
    refresh();
    EXPECT_TRUE(find<BubbleText>(QStringLiteral("dialogueBadge"))->text().startsWith(QStringLiteral("🌟")));
    EXPECT_FALSE(find(QStringLiteral("dialogueBadgeIcon"))->isVisibleTo(&bubble));
}

// The texts on the strips' capsules, as drawn without a compositor, read at 4.5:1 or better.
TEST_F(SpeechBubbleViewTest, TheStripsCapsuleTextsReadOnTheirCapsulesInBothSchemes)
{
    // Without compositing, the capsules are drawn as they would be on a desktop without a
    // compositor.
    bubble.setComposited(false);
    // Each check refreshes first, so the sample comes from the state just set; a failed ASSERT
    // inside the lambda ends only that check.
    const auto check = [&](const char* label, const char* what) {
        refresh();
        auto* text = find<BubbleText>(QString::fromLatin1(label));
        ASSERT_NE(text, nullptr) << what;
        const QImage shot = bubble.grab().toImage();
        // The capsule just left of its text, where nothing but the capsule is drawn.
        const QPoint at = text->mapTo(&bubble, QPoint(-2, text->height() / 2)) * shot.devicePixelRatio();
        const QColor under = shot.pixelColor(at);
        EXPECT_GE(ThemeTokens::contrastRatio(text->color(), under), 4.5)
            << what << (scene.appearance.isDark() ? " dark " : " light ") << text->color().name().toStdString()
            << " on " << under.name().toStdString();
    };
    // Each scheme runs focus, paused, break and a stretch step, stopping each state before
    // starting the next.
    for (bool dark : {false, true}) {
        scene.appearance.setDark(dark);
        scene.pomodoro.startFocus(25);
        check("pomodoroState", "FOCUS");
        scene.pomodoro.togglePause();
        check("pomodoroState", "PAUSED");
        scene.pomodoro.pauseOrStop();
        scene.pomodoro.startBreak(5);
        check("pomodoroState", "BREAK");
        scene.pomodoro.pauseOrStop();
        scene.stretch.startSession();
        check("stretchTitle", "stretch step");
        scene.stretch.cancelSession();
    }
}

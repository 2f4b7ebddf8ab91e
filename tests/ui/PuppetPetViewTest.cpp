/*
 * Renders the puppet view over rig images written into asset folders and checks its placement,
 * mirroring, species fallback, prop fades and frame timing. The fixture writes four cat parts and
 * a lone dragon head, loads them into the scene's puppet registry and faces the figure right.
 * Tests either paint the view into an image at device pixel ratio 2 and probe colours, or read the
 * layers frameAt returns for a fixed time.
 */
#include "ui/puppet/PuppetPetView.h"

#include "support/CaptureStdout.h"
#include "support/PetScene.h"
#include "support/RigFolders.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// Distinct colours, so a probed pixel tells which part covers it.
const QColor kHead(220, 30, 30);
const QColor kArmLeft(30, 30, 220);
const QColor kTail(30, 200, 30);

class PuppetPetViewTest : public ::testing::Test
{
protected:
    PuppetPetViewTest()
    {
        // Parts must be on disk before loadAllPuppets reads the folders.
        rigs.writePart("assets", "cat", "head", {200, 200}, kHead);        // 22 x 22 points
        rigs.writePart("assets", "cat", "torso", {300, 300}, Qt::yellow);  // 33 x 33
        rigs.writePart("assets", "cat", "arm_left", {100, 200}, kArmLeft); // 11 x 22
        rigs.writePart("assets", "cat", "tail", {100, 100}, kTail);        // 11 x 11
        rigs.writePart("assets", "dragon_forest", "head", {400, 400}, kHead);
        CaptureStdout quiet;
        scene.puppets.loadAllPuppets();
        movement.setIsFlippedHorizontally(true); // facing right
    }

    // The view drawn at device pixel ratio 2 over white.
    static QImage render(PuppetPetView& view)
    {
        // Twice the view's size at ratio 2: each view point covers 2 x 2 pixels, so tests probe
        // pixel (2x, 2y) for point (x, y), and any uncovered point reads white.
        QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        view.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    static const PlacedLayer* find(const PuppetFrame& frame, PuppetPart part)
    {
        for (const PlacedLayer& layer : frame) {
            if (!layer.isProp && layer.part == part)
                return &layer;
        }
        return nullptr;
    }

    // Same scene engines as the fixture's sources, but with the given registry in place of the
    // scene's own.
    PuppetSources sourcesWith(PuppetRegistry& registry)
    {
        return {registry,       scene.ticker, scene.clock,   scene.appearance, scene.movement,
                scene.pomodoro, scene.music,  scene.stretch, scene.activity};
    }

    // Declaration order matters: rigs is built before scene, whose initialiser reads
    // rigs.root("assets"), and sources comes after scene.
    RigFolders rigs;
    PetScene scene{QStringList{rigs.root("assets")}};
    PuppetSources sources = scene.puppetSources();
    FakeClock& clock = scene.clock;
    MovementEngine& movement = scene.movement;
};

TEST_F(PuppetPetViewTest, DrawsTheFigureCentredAndMirrorsItWhenFacingLeft)
{
    PetState state;
    PuppetPetView view(state, sources);
    view.resize(90, 90);

    const QImage right = render(view);
    // The left arm's middle is 18 points left of the centre and 7 below it: (27, 52) in the view.
    EXPECT_EQ(right.pixelColor(2 * 27, 2 * 52), kArmLeft);
    // 63 = 45 + 18 mirrors the arm's spot about the centre line; facing right it must stay white.
    EXPECT_EQ(right.pixelColor(2 * 63, 2 * 52), QColor(Qt::white));
    // (45, 29) lies on the mirror axis, 16 points above the centre, so the head shows there
    // whichever way the figure faces.
    EXPECT_EQ(right.pixelColor(2 * 45, 2 * 29), kHead);

    movement.setIsFlippedHorizontally(false);
    const QImage left = render(view);
    EXPECT_EQ(left.pixelColor(2 * 63, 2 * 52), kArmLeft);
    EXPECT_EQ(left.pixelColor(2 * 27, 2 * 52), QColor(Qt::white));
    EXPECT_EQ(left.pixelColor(2 * 45, 2 * 29), kHead);
}

TEST_F(PuppetPetViewTest, ASpeciesWithoutItsRigUsesTheCatsImagesWithItsOwnPlacement)
{
    PetState state(PetStateParams{PetSpecies::puppetCapybara});
    PuppetPetView view(state, sources);
    const PuppetFrame frame = view.frameAt(referenceSeconds(clock.now()));
    const PlacedLayer* tail = find(frame, PuppetPart::tail);
    ASSERT_NE(tail, nullptr);
    // 11 points is the cat's 100-pixel tail image, so the capybara borrows the cat's images.
    EXPECT_NEAR(tail->size.width(), 11, 1e-9);
    // The capybara's tail offset, not the cat's; a tail at rest sways, so compare the pivot.
    EXPECT_NEAR(tail->transform.map(QPointF(5.5, 5.5)).x(), 5.5 - 26, 1e-9);
    // The pivot (5.5, 5.5) lands at (-20.5, 15.5): a shift of -26 and +10 that is the capybara's
    // own placement.
    EXPECT_NEAR(tail->transform.map(QPointF(5.5, 5.5)).y(), 5.5 + 10, 1e-9);
}

TEST_F(PuppetPetViewTest, FollowsASpeciesChange)
{
    PetState state;
    PuppetPetView view(state, sources);
    const double t = referenceSeconds(clock.now());
    EXPECT_NEAR(find(view.frameAt(t), PuppetPart::head)->size.width(), 22, 1e-9);
    state.setSpecies(PetSpecies::puppetDragon);
    const PuppetFrame dragon = view.frameAt(t);
    // The dragon's head image is 400 pixels against the cat's 200, hence 44 points instead of 22;
    // with no torso in its rig the dragon draws none rather than the cat's.
    EXPECT_NEAR(find(dragon, PuppetPart::head)->size.width(), 44, 1e-9);
    EXPECT_EQ(find(dragon, PuppetPart::torso), nullptr);
}

TEST_F(PuppetPetViewTest, WithoutAnyRigOnlyThePropsAreDrawn)
{
    // A registry with no search folders holds no rig at all.
    PuppetRegistry empty(QStringList{}, LocalizationManager::shared());
    PetState state;
    PuppetPetView view(state, sourcesWith(empty));
    view.resize(90, 90);
    movement.setCurrentAction(PetAction::work);
    const PuppetFrame frame = view.frameAt(referenceSeconds(clock.now()));
    ASSERT_EQ(frame.count, 1);
    EXPECT_TRUE(frame.layers[0].isProp);
    EXPECT_EQ(frame.layers[0].prop, PuppetProp::laptop);
    // And it paints: the laptop's dark screen sits just above the box's centre line.
    const QImage image = render(view);
    EXPECT_LT(image.pixelColor(2 * 47, 2 * 55).lightnessF(), 0.3);
    movement.setCurrentAction(PetAction::idle);
}

TEST_F(PuppetPetViewTest, PropsFadeInOverTheFramesAfterTheFirst)
{
    PetState state;
    PuppetPetView view(state, sources);
    double t = referenceSeconds(clock.now());
    EXPECT_EQ(view.frameAt(t).count, 4);
    movement.setIsToastingHydration(true);
    // The fade is timed from the frame at t, drawn before toasting began: half of kDuration later
    // the new prop layer is at 0.5, and a full duration after that at 1.
    const PuppetFrame half = view.frameAt(t += PuppetPropTransitions::kDuration / 2);
    ASSERT_EQ(half.count, 5);
    EXPECT_NEAR(half.layers[4].opacity, 0.5, 1e-6);
    EXPECT_EQ(view.frameAt(t += PuppetPropTransitions::kDuration).layers[4].opacity, 1);
    movement.setIsToastingHydration(false);
}

TEST_F(PuppetPetViewTest, AShownViewHoldsTheDisplayTickerAtMostSixtyTimesASecond)
{
    PetState state;
    DisplayTicker& ticker = scene.ticker;
    // An interval of at least 17 ms allows at most 1000 / 17, about 58 frames a second.
    EXPECT_GE(ticker.intervalMs(), 17);
    {
        PuppetPetView view(state, sources);
        // The ticker runs while at least one ticker-clocked view is shown: hiding the first while
        // the second is shown keeps it running, and destroying both at the end of the block stops
        // it.
        EXPECT_FALSE(ticker.isRunning());
        view.show();
        EXPECT_TRUE(ticker.isRunning());
        PuppetPetView second(state, sources);
        second.show();
        view.hide();
        EXPECT_TRUE(ticker.isRunning());
    }
    EXPECT_FALSE(ticker.isRunning());
}

// The pet view paints its puppet on the motion engine's step: shown or not, that puppet never runs the
// display ticker.
TEST_F(PuppetPetViewTest, AViewDrawnByItsOwnerNeverHoldsTheDisplayTicker)
{
    PetState state;
    // FrameClock::owner leaves frame timing to the widget's owner, so showing it leaves the ticker
    // stopped.
    PuppetPetView owned(state, sources, nullptr, PuppetPetView::FrameClock::owner);
    EXPECT_EQ(owned.frameClock(), PuppetPetView::FrameClock::owner);
    owned.show();
    EXPECT_FALSE(scene.ticker.isRunning());

    // It still draws a frame when asked, as its paint event would.
    QImage image(QSize(90, 90) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    owned.resize(90, 90);
    QPainter painter(&image);
    owned.paintFrame(painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(2 * 45, 2 * 29), kHead);
}

} // namespace

TEST_F(PuppetPetViewTest, TheHeadFollowsTheStretchCoachsPoseAndComesBackAfterACancel)
{
    PetState state;
    PuppetPetView view(state, sources);
    const double t = referenceSeconds(clock.now());
    // t is fixed, so only the stretch coach's phase can change the head's transform between calls.
    const auto headAt = [&] { return find(view.frameAt(t), PuppetPart::head)->transform; };
    const QTransform idle = headAt();

    scene.stretch.startSession();
    const QTransform tiltLeft = headAt();
    scene.stretch.advanceNextPhase();
    const QTransform tiltRight = headAt();
    EXPECT_NE(tiltLeft, idle);
    EXPECT_NE(tiltRight, tiltLeft);

    scene.stretch.cancelSession();
    EXPECT_EQ(headAt(), idle);
}

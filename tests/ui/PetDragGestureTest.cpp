#include "ui/pet/PetDragGesture.h"

#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(PetDragGesture, BecomesADragOnlyThreePointsFromThePress)
{
    PetDragGesture g;
    g.press({100, 100}, 0);
    EXPECT_FALSE(g.move({102, 101}, 10));
    EXPECT_FALSE(g.isDragging());
    const std::optional<QPointF> t = g.move({102, 103}, 20); // 3.6 points away
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, QPointF(2, 3));
    // Once a drag, coming back near the press point is still a drag.
    EXPECT_EQ(g.move({100, 101}, 30), QPointF(0, 1));
}

TEST(PetDragGesture, APressReleasedWithinThreePointsIsAClick)
{
    PetDragGesture g;
    g.press({100, 100}, 0);
    g.move({101, 102}, 10);
    const PetDragGesture::Release r = g.release({101, 102}, 20);
    EXPECT_FALSE(r.wasDrag);
    EXPECT_FALSE(g.isPressed());
    // Moves without a press are no drag.
    EXPECT_FALSE(g.move({300, 300}, 30));
}

TEST(PetDragGesture, ReleaseAtRestPredictsNoFurtherTravel)
{
    PetDragGesture g;
    g.press({100, 100}, 0);
    g.move({150, 80}, 50);
    g.move({200, 60}, 100);
    const PetDragGesture::Release r = g.release({200, 60}, 400);
    EXPECT_TRUE(r.wasDrag);
    EXPECT_EQ(r.translation, QPointF(100, -40));
    EXPECT_EQ(r.predictedEndTranslation, r.translation);
    EXPECT_EQ(tossVelocity(r.translation, r.predictedEndTranslation), QPointF(0, 0));
}

TEST(PetDragGesture, FlingProjectsTheSpeedOfTheLastMoments)
{
    PetDragGesture g;
    g.press({0, 0}, 0);
    g.move({0, 0}, 500); // a long pause before the flick does not count
    g.move({20, 10}, 520);
    g.move({40, 20}, 540);
    const PetDragGesture::Release r = g.release({60, 30}, 560);
    // 60 x 30 points in 60 ms: 1000 x 500 points a second, coasting half a second.
    EXPECT_EQ(r.translation, QPointF(60, 30));
    EXPECT_EQ(r.predictedEndTranslation, QPointF(560, 280));
}

struct TossCase
{
    const char* name;
    QPointF t;
    QPointF p;
    QPointF velocity;
};

class Toss : public ::testing::TestWithParam<TossCase>
{
};

TEST_P(Toss, IsFivePercentOfTheRestClampedAndYUp)
{
    const TossCase& c = GetParam();
    const QPointF v = tossVelocity(c.t, c.p);
    EXPECT_DOUBLE_EQ(v.x(), c.velocity.x());
    EXPECT_DOUBLE_EQ(v.y(), c.velocity.y());
}

INSTANTIATE_TEST_SUITE_P(PetDragGesture, Toss,
                         ::testing::Values(TossCase{"gentleUpAndLeft", {10, 10}, {-30, -50}, {-2, 3}},
                                           TossCase{"fastRightAndDownOnScreen", {0, 0}, {900, 900}, {8, -10}},
                                           TossCase{"fastLeftAndUpOnScreen", {5, 5}, {-995, -995}, {-8, 10}},
                                           TossCase{"justUnderTheLimits", {0, 0}, {159, -199}, {7.95, 9.95}}),
                         caseName);

// The button found up while pressed, its release lost (let go over another monitor, a grab taken away): what
// the press became, then what one more move and the late release do.
struct LostReleaseCase
{
    const char* name;
    // Moves after the press at (100, 100), 20 ms apart.
    std::vector<QPointF> moves;
    // Where the button was found up: at a move there, or between events (nothing).
    std::optional<QPointF> foundUpAt;
    // The drop's translation; nothing when no drag ended.
    std::optional<QPointF> dropped;
    // Whether the release that may yet come is a click.
    bool laterReleaseIsAClick;
};

class LostRelease : public ::testing::TestWithParam<LostReleaseCase>
{
};

TEST_P(LostRelease, EndsADragAsADropAndNeverStartsOne)
{
    const LostReleaseCase& c = GetParam();
    PetDragGesture g;
    g.press({100, 100}, 0);
    qint64 time = 0;
    for (QPointF p : c.moves)
        g.move(p, time += 20);

    const std::optional<PetDragGesture::Release> r = g.buttonFoundUp(c.foundUpAt);
    ASSERT_EQ(r.has_value(), c.dropped.has_value());
    if (r) {
        EXPECT_TRUE(r->wasDrag);
        EXPECT_EQ(r->translation, *c.dropped);
        // A drop: however fast the pointer went before, nothing tosses the pet.
        EXPECT_EQ(r->predictedEndTranslation, r->translation);
    }
    // No move drags the pet any more, even far away.
    EXPECT_FALSE(g.move({300, 300}, time += 20));
    EXPECT_FALSE(g.isDragging());
    EXPECT_EQ(g.isPressed() && !g.release({300, 300}, time += 20).wasDrag, c.laterReleaseIsAClick);
}

INSTANTIATE_TEST_SUITE_P(
    PetDragGesture, LostRelease,
    ::testing::Values(
        LostReleaseCase{
            "aDragFoundUpAtAMoveDropsThere", {{150, 80}, {250, 40}}, QPointF(260, 40), QPointF(160, -60), false},
        LostReleaseCase{"aDragFoundUpBetweenEventsDropsWhereLastSeen",
                        {{150, 80}, {250, 40}},
                        std::nullopt,
                        QPointF(150, -60),
                        false},
        LostReleaseCase{"aPressThatIsNoDragYetWaitsForItsRelease", {{101, 101}}, std::nullopt, std::nullopt, true},
        LostReleaseCase{"aPressFoundUpAtAMoveIsNoDrag", {}, QPointF(140, 140), std::nullopt, true}),
    caseName);

/*
 * Tests the pet view model's head-stroke counting and the signals its setters emit. Each sample
 * advances a fake clock and feeds a pointer x to countHeadSample, which counts a stroke when x has
 * moved more than 3.5 points from the last hovered x. Every fourth stroke resets the count to
 * zero, and it returns true only when more than 2.5 s have passed since the last reaction, so
 * strokes inside the cooldown are spent. The model keeps its state from sample to sample within a
 * case, so sample order matters.
 */
#include "ui/pet/PetUIViewModel.h"

#include "support/FakeClock.h"
#include "support/NamedCases.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vector>

struct Sample
{
    double advance; // seconds on the clock before the sample
    double x;
    // The expected return of countHeadSample; countAfter is the stroke count right after the
    // sample, which drops to zero after each fourth stroke whether or not it reacted.
    bool reacts;
    qint64 countAfter;
};

struct StrokeCase
{
    const char* name;
    std::vector<Sample> samples;
};

class HeadStrokes : public ::testing::TestWithParam<StrokeCase>
{
};

TEST_P(HeadStrokes, CountStrokesAndReactOnEveryFourthOutsideTheCooldown)
{
    FakeClock clock;
    PetUIViewModel model;
    int i = 0;
    for (const Sample& s : GetParam().samples) {
        clock.advance(s.advance);
        EXPECT_EQ(model.countHeadSample(s.x, clock.now()), s.reacts) << "sample " << i;
        EXPECT_EQ(model.petStrokeCount(), s.countAfter) << "sample " << i;
        // The hovered x is stored on every sample, even one too small to count, so the next
        // comparison starts from it.
        EXPECT_EQ(model.lastHoverX(), s.x) << "sample " << i;
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PetUIViewModel, HeadStrokes,
    ::testing::Values(
        // The first sample compares against x = 0; the first fourth stroke always reacts.
        StrokeCase{"firstFourStrokesReact",
                   {{0, 10, false, 1}, {0, 20, false, 2}, {0, 10, false, 3}, {0, 20, true, 0}}},
        StrokeCase{"restingPointerCountsNothing", {{0, 3, false, 0}, {0, 3, false, 0}, {0, 3, false, 0}}},
        StrokeCase{"exactlyThreshold", {{0, 3.5, false, 0}, {0, 7.0, false, 0}, {0, 10.6, false, 1}}},
        StrokeCase{"eitherDirection",
                   {{0, 50, false, 1}, {0, 40, false, 2}, {0, 30, false, 3}, {0, 33, false, 3}, {0, 40, true, 0}}},
        // Four strokes 2.0 s after a reaction are spent; after 2.5 s more the next four react.
        StrokeCase{"cooldownSpendsStrokes",
                   {{0, 10, false, 1},
                    {0, 20, false, 2},
                    {0, 10, false, 3},
                    {0, 20, true, 0},
                    {0.5, 10, false, 1},
                    {0.5, 20, false, 2},
                    {0.5, 10, false, 3},
                    {0.5, 20, false, 0},
                    {0.5, 10, false, 1},
                    {0, 20, false, 2},
                    {0, 10, false, 3},
                    {0, 20, false, 0},
                    {0.1, 10, false, 1},
                    {0, 20, false, 2},
                    {0, 10, false, 3},
                    {0, 20, true, 0}}},
        // Exactly 2.5 s after the last reaction is still too soon.
        StrokeCase{"cooldownIsStrict",
                   {{0, 10, false, 1},
                    {0, 20, false, 2},
                    {0, 10, false, 3},
                    {0, 20, true, 0},
                    {0, 10, false, 1},
                    {0, 20, false, 2},
                    {0, 10, false, 3},
                    {2.5, 20, false, 0},
                    {0, 10, false, 1},
                    {0, 20, false, 2},
                    {0, 10, false, 3},
                    {0.001, 20, true, 0}}}),
    caseName);

// The boundary is strict: y 49.9 is in the head and y 50 is not, while x stays at 60 throughout.
TEST(PetUIViewModel, HeadRegionIsTheTopFiftyPoints)
{
    EXPECT_TRUE(PetUIViewModel::isInHeadRegion({60, 0}));
    EXPECT_TRUE(PetUIViewModel::isInHeadRegion({60, 49.9}));
    EXPECT_FALSE(PetUIViewModel::isInHeadRegion({60, 50}));
    EXPECT_FALSE(PetUIViewModel::isInHeadRegion({60, 100}));
}

TEST(PetUIViewModel, ReactionStampsTheTimeAndEveryAssignmentPublishes)
{
    FakeClock clock;
    PetUIViewModel model;
    QSignalSpy changed(&model, &PetUIViewModel::changed);
    QSignalSpy hud(&model, &PetUIViewModel::isShowingHUDChanged);
    model.setIsShowingHUD(false);
    EXPECT_EQ(hud.count(), 1);
    for (double x : {10, 20, 10})
        model.countHeadSample(x, clock.now());
    // Advancing here gives the fourth stroke a different time from the first three, so the check
    // below shows the reaction stamps the time passed in with that stroke.
    clock.advance(1);
    ASSERT_TRUE(model.countHeadSample(20, clock.now()));
    EXPECT_EQ(model.lastPetTimestamp(), clock.now());
    // The HUD flag, x and count for each of the four samples, then the reset and the time stamp.
    EXPECT_EQ(changed.count(), 1 + 4 + 4 + 1 + 1);
}

/*
 * Checks PuppetPropTransitions, which remembers when it last advanced and turns each frame's
 * wanted prop set into presences between 0 and 1. The first advance after construction or reset
 * shows the wanted props at once. Later changes cross-fade with easing over kDuration, timed from
 * the previous advance, and an advance to an earlier time leaves the presences unchanged.
 */
#include "graphics/puppet/PuppetPropTransitions.h"

#include <gtest/gtest.h>

namespace {

// A prop set with exactly one prop on.
PuppetPropSet only(PuppetProp prop)
{
    PuppetPropSet set{};
    set[std::size_t(prop)] = true;
    return set;
}

constexpr std::size_t kLaptop = std::size_t(PuppetProp::laptop);
constexpr std::size_t kBrush = std::size_t(PuppetProp::paintBrush);

TEST(PuppetPropTransitions, TheFirstFrameShowsItsPropsAtOnce)
{
    PuppetPropTransitions transitions;
    const PuppetPropPresence first = transitions.advance(100, only(PuppetProp::laptop));
    EXPECT_EQ(first[kLaptop], 1);
    EXPECT_EQ(first[kBrush], 0);
}

TEST(PuppetPropTransitions, SwappedPropsCrossFadeOverTheDuration)
{
    PuppetPropTransitions transitions;
    transitions.advance(100, only(PuppetProp::laptop));
    const double half = PuppetPropTransitions::kDuration / 2;

    // The fade is timed from the previous advance at 100, so when the swap is first seen half a
    // duration later, the two props already meet at 0.5.
    const PuppetPropPresence mid = transitions.advance(100 + half, only(PuppetProp::paintBrush));
    EXPECT_NEAR(mid[kLaptop], 0.5, 1e-9);
    EXPECT_NEAR(mid[kBrush], 0.5, 1e-9);

    const PuppetPropPresence quarter = transitions.advance(100 + half + half / 2, only(PuppetProp::paintBrush));
    // Eased: past the middle it moves slower than linearly.
    EXPECT_GT(quarter[kBrush], 0.75);
    EXPECT_LT(quarter[kBrush], 1);

    // 101 lies past the end of the fade, so both props have settled at 0 and 1.
    const PuppetPropPresence done = transitions.advance(101, only(PuppetProp::paintBrush));
    EXPECT_EQ(done[kLaptop], 0);
    EXPECT_EQ(done[kBrush], 1);
}

TEST(PuppetPropTransitions, ResetShowsTheNextFrameAtOnceAndTimeGoingBackDoesNotMove)
{
    PuppetPropTransitions transitions;
    transitions.advance(100, {});
    // Time going backwards changes nothing, so the laptop stays hidden.
    EXPECT_EQ(transitions.advance(99, only(PuppetProp::laptop))[kLaptop], 0);
    transitions.reset();
    // After reset the next frame is a first frame again and shows its props at once.
    EXPECT_EQ(transitions.advance(99.01, only(PuppetProp::laptop))[kLaptop], 1);
}

} // namespace

#include "graphics/props/PuppetPropArt.h"

#include <gtest/gtest.h>

namespace {

// The pixel under a point of the prop's own coordinates.
QColor at(const PuppetPropImage& prop, QPointF p)
{
    const double dpr = prop.image.devicePixelRatio();
    const QPointF px = (p - prop.rect.topLeft()) * dpr;
    return prop.image.pixelColor(int(px.x()), int(px.y()));
}

TEST(PuppetPropArt, EachPropCoversItsLayoutBoxAtTheRequestedRatio)
{
    for (int i = 0; i < kPuppetPropCount; ++i) {
        SCOPED_TRACE(i);
        const PuppetPropImage prop = renderPuppetProp(PuppetProp(i), 2, false);
        EXPECT_EQ(prop.image.devicePixelRatio(), 2);
        EXPECT_TRUE(prop.rect.contains(QRectF(QPointF(), puppetPropLayoutSize(PuppetProp(i)))
                                           .translated(-puppetPropLayoutSize(PuppetProp(i)).width() / 2,
                                                       -puppetPropLayoutSize(PuppetProp(i)).height() / 2)));
        EXPECT_NEAR(prop.image.width(), prop.rect.width() * 2, 1);
        // Same inputs, same picture.
        EXPECT_EQ(prop.image, renderPuppetProp(PuppetProp(i), 2, false).image);
    }
}

TEST(PuppetPropArt, TheBrushLeansItsTipToTheLeft)
{
    const PuppetPropImage brush = renderPuppetProp(PuppetProp::paintBrush, 4, false);
    // The tip's centre, (0, -9.5) before the -25 degree turn, lands near (-4, -8.6).
    EXPECT_GT(at(brush, {-4, -8.6}).alpha(), 200);
    EXPECT_GT(at(brush, {-4, -8.6}).red(), 150);
    EXPECT_LT(at(brush, {4, -8.6}).alpha(), 60);
}

TEST(PuppetPropArt, GlassesGlintUpAndLeftAndTheirRimsFollowTheAppearance)
{
    const PuppetPropImage light = renderPuppetProp(PuppetProp::glasses, 4, false);
    const PuppetPropImage dark = renderPuppetProp(PuppetProp::glasses, 4, true);
    EXPECT_GT(at(light, {-12.5, -2}).lightnessF(), 0.8);
    EXPECT_GT(at(light, {8.5, -2}).lightnessF(), 0.8);
    EXPECT_LT(at(light, {12.5, -2}).lightnessF(), at(light, {8.5, -2}).lightnessF());
    // A point on the left rim (line width 1.3 inside the 13-point circle).
    EXPECT_LT(at(light, {-10.5, -5.9}).lightnessF(), 0.4);
    EXPECT_GT(at(dark, {-10.5, -5.9}).lightnessF(), 0.6);
}

TEST(PuppetPropArt, ThePopcornBoxCoversTheLowerKernels)
{
    const PuppetPropImage popcorn = renderPuppetProp(PuppetProp::popcorn, 4, false);
    // Kernel 2 rises above the box; below y -6 the box (white or a red stripe) hides every kernel.
    const QColor kernel = at(popcorn, {-1.75, -10});
    EXPECT_GT(kernel.red(), 200);
    EXPECT_LT(kernel.blue(), 150);
    const QColor stripe = at(popcorn, {0, -4});
    EXPECT_GT(stripe.red(), 200);
    EXPECT_LT(stripe.green(), 80);
    EXPECT_GT(at(popcorn, {2.25, -4}).blue(), 240);
}

} // namespace

/*
 * Checks assemblePuppet, which turns a species, a pose, per-part natural image sizes, prop
 * presences and a facing flag into a PuppetFrame of placed layers, each with a part or prop, a
 * drawn size, a transform and an opacity. Each test builds its input from a rig whose drawn sizes
 * come out round, assembles one frame, finds a layer by part or prop, and maps local points
 * through that layer's transform to see where they land in the box. puppetHeadBounds and
 * puppetHeadGroupBounds read a finished frame. puppetFrameDistance compares two frames layer by
 * layer.
 */
#include "graphics/puppet/PuppetAssembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A full rig whose natural sizes, times 0.11, give round drawn sizes.
std::array<QSizeF, kPuppetPartCount> fullRig()
{
    // Every part starts at 200 x 300, so every part of the rig has an image; only the head and the
    // left ear differ. The expectations below rely on these three drawn sizes, for example the
    // head bounds of 44 x 22.
    std::array<QSizeF, kPuppetPartCount> sizes{};
    for (QSizeF& s : sizes)
        s = QSizeF(200, 300);                                   // 22 x 33 points
    sizes[std::size_t(PuppetPart::head)] = QSizeF(400, 200);    // 44 x 22
    sizes[std::size_t(PuppetPart::earLeft)] = QSizeF(100, 100); // 11 x 11
    return sizes;
}

// The default input faces right, has a neutral pose and no props, so each part sits at its rest
// offset with opacity 1.
PuppetAssemblyInput input(PetSpecies species = PetSpecies::puppetCat)
{
    PuppetAssemblyInput in;
    in.species = species;
    in.partSizes = fullRig();
    return in;
}

// Searches in stacking order and returns the first non-prop layer with that part, or null when the
// part was left out (no image, or a species without it).
const PlacedLayer* findPart(const PuppetFrame& frame, PuppetPart part)
{
    for (const PlacedLayer& layer : frame) {
        if (!layer.isProp && layer.part == part)
            return &layer;
    }
    return nullptr;
}

// The isProp check keeps a part layer from matching when its prop field happens to equal the prop
// asked for.
const PlacedLayer* findProp(const PuppetFrame& frame, PuppetProp prop)
{
    for (const PlacedLayer& layer : frame) {
        if (layer.isProp && layer.prop == prop)
            return &layer;
    }
    return nullptr;
}

// The layer found points into the frame, so a temporary frame would leave it dangling.
const PlacedLayer* findPart(const PuppetFrame&& frame, PuppetPart part) = delete;
const PlacedLayer* findProp(const PuppetFrame&& frame, PuppetProp prop) = delete;

// Where the layer's rectangle centre (or another local point) lands in the box.
QPointF at(const PlacedLayer* layer, QPointF local = {})
{
    // The transform maps layer-local coordinates, whose origin is the layer rectangle's centre,
    // into the box; for a 22 x 33 leg the top centre is local (0, -16.5).
    return layer->transform.map(local);
}

void expectPoint(QPointF got, QPointF want)
{
    // A tolerance of 1e-9 absorbs rounding in the sines and cosines of turned layers but still
    // catches any error in an offset.
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
}

// Keeps only the parts, in frame order, so the result shows the back-to-front stacking without
// props.
std::vector<PuppetPart> partOrder(const PuppetFrame& frame)
{
    std::vector<PuppetPart> order;
    for (const PlacedLayer& layer : frame) {
        if (!layer.isProp)
            order.push_back(layer.part);
    }
    return order;
}

TEST(PuppetAssembly, LayersStackBackToFrontWithoutTheFullFigure)
{
    // Thirteen parts are expected even though the rig also gives the full figure a size, so that
    // part is never placed. Right-side legs and arms stack behind the torso and left-side ones in
    // front of it.
    const PuppetFrame frame = assemblePuppet(input());
    using P = PuppetPart;
    EXPECT_EQ(partOrder(frame),
              (std::vector<P>{P::wingRight, P::wingLeft, P::tail, P::legRight, P::armRight, P::torso, P::legLeft,
                              P::armLeft, P::earLeft, P::earRight, P::hornLeft, P::hornRight, P::head}));
    // With no props and a neutral pose, no layer is faded.
    for (const PlacedLayer& layer : frame)
        EXPECT_EQ(layer.opacity, 1);
}

TEST(PuppetAssembly, AtRestEveryPartSitsAtItsOffset)
{
    struct OffsetCase
    {
        PetSpecies species;
        PuppetPart part;
        QPointF centre;
    };
    // Centres are in box points with y growing downwards. The cat and the forest dragon share a
    // tail place, the capybara and the shadow dragon move theirs, and the shadow dragon holds its
    // arms closer in.
    const OffsetCase cases[] = {
        {PetSpecies::puppetCat, PuppetPart::wingRight, {14, -8}},
        {PetSpecies::puppetCat, PuppetPart::wingLeft, {-14, -8}},
        {PetSpecies::puppetCat, PuppetPart::legRight, {7, 22}},
        {PetSpecies::puppetCat, PuppetPart::legLeft, {-12, 22}},
        {PetSpecies::puppetCat, PuppetPart::armLeft, {-18, 7}},
        {PetSpecies::puppetCat, PuppetPart::armRight, {16, 7}},
        {PetSpecies::puppetCat, PuppetPart::tail, {-24, 4}},
        {PetSpecies::puppetDragon, PuppetPart::tail, {-24, 4}},
        {PetSpecies::puppetCapybara, PuppetPart::tail, {-26, 10}},
        {PetSpecies::puppetShadow, PuppetPart::tail, {-15, 2}},
        {PetSpecies::puppetShadow, PuppetPart::armLeft, {-11, 8}},
        {PetSpecies::puppetShadow, PuppetPart::armRight, {11, 8}},
        {PetSpecies::puppetCat, PuppetPart::torso, {0, 4}},
        {PetSpecies::puppetCat, PuppetPart::head, {0, -16}},
        {PetSpecies::puppetCat, PuppetPart::earRight, {12, -27}},
        {PetSpecies::puppetCat, PuppetPart::hornLeft, {-12, -28}},
    };
    for (const OffsetCase& oc : cases) {
        SCOPED_TRACE(testing::Message() << int(oc.species) << " part " << int(oc.part));
        // Each case assembles a fresh frame because the species changes the offsets.
        const PuppetFrame frame = assemblePuppet(input(oc.species));
        expectPoint(at(findPart(frame, oc.part)), oc.centre);
    }
}

TEST(PuppetAssembly, LimbsTurnClockwiseAboutTheirTops)
{
    PuppetAssemblyInput in = input();
    // 90 degrees is a quarter turn clockwise; with y pointing down, a vector (x, y) turns to (-y,
    // x).
    in.pose.legLeftAngle = 90;
    const PuppetFrame frame = assemblePuppet(in);
    const PlacedLayer* leg = findPart(frame, PuppetPart::legLeft);
    // 22 x 33: the top centre stays put, the centre swings from below the pivot to its left.
    expectPoint(at(leg, {0, -16.5}), QPointF(-12, 22 - 16.5));
    // The centre starts 16.5 below the pivot at (-12, 5.5); (0, 16.5) turns to (-16.5, 0), so the
    // centre lands at (-28.5, 5.5).
    expectPoint(at(leg), QPointF(-12 - 16.5, 22 - 16.5));
}

TEST(PuppetAssembly, FacingLeftMirrorsTheTurnedWing)
{
    PuppetAssemblyInput in = input();
    in.pose.wingAngle = 10;
    const double th = 10 * M_PI / 180;
    // The left wing's bottom-right corner is its pivot; its top-right corner swings clockwise (to the right).
    const QPointF pivot(11, 16.5);
    const QPointF topRight(11, -16.5);
    const QPointF turnedTopRight(11 + 33 * std::sin(th), 16.5 - 33 * std::cos(th));

    const PuppetFrame plain = assemblePuppet(in);
    const PlacedLayer* unmirrored = findPart(plain, PuppetPart::wingLeft);
    // Unmirrored, every local point simply gains the wing's offset (-14, -8).
    expectPoint(at(unmirrored, pivot), QPointF(11 - 14, 16.5 - 8));
    expectPoint(at(unmirrored, topRight), turnedTopRight + QPointF(-14, -8));

    in.isFacingLeft = true;
    const PuppetFrame facingLeft = assemblePuppet(in);
    const PlacedLayer* mirrored = findPart(facingLeft, PuppetPart::wingLeft);
    // Facing left negates x across the box's vertical centre line, so the pivot moves from (-3,
    // 8.5) to (3, 8.5) and the wing's centre ends up at a positive x.
    expectPoint(at(mirrored, pivot), QPointF(14 - 11, 16.5 - 8));
    expectPoint(at(mirrored, topRight), QPointF(14 - turnedTopRight.x(), turnedTopRight.y() - 8));
    EXPECT_GT(at(mirrored).x(), 0);
    // A negative determinant shows that the transform contains a reflection and not only a
    // rotation.
    EXPECT_LT(mirrored->transform.determinant(), 0);
    // The right wing turns the other way.
    in.isFacingLeft = false;
    const PuppetFrame facingRight = assemblePuppet(in);
    const PlacedLayer* right = findPart(facingRight, PuppetPart::wingRight);
    // The right wing pivots at its bottom-left corner, so its top-left corner (-11, -16.5) swings
    // left by 33 sin th instead of right.
    expectPoint(at(right, {-11, -16.5}), QPointF(-11 - 33 * std::sin(th) + 14, 16.5 - 33 * std::cos(th) - 8));
}

TEST(PuppetAssembly, BobLiftsTorsoHeadGroupAndBobbingPropsOnly)
{
    PuppetAssemblyInput in = input();
    // A bob of 2 lifts by 2 points, so every y that follows the bob drops by 2.
    in.pose.bob = 2;
    in.propPresence = {1, 0, 0, 1, 1}; // glasses, popcorn, cup
    const PuppetFrame frame = assemblePuppet(in);
    // The torso moves from (0, 4) to (0, 2), the head from (0, -16) to (0, -18) and the ear from
    // (-12, -27) to (-12, -29). The glasses, popcorn and cup rise by the same 2 from their rest
    // places (0, -15), (2, 18) and (0, 12).
    expectPoint(at(findPart(frame, PuppetPart::torso)), QPointF(0, 2));
    expectPoint(at(findPart(frame, PuppetPart::head)), QPointF(0, -18));
    expectPoint(at(findPart(frame, PuppetPart::earLeft)), QPointF(-12, -29));
    expectPoint(at(findProp(frame, PuppetProp::glasses)), QPointF(0, -17));
    expectPoint(at(findProp(frame, PuppetProp::popcorn)), QPointF(2, 16));
    expectPoint(at(findProp(frame, PuppetProp::waterCup)), QPointF(0, 10));
    // Legs, arms, wings and tail keep their rest offsets whatever the bob.
    expectPoint(at(findPart(frame, PuppetPart::legLeft)), QPointF(-12, 22));
    expectPoint(at(findPart(frame, PuppetPart::armRight)), QPointF(16, 7));
    expectPoint(at(findPart(frame, PuppetPart::wingLeft)), QPointF(-14, -8));
    expectPoint(at(findPart(frame, PuppetPart::tail)), QPointF(-24, 4));
}

TEST(PuppetAssembly, BreathStretchesTheTorsoUpFromItsBottomEdge)
{
    PuppetAssemblyInput in = input();
    // Dividing by kPuppetScale makes the drawn height exactly 40, so the torso's edges are at
    // local y of plus and minus 20.
    in.partSizes[std::size_t(PuppetPart::torso)] = QSizeF(300, 40 / kPuppetScale); // 40 points high
    in.pose.breath = 1.045;
    const PuppetFrame frame = assemblePuppet(in);
    const PlacedLayer* torso = findPart(frame, PuppetPart::torso);
    ASSERT_NEAR(torso->size.height(), 40, 1e-9);
    // The bottom edge at 4 + 20 = 24 stays fixed. The height becomes 40 x 1.045 = 41.8, so the top
    // rises from -16 to 24 - 41.8 = -17.8.
    expectPoint(at(torso, {0, 20}), QPointF(0, 24));
    expectPoint(at(torso, {0, -20}), QPointF(0, -20 - 1.8 + 4));
}

TEST(PuppetAssembly, HeadMembersTurnAboutTheirOwnBottomCentres)
{
    PuppetAssemblyInput in = input();
    // A quarter turn clockwise with y down maps (x, y) to (-y, x); each member of the head pivots
    // on the bottom centre of its own rectangle placed at the box origin.
    in.pose.headAngle = 90;
    in.propPresence[std::size_t(PuppetProp::glasses)] = 1;
    const PuppetFrame frame = assemblePuppet(in);
    // Head (44 x 22): its unmoved rectangle's bottom centre is (0, 11); its centre, shifted to (0, -16),
    // turns a quarter clockwise about that point.
    expectPoint(at(findPart(frame, PuppetPart::head)), QPointF(27, 11));
    // Ear (11 x 11) turns about (0, 5.5).
    expectPoint(at(findPart(frame, PuppetPart::earLeft)), QPointF(32.5, 5.5 - 12));
    // Glasses (34 x 13) turn about (0, 6.5).
    expectPoint(at(findProp(frame, PuppetProp::glasses)), QPointF(21.5, 6.5));
}

TEST(PuppetAssembly, EarsAndHornsFollowTheEarAngleAndNeverShowOnTheShadowDragon)
{
    PuppetAssemblyInput in = input();
    in.pose.earAngle = 8;
    const PuppetFrame frame = assemblePuppet(in);
    // The right ear turns clockwise about its bottom-left corner, the left one the other way.
    EXPECT_GT(at(findPart(frame, PuppetPart::earRight)).y(), -27);
    EXPECT_GT(at(findPart(frame, PuppetPart::earLeft)).y(), -27);
    EXPECT_GT(at(findPart(frame, PuppetPart::earRight)).x(), 12);
    EXPECT_LT(at(findPart(frame, PuppetPart::earLeft)).x(), -12);
    // The right ear and the right horn are both 22 x 33 and both rest at x = 12, so comparing
    // their sideways shifts isolates how the ear angle acts on each. The horn moves the same way
    // but less.
    const double earShift = at(findPart(frame, PuppetPart::earRight)).x() - 12;
    const double hornShift = at(findPart(frame, PuppetPart::hornRight)).x() - 12;
    EXPECT_GT(hornShift, 0);
    EXPECT_LT(hornShift, earShift);

    // The shadow dragon gets the same full rig, yet its ears and horns are dropped, which leaves
    // nine parts.
    const PuppetFrame shadow = assemblePuppet(input(PetSpecies::puppetShadow));
    using P = PuppetPart;
    EXPECT_EQ(partOrder(shadow), (std::vector<P>{P::wingRight, P::wingLeft, P::tail, P::legRight, P::armRight, P::torso,
                                                 P::legLeft, P::armLeft, P::head}));
}

TEST(PuppetAssembly, PropsSitAtTheirPlaces)
{
    struct PropCase
    {
        PetSpecies species;
        PuppetProp prop;
        double bob;
        QPointF centre;
    };
    // Each case turns on a single prop, and the expected centre includes any bob that prop
    // follows. The cup, for example, rests at (0, 12) without bob and sits at (0, 13) with a bob
    // of -1.
    const PropCase cases[] = {
        {PetSpecies::puppetCat, PuppetProp::laptop, 2, {2, 16}},
        {PetSpecies::puppetCat, PuppetProp::paintBrush, 0, {-21, 19}},
        {PetSpecies::puppetCapybara, PuppetProp::paintBrush, 1.5, {-21, 17.5}},
        {PetSpecies::puppetShadow, PuppetProp::paintBrush, 1, {-14, 19}},
        {PetSpecies::puppetCat, PuppetProp::popcorn, 0, {2, 18}},
        {PetSpecies::puppetCat, PuppetProp::waterCup, -1, {0, 13}},
        {PetSpecies::puppetCat, PuppetProp::glasses, 0, {0, -15}},
    };
    for (const PropCase& pc : cases) {
        SCOPED_TRACE(int(pc.prop));
        PuppetAssemblyInput in = input(pc.species);
        in.pose.bob = pc.bob;
        in.propPresence[std::size_t(pc.prop)] = 1;
        const PuppetFrame frame = assemblePuppet(in);
        const PlacedLayer* layer = findProp(frame, pc.prop);
        ASSERT_NE(layer, nullptr);
        expectPoint(at(layer), pc.centre);
        // A prop's drawn size comes from puppetPropLayoutSize, not from the rig sizes.
        EXPECT_EQ(layer->size, puppetPropLayoutSize(pc.prop));
    }
}

TEST(PuppetAssembly, PropsComeAfterTheirLayersAndTheCupInFront)
{
    PuppetAssemblyInput in = input();
    // Glasses, laptop and cup are turned on, so three props follow the thirteen parts, 16 layers
    // in all.
    in.propPresence = {1, 1, 0, 0, 1};
    const PuppetFrame frame = assemblePuppet(in);
    ASSERT_EQ(frame.count, 16);
    // The head is the topmost part. The glasses come directly after it, then the laptop, and the
    // cup last, in front of everything.
    EXPECT_TRUE(frame.layers[12].part == PuppetPart::head && !frame.layers[12].isProp);
    EXPECT_EQ(frame.layers[13].prop, PuppetProp::glasses);
    EXPECT_EQ(frame.layers[14].prop, PuppetProp::laptop);
    EXPECT_EQ(frame.layers[15].prop, PuppetProp::waterCup);
}

TEST(PuppetAssembly, AppearingPropsScaleAboutTheirCentreAndFade)
{
    PuppetAssemblyInput in = input();
    // A presence of 0.5 is a prop halfway into appearing.
    in.propPresence[std::size_t(PuppetProp::popcorn)] = 0.5;
    const PuppetFrame frame = assemblePuppet(in);
    const PlacedLayer* popcorn = findProp(frame, PuppetProp::popcorn);
    EXPECT_EQ(popcorn->opacity, 0.5);
    expectPoint(at(popcorn), QPointF(2, 18));
    // The prop is scaled by 0.5 about its centre, so the local point (9.75, 10) lands (4.875, 5)
    // away from the centre (2, 18).
    expectPoint(at(popcorn, {9.75, 10}), QPointF(2 + 4.875, 18 + 5));
}

TEST(PuppetAssembly, MissingImagesLeaveOnlyTheirOwnLayersOut)
{
    PuppetAssemblyInput in = input();
    // An empty QSizeF marks a part without an image. 13 - 2 leaves 11 layers, and the head keeps
    // its offset without the torso.
    in.partSizes[std::size_t(PuppetPart::torso)] = QSizeF();
    in.partSizes[std::size_t(PuppetPart::wingLeft)] = QSizeF();
    const PuppetFrame frame = assemblePuppet(in);
    EXPECT_EQ(frame.count, 11);
    EXPECT_EQ(findPart(frame, PuppetPart::torso), nullptr);
    expectPoint(at(findPart(frame, PuppetPart::head)), QPointF(0, -16));

    // No rig at all: only the props.
    PuppetAssemblyInput bare;
    bare.propPresence[std::size_t(PuppetProp::laptop)] = 1;
    // A default input has no part sizes at all, yet a prop that is present is still placed.
    const PuppetFrame laptopOnly = assemblePuppet(bare);
    ASSERT_EQ(laptopOnly.count, 1);
    EXPECT_EQ(laptopOnly.layers[0].prop, PuppetProp::laptop);
}

TEST(PuppetAssembly, PartsAreDrawnAtTheirNaturalSizeTimesTheScale)
{
    const PuppetFrame frame = assemblePuppet(input());
    EXPECT_NEAR(findPart(frame, PuppetPart::head)->size.width(), 44, 1e-9);
    EXPECT_NEAR(findPart(frame, PuppetPart::head)->size.height(), 22, 1e-9);
    EXPECT_NEAR(findPart(frame, PuppetPart::earLeft)->size.width(), 11, 1e-9);
}

} // namespace

TEST(PuppetAssembly, HeadBoundsFollowThePoseAndTheGroupReachesTheTopOfEarsAndHorns)
{
    PuppetAssemblyInput in = input();
    // The head, 44 x 22 and centred at (0, -16), spans x from -22 to 22 and y from -27 to -5.
    EXPECT_EQ(puppetHeadBounds(assemblePuppet(in)), QRectF(-22, -27, 44, 22));
    // The horns (22 x 33 at y -28) stand highest.
    EXPECT_EQ(puppetHeadGroupBounds(assemblePuppet(in))->top(), -28 - 33.0 / 2);

    in.pose.bob = 3;
    EXPECT_EQ(puppetHeadBounds(assemblePuppet(in)), QRectF(-22, -30, 44, 22));
    in.pose.bob = 0;
    in.pose.headAngle = 90; // a quarter turn about the head's bottom centre
    // The bounds are axis-aligned, so a quarter turn swaps the width and height to 22 x 44.
    const QRectF turned = *puppetHeadBounds(assemblePuppet(in));
    EXPECT_NEAR(turned.width(), 22, 1e-9);
    EXPECT_NEAR(turned.height(), 44, 1e-9);

    // The shadow dragon has no ears or horns: its head is its top.
    const PuppetFrame shadow = assemblePuppet(input(PetSpecies::puppetShadow));
    // With no ears or horns, the group bounds shrink to the head's own bounds.
    EXPECT_EQ(puppetHeadGroupBounds(shadow), puppetHeadBounds(shadow));

    // Without a head, neither function gives a value, even though the rest of the head group is
    // still in the rig.
    in.partSizes[std::size_t(PuppetPart::head)] = QSizeF();
    EXPECT_EQ(puppetHeadBounds(assemblePuppet(in)), std::nullopt);
    EXPECT_EQ(puppetHeadGroupBounds(assemblePuppet(in)), std::nullopt);
}

TEST(PuppetAssembly, FrameDistanceIsTheFarthestAnyLayerCornerWent)
{
    // Two hand-built layers: a 10 x 6 torso at the origin and a 10 x 10 tail shifted 20 points to
    // the right.
    PuppetFrame from;
    from.count = 2;
    from.layers[0] = {.part = PuppetPart::torso, .size = QSizeF(10, 6), .transform = QTransform()};
    from.layers[1] = {.part = PuppetPart::tail, .size = QSizeF(10, 10), .transform = QTransform::fromTranslate(20, 0)};
    // Infinity marks frames that cannot be compared corner by corner: a different opacity, part,
    // size or layer count.
    const double apart = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        std::function<void(PuppetFrame&)> change;
        double distance;
    };
    // QTransform's translate, rotate and scale act in the layer's local frame, before the existing
    // transform, so the tail turns and grows about its own centre. Growing by 1.2 moves the corner
    // (5, 5) to (6, 6), which is sqrt 2 away.
    const Case cases[] = {
        {"unchanged", [](PuppetFrame&) {}, 0},
        {"torso moved by (3, 4)", [](PuppetFrame& f) { f.layers[0].transform.translate(3, 4); }, 5},
        // A corner at (5, 5) from the centre goes to (-5, 5).
        {"tail turned a quarter about its centre", [](PuppetFrame& f) { f.layers[1].transform.rotate(90); }, 10},
        {"tail grown by a fifth", [](PuppetFrame& f) { f.layers[1].transform.scale(1.2, 1.2); }, std::hypot(1, 1)},
        {"faded", [](PuppetFrame& f) { f.layers[1].opacity = 0.99; }, apart},
        {"another part", [](PuppetFrame& f) { f.layers[1].part = PuppetPart::head; }, apart},
        {"another size", [](PuppetFrame& f) { f.layers[1].size = QSizeF(10, 11); }, apart},
        {"a layer fewer", [](PuppetFrame& f) { f.count = 1; }, apart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuppetFrame to = from;
        c.change(to);
        // The distance is checked in both directions, so the measure must be symmetric.
        for (const double d : {puppetFrameDistance(from, to), puppetFrameDistance(to, from)}) {
            // Infinite expectations are compared exactly, because EXPECT_NEAR would subtract
            // infinity from infinity and get NaN.
            if (std::isinf(c.distance))
                EXPECT_EQ(d, c.distance);
            else
                EXPECT_NEAR(d, c.distance, 1e-9);
        }
    }
}

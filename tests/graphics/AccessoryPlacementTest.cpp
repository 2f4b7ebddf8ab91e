/*
 * Checks that every accessory sprite sits where it belongs on every puppet species' head. The
 * puppets are loaded once per suite. For each species and pose, a frame is assembled, and
 * measurements taken in the head image's pixels (the eye box and the skull-top line) are mapped
 * into figure coordinates through the head layer's size and transform. These are compared with the
 * rectangle accessoryFrameRect gives, narrowed to the sprite's painted cells. Two smaller tests
 * check which seat each accessory takes and how painted cells are bounded and mirrored.
 */
#include "core/localization/LocalizationManager.h"
#include "graphics/pixel/SpriteRegistry.h"
#include "graphics/puppet/AccessoryPlacement.h"
#include "graphics/puppet/PuppetAssembly.h"
#include "graphics/puppet/PuppetRegistry.h"

#include <gtest/gtest.h>

#include <QPolygonF>

using namespace Qt::StringLiterals;

namespace {

// What each species' head image shows, in its own pixels, read off the pictures.
struct HeadArt
{
    PetSpecies species;
    // The y in the head image's pixels where the skull's top edge lies; crown pieces must reach
    // down to it.
    double skullTop;
    QRectF eyes; // both eyes
};

// Measured per species; the rows must match the art in the puppet assets.
const HeadArt kHeads[] = {
    {PetSpecies::puppetCat, 25, QRectF(80, 135, 275, 105)},
    {PetSpecies::puppetCapybara, 72, QRectF(85, 162, 262, 95)},
    {PetSpecies::puppetDragon, 25, QRectF(80, 132, 274, 105)},
    {PetSpecies::puppetShadow, 90, QRectF(70, 188, 277, 104)},
};

struct Pose
{
    const char* name;
    PuppetPose pose;
    bool isFacingLeft = false;
};

// Both tilts set isStretching, and the right tilt also faces left, so mirroring and tilting are
// checked together.
std::vector<Pose> poses()
{
    PuppetFlags stretching;
    stretching.isStretching = true;
    PuppetFlags cheering;
    cheering.isCheering = true;
    PuppetFlags dancing;
    dancing.isDancing = true;
    return {
        {"idle", puppetPose(0.6, {}, {})},
        {"facing left", puppetPose(0.6, {}, {}), true},
        {"cheering", puppetPose(0.4, cheering, {})},
        {"dancing", puppetPose(0.2, dancing, {})},
        {"head tilted left", puppetPose(3, stretching, {.targetHeadTilt = -16})},
        {"head tilted right", puppetPose(3, stretching, {.targetHeadTilt = 16}), true},
    };
}

// Only sunglasses take the eyes seat; the others sit on the crown.
const QString kAccessories[] = {u"wizard_hat"_s, u"crown"_s,    u"beret"_s, u"sunglasses"_s,
                                u"ribbon"_s,     u"chef_hat"_s, u"flower"_s};

class AccessoryPlacementTest : public ::testing::Test
{
protected:
    // Loading every puppet is shared by the whole suite; the registry is created here and deleted
    // in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        registry =
            new PuppetRegistry({QStringLiteral(NOOK_SOURCE_DIR "/assets/puppet")}, LocalizationManager::shared());
        registry->loadAllPuppets();
    }
    static void TearDownTestSuite() { delete registry; }

    static PuppetRegistry* registry;
    SpriteRegistry sprites;
};

PuppetRegistry* AccessoryPlacementTest::registry = nullptr;

// Returns the first head layer that is not a prop; when there is none, it records a failure and
// returns the first layer so the test can go on.
const PlacedLayer& headLayer(const PuppetFrame& frame)
{
    for (const PlacedLayer& layer : frame)
        if (!layer.isProp && layer.part == PuppetPart::head)
            return layer;
    ADD_FAILURE() << "no head";
    return *frame.begin();
}

// `r` (in the head image's pixels) where the frame drew it, as a box in the figure's coordinates.
QRectF drawn(const PlacedLayer& head, QSizeF imageSize, const QRectF& r)
{
    // Scales from head-image pixels to the size at which the layer is drawn, separately on each
    // axis.
    const double sx = head.size.width() / imageSize.width();
    const double sy = head.size.height() / imageSize.height();
    // Shifts the origin to the image's centre, the point the layer's transform positions. For
    // example, in a 400-pixel-wide image, x = 80 becomes -120 before scaling.
    const QRectF local((r.x() - imageSize.width() / 2) * sx, (r.y() - imageSize.height() / 2) * sy, r.width() * sx,
                       r.height() * sy);
    // The bounding box of the mapped polygon still encloses the rectangle when the head is rotated
    // or mirrored.
    return head.transform.map(QPolygonF(local)).boundingRect();
}

} // namespace

// Every species wearing every accessory in poses that move, turn and mirror the head: the art stays
// centred over the head and on the stack's 100 points; crown pieces rest on the skull above the eyes,
// glasses cover both eyes on their line.
TEST_F(AccessoryPlacementTest, EveryAccessorySitsOnEverySpeciesHeadInEveryPose)
{
    const QRectF canvas(-50, -50, 100, 100); // the stack around the figure's centre
    for (const HeadArt& art : kHeads) {
        const auto found = registry->bundles().find(art.species);
        ASSERT_NE(found, registry->bundles().end()) << puppetDirectoryName(art.species).toStdString();
        const QSizeF imageSize(found->second->partSize(PuppetPart::head));
        for (const Pose& p : poses()) {
            PuppetAssemblyInput in;
            in.species = art.species;
            in.pose = p.pose;
            in.partSizes = puppetPartSizes(found->second.get());
            in.isFacingLeft = p.isFacingLeft;
            const PuppetFrame frame = assemblePuppet(in);
            const QRectF head = *puppetHeadBounds(frame);
            const QRectF eyes = drawn(headLayer(frame), imageSize, art.eyes);
            // A strip one pixel high across the whole image at skullTop; only its top is used.
            const QRectF skull = drawn(headLayer(frame), imageSize, QRectF(0, art.skullTop, imageSize.width(), 1));
            for (const QString& id : kAccessories) {
                SCOPED_TRACE(puppetDirectoryName(art.species).toStdString() + ", " + p.name + ", " + id.toStdString());
                const PixelFrame sprite = *sprites.getAccessoryFrame(id);
                const QRectF at =
                    accessoryFrameRect({art.species, accessorySeat(id), sprite, p.isFacingLeft, head, canvas});
                // The painted cells, mirrored as drawn when facing left, scaled by
                // kAccessoryPixelScale and offset from the frame's origin, give the area actually
                // seen.
                const QRect cells = pixelFrameContentCells(sprite, p.isFacingLeft);
                const double s = kAccessoryPixelScale;
                const QRectF shown(at.x() + cells.x() * s, at.y() + cells.y() * s, cells.width() * s,
                                   cells.height() * s);

                // Centred on the head within half a point and no wider than 1.2 head widths.
                EXPECT_NEAR(shown.center().x(), head.center().x(), 0.5);
                EXPECT_LE(shown.width(), head.width() * 1.2);
                EXPECT_TRUE(canvas.contains(shown)) << "cut off by the stack";
                if (accessorySeat(id) == AccessorySeat::eyes) {
                    EXPECT_LE(shown.left(), eyes.left());
                    EXPECT_GE(shown.right(), eyes.right());
                    EXPECT_NEAR(shown.center().y(), eyes.center().y(), 3);
                } else {
                    // A crown piece's bottom edge must lie between the skull top and the top of
                    // the eyes.
                    EXPECT_LE(shown.bottom(), eyes.top()) << "over the eyes";
                    EXPECT_GE(shown.bottom(), skull.top()) << "floating above the head";
                }
            }
        }
    }
}

TEST(AccessorySeat, GlassesGoOnTheEyesEverythingElseOnTheCrown)
{
    EXPECT_EQ(accessorySeat(u"sunglasses"_s), AccessorySeat::eyes);
    for (const char* id : {"wizard_hat", "crown", "beret", "ribbon", "chef_hat", "flower"})
        EXPECT_EQ(accessorySeat(QString::fromLatin1(id)), AccessorySeat::crown) << id;
}

// The art's cells, as drawn: mirroring moves them about the frame's width.
TEST(PixelFrameContentCells, BoundsThePaintedCellsMirroredAsDrawn)
{
    const PixelFrame frame(QStringList{u"......"_s, u"..#..."_s, u".##..."_s, u"......"_s},
                           PixelPalette{{u"#"_s, PixelColor(0, 0, 0)}});
    // Painted cells (2,1), (1,2) and (2,2) span columns 1–2; mirrored across a width of 6, column
    // x becomes 5 − x, giving columns 3–4.
    EXPECT_EQ(pixelFrameContentCells(frame, false), QRect(1, 1, 2, 2));
    EXPECT_EQ(pixelFrameContentCells(frame, true), QRect(3, 1, 2, 2));
    // A frame with no painted cell gives an empty rectangle.
    EXPECT_TRUE(pixelFrameContentCells(PixelFrame(QStringList{u"...."_s}, {}), false).isEmpty());
}

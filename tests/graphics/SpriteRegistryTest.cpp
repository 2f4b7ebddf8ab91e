/*
 * Checks the sprite registry's fixed pixel art: accessory and food frames looked up by string id,
 * and per-action animation frame lists for each species. Most checks use the shared registry()
 * instance, whose getFrames is expected to give every species and evolution stage the cat's
 * frames. SpriteRegistryTestAccess instead calls the per-species getters directly at the baby
 * stage, to see each species' own frames. expectTwentyWide is the common shape check: each frame
 * is 20 cells wide with a per-item height, and species sprites are 20 by 20.
 */
#include "graphics/pixel/SpriteRegistry.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Reaches the per-species frame lists that only the registry itself may call.
const SpriteRegistry& registry()
{
    // Built once on first use and shared by all tests, so every test reads the same registry.
    static const SpriteRegistry instance;
    return instance;
}

class SpriteRegistryTestAccess
{
public:
    static QList<PixelFrame> frames(const QString& species, PetAction action)
    {
        // Keeps its own registry, apart from registry(), with the stage fixed at baby. Any species
        // name other than dog, slime or dragon, including "cat", falls through to the cat getter.
        static const SpriteRegistry r;
        const EvolutionStage stage = EvolutionStage::baby;
        if (species == u"dog")
            return r.getDogFrames(stage, action);
        if (species == u"slime")
            return r.getSlimeFrames(stage, action);
        if (species == u"dragon")
            return r.getDragonFrames(stage, action);
        return r.getCatFrames(stage, action);
    }
};

namespace {

// Every row of the frame is 20 cells, and it has the given number of rows.
void expectTwentyWide(const std::optional<PixelFrame>& frame, qint64 height)
{
    // ASSERT_TRUE only leaves this helper, so the calling test goes on after a missing frame. The
    // per-row loop catches rows whose length differs from width().
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 20);
    EXPECT_EQ(frame->height(), height);
    for (const PixelRow& row : frame->pixels())
        EXPECT_EQ(row.size(), 20);
}

QList<PixelFrame> catFrames(PetAction action)
{
    return registry().getFrames(PetSpecies::puppetCat, EvolutionStage::baby, action);
}

} // namespace

TEST(SpriteRegistry, AccessoriesAreTwentyWideWithTheirHeights)
{
    const std::pair<QString, qint64> cases[] = {
        {u"wizard_hat"_s, 10}, {u"crown"_s, 7},    {u"beret"_s, 7},  {u"sunglasses"_s, 7},
        {u"ribbon"_s, 8},      {u"chef_hat"_s, 8}, {u"flower"_s, 6},
    };
    for (const auto& [id, height] : cases) {
        SCOPED_TRACE(id.toStdString());
        expectTwentyWide(registry().getAccessoryFrame(id), height);
    }
    // Lookup is exact: a case change, the id "none", the empty id and a food id all give no frame.
    for (const QString& id : {u"none"_s, u""_s, u"Crown"_s, u"apple"_s})
        EXPECT_FALSE(registry().getAccessoryFrame(id)) << id.toStdString();

    // The lenses let what lies beneath show through.
    EXPECT_EQ(registry().getAccessoryFrame(u"sunglasses"_s)->pixels()[3][3], PixelColor::darkGlass);
}

TEST(SpriteRegistry, FoodsAreTwentyWideAndTheDonutHasAHole)
{
    const std::pair<QString, qint64> cases[] = {
        {u"apple"_s, 8}, {u"fish"_s, 8}, {u"meat"_s, 8}, {u"donut"_s, 7}, {u"potion"_s, 8}};
    for (const auto& [id, height] : cases) {
        SCOPED_TRACE(id.toStdString());
        expectTwentyWide(registry().getFoodFrame(id), height);
    }
    EXPECT_FALSE(registry().getFoodFrame(u"Apple"_s));

    const auto donut = registry().getFoodFrame(u"donut"_s);
    // Cells 7 and 8 of row 4 hold no color, which makes the hole; the rows around it carry the
    // icing and the dough.
    EXPECT_FALSE(donut->pixels()[3][7]);
    EXPECT_FALSE(donut->pixels()[3][8]);
    EXPECT_EQ(donut->pixels()[2][4], PixelColor::pink);
    EXPECT_EQ(donut->pixels()[4][4], PixelColor::catOrange);

    const auto apple = registry().getFoodFrame(u"apple"_s);
    EXPECT_EQ(apple->pixels()[0][8], PixelColor::dragonGreen);
    EXPECT_EQ(apple->pixels()[3][7], PixelColor::white);
}

TEST(SpriteRegistry, EverySpeciesAndStageGetsTheCatFrames)
{
    const std::pair<PetAction, qsizetype> counts[] = {
        {PetAction::idle, 3}, {PetAction::walk, 4},  {PetAction::run, 4},  {PetAction::climb, 1},
        {PetAction::sit, 1},  {PetAction::sleep, 2}, {PetAction::fall, 1}, {PetAction::dragged, 1},
        {PetAction::eat, 2},  {PetAction::cheer, 2}, {PetAction::work, 2}, {PetAction::pouting, 1},
    };
    QList<PixelFrame> all;
    // The counts add up to 24. Run is left out of all because it repeats walk's four frames, which
    // leaves 20 frames that must differ pairwise.
    for (const auto& [action, count] : counts) {
        SCOPED_TRACE(rawValue(action).toStdString());
        const QList<PixelFrame> frames = catFrames(action);
        EXPECT_EQ(frames.size(), count);
        for (PetSpecies species : kAllPetSpecies) {
            for (EvolutionStage stage : kAllEvolutionStages)
                EXPECT_EQ(registry().getFrames(species, stage, action), frames);
        }
        if (action != PetAction::run)
            all += frames;
    }
    EXPECT_EQ(catFrames(PetAction::run), catFrames(PetAction::walk));

    // Twenty distinct pictures.
    for (qsizetype i = 0; i < all.size(); ++i) {
        for (qsizetype j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i], all[j]) << "frames " << i << " and " << j;
    }
    EXPECT_EQ(all.size(), 20);
}

TEST(SpriteRegistry, SecondSleepFrameIsTheFirstOneRowHigher)
{
    const QList<PixelFrame> sleep = catFrames(PetAction::sleep);
    ASSERT_EQ(sleep.size(), 2);
    // Dropping the top row and padding an empty 20-cell row at the bottom shifts the picture up
    // one row.
    QList<PixelRow> raised = sleep[0].pixels().mid(1);
    raised.append(PixelRow(20));
    EXPECT_EQ(sleep[1].pixels(), raised);
    // The given picture: row 13 starts and ends with the outline.
    EXPECT_EQ(sleep[0].pixels()[12][0], PixelColor::darkBrown);
    EXPECT_EQ(sleep[0].pixels()[12][18], PixelColor::catOrange);
}

TEST(SpriteRegistry, SpeciesFramesAreTwentyByTwentyWithTheirCounts)
{
    // Frame counts per action; 0 means "the cat frames".
    struct Case
    {
        const char* species;
        QList<qsizetype> counts; // in PetAction order
        qsizetype distinct;
    };
    const Case cases[] = {
        {"cat", {3, 4, 4, 1, 1, 2, 1, 1, 2, 2, 2, 1}, 20},
        {"dog", {2, 2, 2, 0, 2, 1, 0, 0, 0, 0, 1, 0}, 6},
        {"slime", {2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 7},
        {"dragon", {2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        QList<PixelFrame> own;
        for (PetAction action : kAllPetActions) {
            const QList<PixelFrame> frames = SpriteRegistryTestAccess::frames(QString::fromLatin1(c.species), action);
            // Counts are indexed by the action's numeric value, so each list must follow the order
            // of the enum as kAllPetActions walks it.
            const qsizetype expected = c.counts[qsizetype(action)];
            // Zero means the species getter hands back the cat frames for that action, and those
            // frames are not counted as the species' own.
            if (expected == 0) {
                EXPECT_EQ(frames, catFrames(action)) << rawValue(action).toStdString();
                continue;
            }
            EXPECT_EQ(frames.size(), expected) << rawValue(action).toStdString();
            for (const PixelFrame& frame : frames) {
                expectTwentyWide(frame, 20);
                if (!own.contains(frame))
                    own.append(frame);
            }
        }
        // Frames shared among actions count once: the dog's 10 own frames hold only 6 different
        // pictures.
        EXPECT_EQ(own.size(), c.distinct);
    }
}

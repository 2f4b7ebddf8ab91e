/*
 * Checks PuppetRegistry, which searches an ordered list of root folders for each species' rig
 * folder, stores one bundle per species found, prints one line per stored bundle and emits changed
 * and bundlesChanged. The fixture writes PNG parts under three roots searched in the order
 * resources, source, cwd. load captures what loadAllPuppets prints, while require loads one
 * species on demand. A species without its own rig falls back to the cat's bundle. A bundle is
 * loaded only when both its head and its torso are readable.
 */
#include "graphics/puppet/PuppetRegistry.h"

#include "core/localization/LocalizationManager.h"
#include "support/CaptureStdout.h"
#include "support/RigFolders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The two parts a rig needs in order to load.
const std::initializer_list<const char*> kHeadAndTorso{"head", "torso"};

class PuppetRegistryTest : public ::testing::Test
{
protected:
    PuppetRegistry makeRegistry() const
    {
        // The order of the roots matters: a species is taken from the first root whose folder
        // holds head.png.
        return PuppetRegistry({rigs.root("resources"), rigs.root("source"), rigs.root("cwd")},
                              LocalizationManager::shared());
    }
    // Loads and returns what was printed.
    static std::string load(PuppetRegistry& registry)
    {
        CaptureStdout out;
        registry.loadAllPuppets();
        return out.take();
    }

    RigFolders rigs;
};

TEST_F(PuppetRegistryTest, AllFourRigsInTheResourcesLoadInOrderWithoutLookingFurther)
{
    for (const char* folder : {"cat", "capybara", "dragon_forest", "dragon_shadow"}) {
        // Resources get 50 x 60 heads and source gets 10 x 10, so the size shows which root
        // supplied each species.
        rigs.writeRig("resources", folder, kHeadAndTorso, {50, 60});
        rigs.writeRig("source", folder, kHeadAndTorso, {10, 10});
    }
    PuppetRegistry registry = makeRegistry();
    const std::string printed = load(registry);

    // Lines come in species order (cat, capybara, forest dragon, shadow dragon), one per stored
    // bundle.
    EXPECT_EQ(printed, "✅ PuppetRegistry: Loaded Milo (Tabby Cat) (isLoaded=true)\n"
                       "✅ PuppetRegistry: Loaded Bari (Capybara) (isLoaded=true)\n"
                       "✅ PuppetRegistry: Loaded Pip (Forest Dragon) (isLoaded=true)\n"
                       "✅ PuppetRegistry: Loaded Kuro (Shadow Dragon) (isLoaded=true)\n");
    ASSERT_EQ(registry.bundles().size(), 4u);
    for (PetSpecies species : kAllPetSpecies) {
        EXPECT_EQ(registry.bundle(species)->species(), species);
        // Every head comes from resources; a later root is never read for a species already found.
        EXPECT_EQ(registry.bundle(species)->headImage().size(), QSize(50, 60));
    }
    EXPECT_TRUE(registry.isLoaded());
}

TEST_F(PuppetRegistryTest, EachSpeciesTakesTheFirstRootWhoseFolderHasAHead)
{
    // Cat: the resources folder lacks head.png, the source tree has one.
    rigs.writeRig("resources", "cat", {"torso"}, {11, 11});
    // The cat's torso also comes from the source folder (22 x 22), not from the resources' 11 x 11
    // one, so the parts of a rig are not mixed across roots.
    rigs.writeRig("source", "cat", kHeadAndTorso, {22, 22});
    // Capybara: only in the working directory.
    rigs.writeRig("cwd", "capybara", kHeadAndTorso, {33, 33});
    // Forest dragon: in every root; the resources win.
    rigs.writeRig("resources", "dragon_forest", kHeadAndTorso, {90, 40});
    rigs.writeRig("source", "dragon_forest", kHeadAndTorso, {60, 40});
    rigs.writeRig("cwd", "dragon_forest", kHeadAndTorso, {30, 40});
    PuppetRegistry registry = makeRegistry();
    load(registry);

    EXPECT_EQ(registry.bundle(PetSpecies::puppetCat)->headImage().size(), QSize(22, 22));
    EXPECT_EQ(registry.bundle(PetSpecies::puppetCat)->torsoImage().size(), QSize(22, 22));
    EXPECT_EQ(registry.bundle(PetSpecies::puppetCapybara)->headImage().size(), QSize(33, 33));
    EXPECT_EQ(registry.bundle(PetSpecies::puppetDragon)->headImage().size(), QSize(90, 40));
    // bundles() holds only the species actually found; the cat fallback belongs to bundle().
    EXPECT_EQ(registry.bundles().count(PetSpecies::puppetShadow), 0u);
}

TEST_F(PuppetRegistryTest, AHeadWithoutAReadableTorsoIsStoredButNotLoaded)
{
    rigs.writeRig("resources", "cat", kHeadAndTorso);
    // Capybara lacks a torso, the forest dragon's torso is not a PNG, and the shadow dragon's head
    // is unreadable. A head.png file that is present is still enough to pick the folder.
    rigs.writeRig("resources", "capybara", {"head"});
    rigs.writeRig("resources", "dragon_forest", {"head"});
    rigs.writeBytes("resources", "dragon_forest", "torso.png", "not a png");
    rigs.writeBytes("resources", "dragon_shadow", "head.png", "not a png either");
    rigs.writeRig("resources", "dragon_shadow", {"torso"});
    PuppetRegistry registry = makeRegistry();
    const std::string printed = load(registry);

    // Each of these rigs is still stored and printed, with isLoaded=false.
    EXPECT_EQ(printed, "✅ PuppetRegistry: Loaded Milo (Tabby Cat) (isLoaded=true)\n"
                       "✅ PuppetRegistry: Loaded Bari (Capybara) (isLoaded=false)\n"
                       "✅ PuppetRegistry: Loaded Pip (Forest Dragon) (isLoaded=false)\n"
                       "✅ PuppetRegistry: Loaded Kuro (Shadow Dragon) (isLoaded=false)\n");
    EXPECT_FALSE(registry.bundle(PetSpecies::puppetCapybara)->isLoaded());
    EXPECT_FALSE(registry.bundle(PetSpecies::puppetCapybara)->headImage().isNull());
    EXPECT_TRUE(registry.bundle(PetSpecies::puppetDragon)->torsoImage().isNull());
    EXPECT_TRUE(registry.bundle(PetSpecies::puppetShadow)->headImage().isNull());
    EXPECT_FALSE(registry.bundle(PetSpecies::puppetShadow)->torsoImage().isNull());
    // The registry counts as loaded once any bundle, here the cat's, is loaded.
    EXPECT_TRUE(registry.isLoaded());
}

TEST_F(PuppetRegistryTest, OnlyUnloadedBundlesLeaveTheRegistryUnloaded)
{
    rigs.writeRig("resources", "cat", {"head"});
    PuppetRegistry registry = makeRegistry();
    load(registry);
    EXPECT_EQ(registry.bundles().size(), 1u);
    // The only bundle lacks a torso, so the registry stays unloaded.
    EXPECT_FALSE(registry.isLoaded());
}

TEST_F(PuppetRegistryTest, MissingSpeciesFallBackToTheCatThenToNothing)
{
    rigs.writeRig("source", "dragon_forest", kHeadAndTorso);
    PuppetRegistry noCat = makeRegistry();
    load(noCat);
    // Without a cat there is nothing to fall back to: the missing capybara gives null, and the
    // registry's part getters give null images.
    EXPECT_EQ(noCat.bundle(PetSpecies::puppetCapybara), nullptr);
    EXPECT_EQ(noCat.headImage(), QImage());

    rigs.writeRig("source", "cat", kHeadAndTorso, {10, 20});
    PuppetRegistry withCat = makeRegistry();
    load(withCat);
    // The capybara shares the cat's bundle pointer, while a species with its own rig keeps its
    // own.
    EXPECT_EQ(withCat.bundle(PetSpecies::puppetCapybara), withCat.bundle(PetSpecies::puppetCat));
    EXPECT_EQ(withCat.bundle(PetSpecies::puppetDragon)->species(), PetSpecies::puppetDragon);
}

TEST_F(PuppetRegistryTest, NothingFoundAnywhereMeansNoBundlesAndNoLines)
{
    PuppetRegistry registry = makeRegistry();
    EXPECT_EQ(load(registry), "");
    EXPECT_TRUE(registry.bundles().empty());
    EXPECT_FALSE(registry.isLoaded());
    for (PetSpecies species : kAllPetSpecies)
        EXPECT_EQ(registry.bundle(species), nullptr);
    EXPECT_TRUE(registry.torsoImage().isNull());
}

TEST_F(PuppetRegistryTest, OptionalPartsStayAbsentWithoutSpoilingTheRig)
{
    // Only the head and torso decide loading; the other listed parts are optional.
    rigs.writeRig("resources", "cat", {"head", "torso", "tail", "ear_left", "ear_right", "mascot_full"}, {30, 40});
    PuppetRegistry registry = makeRegistry();
    load(registry);
    const auto cat = registry.bundle(PetSpecies::puppetCat);
    EXPECT_TRUE(cat->isLoaded());
    EXPECT_TRUE(cat->hornLeftImage().isNull());
    EXPECT_TRUE(cat->wingRightImage().isNull());
    EXPECT_EQ(cat->mascotFullImage().size(), QSize(30, 40));
    EXPECT_EQ(cat->earRightImage().size(), QSize(30, 40));
}

TEST_F(PuppetRegistryTest, PartGettersAlwaysReadTheCat)
{
    // The different sizes tell the cat's images apart from the forest dragon's.
    rigs.writeRig("resources", "cat", {"head", "torso", "tail", "arm_left"}, {10, 10}, Qt::red);
    rigs.writeRig("resources", "dragon_forest", {"head", "torso", "tail", "arm_left"}, {20, 20}, Qt::green);
    PuppetRegistry registry = makeRegistry();
    load(registry);
    EXPECT_EQ(registry.headImage().size(), QSize(10, 10));
    EXPECT_EQ(registry.tailImage().size(), QSize(10, 10));
    EXPECT_EQ(registry.armLeftImage().size(), QSize(10, 10));
    // A part the cat lacks reads as a null image, with no fallback to another species.
    EXPECT_TRUE(registry.legLeftImage().isNull());
}

TEST_F(PuppetRegistryTest, ReloadingReplacesWhatItFindsKeepsTheRestAndAnnouncesEachStore)
{
    rigs.writeRig("resources", "cat", kHeadAndTorso, {10, 10});
    rigs.writeRig("resources", "capybara", kHeadAndTorso, {10, 10});
    PuppetRegistry registry = makeRegistry();
    int changed = 0;
    std::vector<std::size_t> announcedSizes;
    QObject::connect(&registry, &PuppetRegistry::changed, [&] { ++changed; });
    QObject::connect(&registry, &PuppetRegistry::bundlesChanged, [&](const PuppetBundles& value) {
        // Stored before it is announced.
        EXPECT_EQ(registry.bundles().size(), value.size());
        announcedSizes.push_back(value.size());
    });
    load(registry);
    // Two rigs give two announcements of each signal, with the map growing from 1 to 2.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(announcedSizes, (std::vector<std::size_t>{1, 2}));

    const auto oldCapybara = registry.bundle(PetSpecies::puppetCapybara);
    // The capybara now has no head in any root, and the cat's head is found only in the source
    // root.
    QFile::remove(rigs.root("resources") + QStringLiteral("/capybara/head.png"));
    rigs.writeRig("source", "cat", kHeadAndTorso, {20, 20});
    QFile::remove(rigs.root("resources") + QStringLiteral("/cat/head.png"));
    const std::string printed = load(registry);

    // Only the cat is printed again. A species that is no longer found keeps its old bundle
    // pointer.
    EXPECT_EQ(printed, "✅ PuppetRegistry: Loaded Milo (Tabby Cat) (isLoaded=true)\n");
    EXPECT_EQ(registry.bundle(PetSpecies::puppetCat)->headImage().size(), QSize(20, 20));
    EXPECT_EQ(registry.bundle(PetSpecies::puppetCapybara), oldCapybara);
}

TEST_F(PuppetRegistryTest, ThePrintedNameFollowsTheInterfaceLanguage)
{
    rigs.writeRig("cwd", "dragon_shadow", kHeadAndTorso);
    // Switching the shared manager to Indonesian changes the species name in the printed line, but
    // not the pet's own name.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::id);
    PuppetRegistry registry = makeRegistry();
    EXPECT_EQ(load(registry), "✅ PuppetRegistry: Loaded Kuro (Naga Bayangan) (isLoaded=true)\n");
}

// A species is searched for when it is first required; one without a rig brings in the cat, once.
TEST_F(PuppetRegistryTest, RequiringASpeciesLoadsItsRigAloneAndOnlyTheFirstTime)
{
    for (const char* folder : {"cat", "capybara", "dragon_forest"})
        rigs.writeRig("resources", folder, kHeadAndTorso, {50, 60});
    PuppetRegistry registry = makeRegistry();

    CaptureStdout first;
    // require loads only the species asked for: one line is printed and one bundle is stored.
    const auto capybara = registry.require(PetSpecies::puppetCapybara);
    EXPECT_EQ(first.take(), "✅ PuppetRegistry: Loaded Bari (Capybara) (isLoaded=true)\n");
    ASSERT_NE(capybara, nullptr);
    EXPECT_EQ(capybara->species(), PetSpecies::puppetCapybara);
    EXPECT_EQ(registry.bundles().size(), 1u);

    // The second capture must hold only the cat's line, because repeated requires return the
    // stored pointer without printing.
    CaptureStdout again;
    EXPECT_EQ(registry.require(PetSpecies::puppetCapybara), capybara);
    // The shadow dragon has no rig: the cat stands in, and neither is looked for a second time.
    EXPECT_EQ(registry.require(PetSpecies::puppetShadow)->species(), PetSpecies::puppetCat);
    EXPECT_EQ(registry.require(PetSpecies::puppetShadow)->species(), PetSpecies::puppetCat);
    EXPECT_EQ(registry.require(PetSpecies::puppetCat)->species(), PetSpecies::puppetCat);
    EXPECT_EQ(again.take(), "✅ PuppetRegistry: Loaded Milo (Tabby Cat) (isLoaded=true)\n");
    // The forest dragon's rig exists but is never required, so it is never loaded.
    EXPECT_EQ(registry.bundles().count(PetSpecies::puppetDragon), 0u);
}

// A folder's bundle holds sizes, not pixels: every reader decodes what it needs at the size it needs.
TEST_F(PuppetRegistryTest, AFoldersBundleKnowsItsPartsSizesAndDecodesThemOnDemand)
{
    // Part sizes are read from the files: a 200 x 100 head, an unreadable tail, and no arm at all.
    rigs.writePart("resources", "cat", "head", {200, 100}, QColor(200, 40, 40));
    rigs.writePart("resources", "cat", "torso", {300, 300}, Qt::yellow);
    rigs.writePart("resources", "cat", "mascot_full", {512, 512}, Qt::blue);
    rigs.writeBytes("resources", "cat", "tail.png", "not a png");
    PuppetRegistry registry = makeRegistry();
    CaptureStdout quiet;
    const auto cat = registry.require(PetSpecies::puppetCat);

    EXPECT_EQ(cat->partSize(PuppetPart::head), QSize(200, 100));
    EXPECT_EQ(cat->partSize(PuppetPart::mascotFull), QSize(512, 512));
    // Unreadable and missing parts both report an empty size.
    EXPECT_TRUE(cat->partSize(PuppetPart::tail).isEmpty());
    EXPECT_TRUE(cat->partSize(PuppetPart::armLeft).isEmpty());

    const QImage head = cat->headImage();
    // A decoded head comes back as premultiplied ARGB32 in the colour it was written with.
    EXPECT_EQ(head.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(head.pixelColor(10, 10), QColor(200, 40, 40));
    // The full figure at the size an avatar shows it, straight from the file.
    const QImage avatar = cat->scaledImage(PuppetPart::mascotFull, {64, 64});
    EXPECT_EQ(avatar.size(), QSize(64, 64));
    EXPECT_EQ(avatar.pixelColor(32, 32), QColor(Qt::blue));
    // scaledImage gives a null image for an unreadable part or for a target with a zero side.
    EXPECT_TRUE(cat->scaledImage(PuppetPart::tail, {10, 10}).isNull());
    EXPECT_TRUE(cat->scaledImage(PuppetPart::head, {0, 10}).isNull());
}

// An installed copy (and a build tree) finds its art beside itself, wherever it lies; the build's own prefix
// comes after the XDG data folders. The checkout and the working folder are never looked in.
TEST(PuppetRegistryRoots, DefaultRootsGoFromTheExecutableToTheXdgFoldersToThePrefix)
{
    // The roots are built from the executable's folder, the XDG data folders and the install
    // prefix fixed at build time.
    const QStringList roots = PuppetRegistry::defaultSearchRoots();
    ASSERT_GE(roots.size(), 4);
    EXPECT_EQ(roots[0],
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/nookling/puppet")));
    const QString xdgHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nookling/puppet");
    // The user's writable XDG data folder comes after the root beside the executable and before
    // the install prefix.
    EXPECT_LT(roots.indexOf(xdgHome), roots.indexOf(QStringLiteral(NOOK_INSTALL_DATADIR "/puppet")));
    EXPECT_GT(roots.indexOf(xdgHome), 0);
    EXPECT_FALSE(roots.contains(QStringLiteral(NOOK_SOURCE_DIR "/assets/puppet")));
    EXPECT_FALSE(roots.contains(QDir::currentPath() + QStringLiteral("/assets/puppet")));
}

// Without its art the pet is invisible; that is said on standard error, with where it was looked for.
TEST(PuppetRegistryRoots, ArtFoundNowhereIsReported)
{
    QTemporaryDir empty;
    // A single empty root, so nothing can be found for any species.
    PuppetRegistry registry({empty.path()}, LocalizationManager::shared());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(registry.require(PetSpecies::puppetCat), nullptr);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Nookling cannot find the art of "), std::string::npos) << printed;
    // The message names the missing file, the cat's head.png, and ends with the list of roots
    // searched.
    EXPECT_NE(printed.find("(cat/head.png) in any of: " + empty.path().toStdString() + "\n"), std::string::npos)
        << printed;
}

} // namespace

/*
 * Checks that ModuleSoundFXProvider loads its module lazily, at the first sound played, from the
 * first of the given folders that has it. When no folder has it, sounds are dropped and the
 * missing module is reported to stderr just once.
 */
#include "platform/ModuleSoundFXProvider.h"

#include "support/CaptureStderr.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// The module as the build makes it, next to the executable.
const QString kModuleDir = QStringLiteral(NOOK_SOUND_MODULE_DIR);

TEST(ModuleSoundFXProvider, TheModuleIsLoadedAtTheFirstSoundFromTheFirstFolderThatHasIt)
{
    QTemporaryDir empty;
    // An empty path and an empty folder come before the real one, so loading succeeds only if the
    // search passes over both.
    ModuleSoundFXProvider sound({QString(), empty.path(), kModuleDir});
    EXPECT_FALSE(sound.isLoaded());
    sound.playSound(SoundEffect::pop, 0.5f);
    EXPECT_TRUE(sound.isLoaded());
    sound.playSound(SoundEffect::purr, 2.0f);
    EXPECT_TRUE(sound.isLoaded());
}

TEST(ModuleSoundFXProvider, WithoutAModuleSoundsAreDroppedAndItIsLookedForOnce)
{
    QTemporaryDir empty;
    ModuleSoundFXProvider sound({empty.path()});
    CaptureStderr err;
    sound.playSound(SoundEffect::pop, 0.5f);
    sound.playSound(SoundEffect::pop, 0.5f);
    const std::string printed = err.take();
    EXPECT_FALSE(sound.isLoaded());
    const auto first = printed.find("No sound module");
    ASSERT_NE(first, std::string::npos) << printed;
    // A second search starting after the first hit must fail, so the second playSound neither
    // searched nor printed again.
    EXPECT_EQ(printed.find("No sound module", first + 1), std::string::npos) << printed;
}

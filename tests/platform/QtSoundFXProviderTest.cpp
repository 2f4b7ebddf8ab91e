/*
 * Checks QtSoundFXProvider, which looks for an effect's WAV file in a list of folders. It creates
 * a QSoundEffect only when the file exists and an audio output is reported, and reuses that object
 * afterwards. Each test gets a temporary folder in the search list, placed between an empty path
 * and a missing folder, and copies assets from the source tree into it. A separate test checks
 * every shipped sound's header, length and peak level.
 */
#include "platform/qt/QtSoundFXProvider.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QSoundEffect>
#include <QTemporaryDir>


// Qt Multimedia keeps its decoded samples in a cache of its own until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    // Each line suppresses LeakSanitizer reports whose allocation stack passes through the named
    // library.
    return "leak:libQt6Multimedia.so\nleak:libQt6Core.so\n";
}

namespace {

const QString kAssets = QStringLiteral(NOOK_SOURCE_DIR "/assets/sounds");

// A sound folder of the test's own; the output is there unless a test says otherwise.
class QtSoundFXProviderTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    // The provider's lambda captures this, so changing hasOutput between calls changes what the
    // provider sees.
    bool hasOutput = true;
    // Declared after folder and hasOutput, so both are initialised before the provider is built
    // from them.
    QtSoundFXProvider provider{{QString(), folder.path(), kAssets + QStringLiteral("-missing")},
                               [this] { return hasOutput; }};

    void copyAsset(const QString& name)
    {
        writeFile(folder.filePath(name + QStringLiteral(".wav")),
                  readFile(kAssets + u'/' + name + QStringLiteral(".wav")));
    }
};

} // namespace

TEST_F(QtSoundFXProviderTest, AMissingFileIsSilentAndLookedForAgainOnTheNextRequest)
{
    provider.playSound(SoundEffect::pop, 0.8f);
    // Nothing is cached for a missing file, which lets the next request find the copy.
    EXPECT_EQ(provider.loadedSound(QStringLiteral("Pop")), nullptr);

    copyAsset(QStringLiteral("Pop"));
    provider.playSound(SoundEffect::pop, 0.8f);
    const QSoundEffect* pop = provider.loadedSound(QStringLiteral("Pop"));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->source(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("Pop.wav"))));
}

TEST_F(QtSoundFXProviderTest, WithoutAnAudioOutputNothingIsKeptUntilOneAppears)
{
    copyAsset(QStringLiteral("Tink"));
    hasOutput = false;
    // breatheIn plays the Tink file, so only that name is checked.
    provider.playSound(SoundEffect::breatheIn, 0.8f);
    EXPECT_EQ(provider.loadedSound(QStringLiteral("Tink")), nullptr);

    hasOutput = true;
    provider.playSound(SoundEffect::breatheIn, 0.8f);
    EXPECT_NE(provider.loadedSound(QStringLiteral("Tink")), nullptr);
}

TEST_F(QtSoundFXProviderTest, TheVolumeIsClampedWhereItPlaysAndEffectsSharingASoundShareOneObject)
{
    copyAsset(QStringLiteral("Purr"));
    const struct
    {
        float requested;
        float played;
    } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.35f, 0.35f}};
    for (const auto& c : cases) {
        provider.playSound(SoundEffect::purr, c.requested);
        ASSERT_NE(provider.loadedSound(QStringLiteral("Purr")), nullptr);
        EXPECT_FLOAT_EQ(float(provider.loadedSound(QStringLiteral("Purr"))->volume()), c.played) << c.requested;
    }
    const QSoundEffect* purr = provider.loadedSound(QStringLiteral("Purr"));
    // coin is expected to use Purr's file, so playing it must leave the same object in place, not
    // create a second one.
    provider.playSound(SoundEffect::coin, 0.5f);
    EXPECT_EQ(provider.loadedSound(QStringLiteral("Purr")), purr);
}

// Every named sound ships as a short, audible 16-bit PCM WAV.
TEST(SoundAssets, EveryNamedSoundIsAShortAudibleWav)
{
    for (SoundEffect effect : kAllSoundEffects) {
        const QString name = systemSoundName(effect);
        const QByteArray bytes = readFile(kAssets + u'/' + name + QStringLiteral(".wav"));
        // The test assumes the 44-byte canonical header: the RIFF, fmt and data chunk headers with
        // nothing between them.
        ASSERT_GT(bytes.size(), 44) << name.toStdString();
        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        char riff[4], wave[4], fmt[4], data[4];
        quint32 riffSize, fmtSize, sampleRate, byteRate, dataSize;
        quint16 format, channels, blockAlign, bits;
        in.readRawData(riff, 4);
        in >> riffSize;
        in.readRawData(wave, 4);
        in.readRawData(fmt, 4);
        in >> fmtSize >> format >> channels >> sampleRate >> byteRate >> blockAlign >> bits;
        in.readRawData(data, 4);
        in >> dataSize;
        EXPECT_EQ(QByteArray(riff, 4) + QByteArray(wave, 4) + QByteArray(fmt, 4) + QByteArray(data, 4),
                  QByteArray("RIFFWAVEfmt data"))
            << name.toStdString();
        EXPECT_EQ(format, 1);
        EXPECT_EQ(bits, 16);
        EXPECT_EQ(qsizetype(dataSize), bytes.size() - 44);
        // Duration is data bytes over bytes per second at two bytes a sample; at 44100 Hz mono
        // that is 88200 bytes per second, so 44100 data bytes last 0.5 s.
        const double seconds = double(dataSize) / (sampleRate * channels * 2);
        EXPECT_GT(seconds, 0.05) << name.toStdString();
        EXPECT_LT(seconds, 1.5) << name.toStdString();

        qint16 peak = 0;
        // dataSize / 2 is the number of 16-bit samples, counted across all channels together.
        for (quint32 i = 0; i < dataSize / 2; ++i) {
            qint16 sample;
            in >> sample;
            peak = std::max<qint16>(peak, qint16(std::abs(sample)));
        }
        // Above 8000 the sound is loud enough to hear; below 32000 it stays clear of the 16-bit
        // limit of 32767.
        EXPECT_GT(peak, 8000) << name.toStdString();
        EXPECT_LT(peak, 32000) << name.toStdString();
    }
}

#include "graphics/atlas/TesseloAtlasEngine.h"

#include "support/CpuTime.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QImage solidImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(color);
    return image;
}

// A sheet whose cell (col, row) is filled with rgb(col * 30, row * 20, 77).
QImage gridImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 8 / width * 30, y * 11 / height * 20, 77));
    }
    return image;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return chunk + body + crc;
}

// A tiny PNG whose header claims the given size, with the first few bytes of its pixel data.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", qCompress(QByteArray(1024, '\0')).mid(4)) + pngChunk("IEND", {});
}

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Snapshot
{
    bool hasAtlas;
    qint64 atlasKey;
    QString petName;
    bool isAtlasActive;
    bool isSingleFrame;
    qsizetype cached;

    explicit Snapshot(const TesseloAtlasEngine& e)
        : hasAtlas(e.loadedAtlas().has_value()), atlasKey(hasAtlas ? e.loadedAtlas()->cacheKey() : 0),
          petName(e.petName()), isAtlasActive(e.isAtlasActive()), isSingleFrame(e.isSingleFrame()),
          cached(e.cachedFrameCount())
    {}
    bool operator==(const Snapshot&) const = default;
};

class AtlasEngineTest : public ::testing::Test
{
protected:
    // The limit the app sets at launch.
    void SetUp() override { QImageReader::setAllocationLimit(TesseloAtlasEngine::imageAllocationLimitMegabytes); }
    void TearDown() override { QImageReader::setAllocationLimit(m_allocationLimit); }

    const int m_allocationLimit = QImageReader::allocationLimit();
    QTemporaryDir dir;
    QString resourceRoot = dir.path() + u"/share"_s;
    QString sourceRoot = dir.path() + u"/src"_s;
    TesseloAtlasEngine engine{resourceRoot, sourceRoot};

    // Installs a sheet with one cut cell, so "unchanged" covers the cache too.
    void installSheet()
    {
        engine.loadAtlas(gridImage(160, 220), u"Sheet"_s, false);
        engine.getFrame(1, 1);
    }

    // Refused within 200 ms of processor time, without the memory a decode would take, the engine as it was.
    void expectRefusedAtOnce(const QString& path)
    {
        const Snapshot before(engine);
        const long peakBefore = peakResidentKilobytes();
        const CpuTimer work;
        EXPECT_FALSE(engine.loadAtlas(path, u"Refused"_s, true));
        EXPECT_LT(work.elapsedMs(), 200);
        EXPECT_LT(peakResidentKilobytes() - peakBefore, 32 * 1024);
        EXPECT_EQ(Snapshot(engine), before);
    }
};

} // namespace

TEST_F(AtlasEngineTest, NewEngineIsEmpty)
{
    EXPECT_FALSE(engine.loadedAtlas());
    EXPECT_EQ(engine.petName(), u""_s);
    EXPECT_FALSE(engine.isAtlasActive());
    EXPECT_FALSE(engine.isSingleFrame());
    EXPECT_EQ(engine.cachedFrameCount(), 0);
    EXPECT_EQ(TesseloAtlasEngine::columns, 8);
    EXPECT_EQ(TesseloAtlasEngine::rows, 11);
    EXPECT_EQ(TesseloAtlasEngine::cellWidth, 192.0);
    EXPECT_EQ(TesseloAtlasEngine::cellHeight, 208.0);
    EXPECT_FALSE(engine.getFrame(0, 0));
}

TEST_F(AtlasEngineTest, SpeciesLoadInstallsNothingWhicheverFoldersExist)
{
    installSheet();
    const Snapshot before(engine);
    for (int folders = 0; folders < 4; ++folders) {
        if (folders & 1)
            QDir().mkpath(resourceRoot + u"/atlases"_s);
        if (folders & 2)
            QDir().mkpath(sourceRoot + u"/assets/atlases"_s);
        for (PetSpecies species : kAllPetSpecies) {
            EXPECT_FALSE(engine.loadSpeciesAtlas(species, AppLanguage::en)) << folders;
            EXPECT_EQ(Snapshot(engine), before) << folders;
        }
    }
}

TEST_F(AtlasEngineTest, BundledAtlasComesFromTheFirstFolderThatHasThePath)
{
    const QImage green = solidImage(80, 110, QColor(0, 200, 0));
    const QImage blue = solidImage(80, 110, QColor(0, 0, 200));
    QDir().mkpath(resourceRoot + u"/atlases"_s);
    QDir().mkpath(sourceRoot + u"/assets/atlases"_s);
    ASSERT_TRUE(blue.save(sourceRoot + u"/assets/atlases/sheet.png"_s));

    // Only the source tree has it.
    EXPECT_TRUE(engine.loadBundledAtlas(u"sheet.png"_s, u"Dev"_s));
    EXPECT_EQ(engine.loadedAtlas()->pixelColor(0, 0), QColor(0, 0, 200));

    // Both have it: the resource copy wins, and its green backdrop is kept.
    ASSERT_TRUE(green.save(resourceRoot + u"/atlases/sheet.png"_s));
    EXPECT_TRUE(engine.loadBundledAtlas(u"sheet.png"_s, u"Res"_s));
    EXPECT_EQ(engine.petName(), u"Res"_s);
    EXPECT_EQ(engine.loadedAtlas()->pixelColor(0, 0), QColor(0, 200, 0));
    EXPECT_FALSE(engine.isSingleFrame());

    // The resource path exists but is no image: false, and the source tree is not consulted.
    writeFile(resourceRoot + u"/atlases/sheet.png"_s, "not an image");
    const Snapshot before(engine);
    EXPECT_FALSE(engine.loadBundledAtlas(u"sheet.png"_s, u"Other"_s));
    EXPECT_EQ(Snapshot(engine), before);

    // Without a resource folder the source tree is used.
    TesseloAtlasEngine noResources{QString(), sourceRoot};
    EXPECT_TRUE(noResources.loadBundledAtlas(u"sheet.png"_s, u"Dev"_s));
}

TEST(AtlasChromaKey, BoundaryPixels)
{
    struct Case
    {
        int r, g, b, a;
        bool keyedOut;
    };
    const Case cases[] = {
        {0, 101, 0, 255, true},
        {0, 100, 0, 255, false},
        {84, 101, 0, 255, true},
        {85, 101, 0, 255, false},
        {0, 101, 84, 255, true},
        {0, 101, 85, 255, false},
        {0, 255, 0, 255, true},
        {255, 255, 255, 255, false},
        // Premultiplied: green 180 at alpha 128 is tested as about 90.
        {0, 180, 0, 128, false},
        {0, 220, 0, 128, true},
    };
    QImage image(int(std::size(cases)), 1, QImage::Format_RGBA8888);
    for (int i = 0; i < image.width(); ++i)
        image.setPixelColor(i, 0, QColor(cases[i].r, cases[i].g, cases[i].b, cases[i].a));

    const QImage keyed = TesseloAtlasEngine::removeChromaKey(image);
    ASSERT_EQ(keyed.size(), image.size());
    for (int i = 0; i < image.width(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b << "," << c.a);
        if (c.keyedOut) {
            EXPECT_EQ(keyed.pixel(i, 0), 0u);
        } else {
            EXPECT_EQ(keyed.pixelColor(i, 0).alpha(), c.a);
            EXPECT_NEAR(keyed.pixelColor(i, 0).green(), c.g, 1);
        }
    }
}

TEST(AtlasChromaKey, KeepsTheDisplaySizeAndPassesOverImagesWithoutPixels)
{
    QImage hiDpi = solidImage(40, 60, Qt::green);
    hiDpi.setDevicePixelRatio(2);
    const QImage keyed = TesseloAtlasEngine::removeChromaKey(hiDpi);
    EXPECT_EQ(keyed.deviceIndependentSize(), QSizeF(20, 30));
    EXPECT_EQ(keyed.pixel(0, 0), 0u);

    EXPECT_TRUE(TesseloAtlasEngine::removeChromaKey(QImage()).isNull());
    TesseloAtlasEngine engine{QString(), QString()};
    EXPECT_TRUE(engine.loadAtlas(QImage(), u"Empty"_s, true));
    EXPECT_TRUE(engine.isAtlasActive());
}

TEST(AtlasSingleFrame, RatioEdges)
{
    const std::pair<QSize, bool> cases[] = {
        {{1536, 2288}, false}, {{100, 100}, true}, {{200, 100}, true}, {{100, 200}, true},    {{100, 120}, false},
        {{100, 180}, false},   {{100, 119}, true}, {{100, 181}, true}, {{1000, 1300}, false},
    };
    for (const auto& [size, single] : cases) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        TesseloAtlasEngine engine{QString(), QString()};
        EXPECT_TRUE(engine.loadAtlas(solidImage(size.width(), size.height(), Qt::red), u"P"_s, false));
        EXPECT_EQ(engine.isSingleFrame(), single);
        EXPECT_TRUE(engine.isAtlasActive());
    }
    // Width 0: the height is divided by 1.
    EXPECT_TRUE(TesseloAtlasEngine::isSingleFrameSize({0, 10}));
    EXPECT_FALSE(TesseloAtlasEngine::isSingleFrameSize({0, 1.5}));
    EXPECT_TRUE(TesseloAtlasEngine::isSingleFrameSize({0, 0}));
}

TEST_F(AtlasEngineTest, CutsAFullSizeSheetIntoItsCells)
{
    const QImage sheet = gridImage(1536, 2288);
    engine.loadAtlas(sheet, u"Grid"_s, false);
    for (int row = 0; row < 11; ++row) {
        for (int col = 0; col < 8; ++col) {
            SCOPED_TRACE(testing::Message() << col << "_" << row);
            const auto cell = engine.getFrame(col, row);
            ASSERT_TRUE(cell);
            ASSERT_EQ(cell->size(), QSize(192, 208));
            const QRgb expected = qRgb(col * 30, row * 20, 77);
            EXPECT_EQ(cell->pixel(0, 0), expected);
            EXPECT_EQ(cell->pixel(191, 207), expected);
        }
    }
    EXPECT_EQ(engine.getFrame(7, 10)->copy(), sheet.copy(1344, 2080, 192, 208));
    for (auto [col, row] : {std::pair{8, 0}, {-1, 0}, {0, 11}, {0, -1}})
        EXPECT_FALSE(engine.getFrame(col, row)) << col << "_" << row;
}

TEST_F(AtlasEngineTest, CellsOfAnOddSizedSheetTileItWithoutGaps)
{
    const QImage sheet = gridImage(100, 150);
    engine.loadAtlas(sheet, u"Odd"_s, false);
    ASSERT_FALSE(engine.isSingleFrame());
    int top = 0;
    for (int row = 0; row < 11; ++row) {
        int left = 0;
        int height = 0;
        for (int col = 0; col < 8; ++col) {
            const QImage cell = *engine.getFrame(col, row);
            EXPECT_EQ(cell, sheet.copy(left, top, cell.width(), cell.height())) << col << "_" << row;
            EXPECT_GE(cell.width(), 12);
            EXPECT_LE(cell.width(), 13);
            left += cell.width();
            height = cell.height();
        }
        EXPECT_EQ(left, 100);
        top += height;
    }
    EXPECT_EQ(top, 150);
}

TEST_F(AtlasEngineTest, CachesCellsUntilTheNextLoad)
{
    engine.loadAtlas(gridImage(160, 220), u"First"_s, false);
    const QImage first = *engine.getFrame(2, 3);
    EXPECT_EQ(engine.getFrame(2, 3)->cacheKey(), first.cacheKey());
    EXPECT_EQ(engine.cachedFrameCount(), 1);

    const QImage next = solidImage(160, 220, Qt::blue);
    engine.loadAtlas(next, u"Second"_s, false);
    EXPECT_EQ(engine.cachedFrameCount(), 0);
    EXPECT_EQ(engine.getFrame(2, 3)->pixelColor(0, 0), QColor(Qt::blue));

    // A single picture is returned whole and never cached.
    const QImage picture = solidImage(50, 50, Qt::red);
    engine.loadAtlas(picture, u"Pic"_s, false);
    EXPECT_EQ(engine.getFrame(5, 9)->cacheKey(), engine.loadedAtlas()->cacheKey());
    EXPECT_EQ(engine.getFrame(99, -4)->size(), QSize(50, 50));
    EXPECT_EQ(engine.cachedFrameCount(), 0);
}

TEST_F(AtlasEngineTest, GazeFramesAndActionRows)
{
    engine.loadAtlas(gridImage(1536, 2288), u"Grid"_s, false);
    const std::tuple<qint64, int, int> gazes[] = {{-5, 0, 9}, {0, 0, 9},   {3, 3, 9},  {7, 7, 9},
                                                  {8, 0, 10}, {15, 7, 10}, {20, 7, 10}};
    for (const auto& [index, col, row] : gazes)
        EXPECT_EQ(engine.getLookDirectionFrame(index)->cacheKey(), engine.getFrame(col, row)->cacheKey()) << index;

    const std::tuple<PetAction, qint64, qint64> rows[] = {
        {PetAction::idle, 0, 0},  {PetAction::sit, 0, 0},     {PetAction::walk, 1, 2},    {PetAction::run, 1, 2},
        {PetAction::eat, 3, 3},   {PetAction::fall, 4, 4},    {PetAction::dragged, 4, 4}, {PetAction::cheer, 4, 4},
        {PetAction::sleep, 5, 5}, {PetAction::pouting, 5, 5}, {PetAction::work, 7, 7},    {PetAction::climb, 8, 8},
    };
    for (const auto& [action, right, left] : rows) {
        EXPECT_EQ(TesseloAtlasEngine::getRow(action, false), right) << rawValue(action).toStdString();
        EXPECT_EQ(TesseloAtlasEngine::getRow(action, true), left) << rawValue(action).toStdString();
    }
}

TEST_F(AtlasEngineTest, AnnouncesEveryAssignmentInOrder)
{
    QStringList seen;
    // The atlas, the name and whether it is active have no signal of their own: changed() alone.
    QObject::connect(&engine, &TesseloAtlasEngine::isSingleFrameChanged, &engine, [&](bool value) {
        // Delivered after the value is stored.
        EXPECT_EQ(value, engine.isSingleFrame());
        seen << u"single"_s;
    });
    QObject::connect(&engine, &TesseloAtlasEngine::changed, &engine, [&] { seen << u"changed"_s; });

    engine.loadAtlas(solidImage(10, 10, Qt::red), u"Pic"_s, false);
    EXPECT_EQ(seen, (QStringList{u"changed"_s, u"changed"_s, u"single"_s, u"changed"_s, u"changed"_s}));

    seen.clear();
    engine.unloadAtlas();
    EXPECT_EQ(seen, (QStringList{u"changed"_s, u"changed"_s, u"single"_s, u"changed"_s}));
    EXPECT_FALSE(engine.loadedAtlas());
    EXPECT_FALSE(engine.isAtlasActive());
    EXPECT_FALSE(engine.isSingleFrame());
    EXPECT_EQ(engine.petName(), u"Pic"_s);

    // Unloading an empty engine still announces.
    seen.clear();
    engine.unloadAtlas();
    EXPECT_EQ(seen, (QStringList{u"changed"_s, u"changed"_s, u"single"_s, u"changed"_s}));
}

TEST_F(AtlasEngineTest, UnloadEmptiesTheCacheAndKeepsTheName)
{
    installSheet();
    engine.unloadAtlas();
    EXPECT_EQ(engine.cachedFrameCount(), 0);
    EXPECT_FALSE(engine.getFrame(1, 1));
    EXPECT_EQ(engine.petName(), u"Sheet"_s);
}

TEST_F(AtlasEngineTest, CustomImageFileIsKeyedOut)
{
    QImage picture = solidImage(30, 30, QColor(0, 255, 0));
    picture.setPixelColor(15, 15, QColor(200, 120, 40));
    const QString path = dir.path() + u"/Mochi.png"_s;
    ASSERT_TRUE(picture.save(path));

    EXPECT_TRUE(engine.loadAtlas(path, u"Mochi"_s, true));
    EXPECT_EQ(engine.petName(), u"Mochi"_s);
    EXPECT_TRUE(engine.isSingleFrame());
    EXPECT_EQ(engine.loadedAtlas()->pixel(0, 0), 0u);
    EXPECT_EQ(engine.loadedAtlas()->pixelColor(15, 15), QColor(200, 120, 40));
}

TEST_F(AtlasEngineTest, UnusableFilesLeaveTheEngineAsItWas)
{
    installSheet();
    const Snapshot before(engine);
    writeFile(dir.path() + u"/notes.png"_s, "just some text");
    writeFile(dir.path() + u"/empty.png"_s, {});
    const QString cases[] = {dir.path() + u"/notes.png"_s, dir.path() + u"/empty.png"_s, dir.path() + u"/missing.png"_s,
                             dir.path()};
    for (const QString& path : cases) {
        EXPECT_FALSE(engine.loadAtlas(path, u"Nope"_s, true)) << path.toStdString();
        EXPECT_EQ(Snapshot(engine), before) << path.toStdString();
    }
}

TEST_F(AtlasEngineTest, OversizedImageIsRefusedWithoutAllocating)
{
    installSheet();
    const Snapshot before(engine);
    const QString path = dir.path() + u"/huge.png"_s;
    writeFile(path, pngClaiming(60000, 60000));

    const long peakBefore = peakResidentKilobytes();
    EXPECT_FALSE(engine.loadAtlas(path, u"Huge"_s, true));
    EXPECT_LT(peakResidentKilobytes() - peakBefore, 32 * 1024);
    EXPECT_EQ(Snapshot(engine), before);
}

namespace {

// A GIF of one empty frame on a screen of the given size: a few dozen bytes whatever the size. The frame is
// as large as the screen unless given, at 0,0 unless given; a comment before it fills `padding` bytes, and
// `junkBlocks` full data blocks of zeros follow its pixels' end code.
QByteArray gifOfSize(quint16 width, quint16 height, QSize frame = {}, QPoint at = {}, int padding = 0,
                     int junkBlocks = 0)
{
    if (!frame.isValid())
        frame = QSize(width, height);
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char((value >> 8) & 0xff));
    };
    word(width);
    word(height);
    gif.append("\x80\x00\x00", 3); // a two-colour table follows
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    for (; padding > 0; padding -= 255)
        gif.append("\x21\xfe\xff", 3).append(QByteArray(255, 'x')).append('\x00');
    gif.append('\x2c'); // the frame
    word(at.x());
    word(at.y());
    word(frame.width());
    word(frame.height());
    gif.append("\x00\x02\x02\x44\x01", 5);
    for (int i = 0; i < junkBlocks; ++i)
        gif.append('\xff').append(QByteArray(255, '\0'));
    gif.append("\x00\x3b", 2);
    return gif;
}

// An icon file whose one directory entry (16 × 16) holds `picture`.
QByteArray iconHolding(const QByteArray& picture)
{
    QByteArray icon("\x00\x00\x01\x00\x01\x00", 6);
    QByteArray entry("\x10\x10\x00\x00\x01\x00\x20\x00", 8);
    entry.append(8, '\0');
    qToLittleEndian<quint32>(quint32(picture.size()), entry.data() + 8);
    qToLittleEndian<quint32>(22, entry.data() + 12);
    return icon + entry + picture;
}

} // namespace

// A tiny file that claims a huge picture holds mostly nothing: its decoder may not allocate that picture.
TEST_F(AtlasEngineTest, ATinyGifClaimingAHugePictureIsRefusedAtOnce)
{
    installSheet();
    const QString huge = dir.path() + u"/huge.gif"_s;
    writeFile(huge, gifOfSize(5790, 5790));
    ASSERT_LT(QFileInfo(huge).size(), 64);

    expectRefusedAtOnce(huge);

    // A small picture in as few bytes still loads.
    const QString small = dir.path() + u"/small.gif"_s;
    writeFile(small, gifOfSize(40, 40));
    EXPECT_TRUE(engine.loadAtlas(small, u"Small"_s, true));
    EXPECT_EQ(engine.loadedAtlas()->size(), QSize(40, 40));
}

// The reader reports a GIF's first frame and an icon's directory entry, but the decoder allocates the GIF's
// whole screen and the picture the icon holds: the allocation limit holds for those.
TEST_F(AtlasEngineTest, APictureLargerThanItsReportedSizeIsRefusedAtOnce)
{
    installSheet();
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"canvas.gif", gifOfSize(5790, 5790, QSize(1, 1))},
        {"unset-screen.gif", gifOfSize(0, 0, QSize(1, 1), QPoint(5790, 5790))},
        // Kilobytes of comments hold no pixels.
        {"commented.gif", gifOfSize(5790, 5790, QSize(1, 1), {}, 4000)},
        // Nor do bytes after the pixels' end code, which the decoder skips.
        {"junk-after-end-code.gif", gifOfSize(5790, 5790, QSize(1, 1), {}, 0, 9)},
        {"png-inside.ico", iconHolding(pngClaiming(5790, 5790))},
        {"png-inside.png", iconHolding(pngClaiming(5790, 5790))},
        // The largest edges a PNG header may give: their area in bytes is beyond 64 bits' reach.
        {"largest-png-inside.ico", iconHolding(pngClaiming(0x7fffffff, 0x7fffffff))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + u'/' + QString::fromLatin1(c.name);
        writeFile(path, c.bytes);
        expectRefusedAtOnce(path);
    }

    // A small frame on a small screen still loads, at the screen's size.
    const QString small = dir.path() + u"/small-frame.gif"_s;
    writeFile(small, gifOfSize(40, 60, QSize(1, 1), QPoint(3, 4)));
    EXPECT_TRUE(engine.loadAtlas(small, u"Small"_s, true));
    EXPECT_EQ(engine.loadedAtlas()->size(), QSize(40, 60));
}

// The largest pictures the limit is sized for still load: a full-size sheet for a dense screen, and a photo.
TEST_F(AtlasEngineTest, ASheetForADenseScreenAndAPhotoStillLoad)
{
    const QSize sizes[] = {{3072, 4576}, {4000, 3000}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(size.width());
        const QString path = dir.path() + u"/photo.jpg"_s;
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(QColor(200, 120, 40));
        ASSERT_TRUE(photo.save(path, "JPEG", 50));
        EXPECT_TRUE(engine.loadAtlas(path, u"Photo"_s, true));
        EXPECT_EQ(engine.loadedAtlas()->size(), size);
    }
}

namespace {

// A named pipe: a read of it waits until the test writes the picture, so a read is running for as long as
// the test wants.
class Pipe
{
public:
    explicit Pipe(const QString& path) : m_path(path)
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    QString path() const { return m_path; }
    // Blocks until the reader has opened it.
    void write(const QByteArray& bytes) const
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QString m_path;
};

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool readsEnded()
{
    const bool ended = waitUntil([] { return TesseloAtlasEngine::backgroundReadsRunning() == 0; }, 30000);
    // What they handed back is delivered.
    QCoreApplication::processEvents();
    return ended;
}

} // namespace

// The main thread goes on while the file is read; the picture, keyed, is installed once read, and a file
// that is no image changes nothing.
TEST_F(AtlasEngineTest, ABackgroundLoadInstallsThePictureOnceItIsRead)
{
    installSheet();
    const Snapshot before(engine);
    const Pipe pipe(dir.path() + u"/slow.png"_s);
    engine.loadAtlasInBackground(pipe.path(), u"Slow"_s, true);
    EXPECT_TRUE(engine.isLoadingInBackground());
    QCoreApplication::processEvents();
    EXPECT_EQ(Snapshot(engine), before);

    QImage picture = solidImage(40, 40, Qt::blue);
    picture.setPixelColor(0, 0, Qt::green);
    pipe.write(pngBytes(picture));
    ASSERT_TRUE(waitUntil([&] { return !engine.isLoadingInBackground(); }, 30000));
    ASSERT_TRUE(engine.isAtlasActive());
    EXPECT_EQ(engine.petName(), u"Slow"_s);
    EXPECT_EQ(engine.loadedAtlas()->size(), QSize(40, 40));
    EXPECT_EQ(qAlpha(engine.loadedAtlas()->pixel(0, 0)), 0);
    EXPECT_EQ(engine.loadedAtlas()->pixelColor(1, 1), QColor(Qt::blue));

    const Snapshot loaded(engine);
    const Pipe notes(dir.path() + u"/notes.png"_s);
    engine.loadAtlasInBackground(notes.path(), u"Notes"_s, true);
    notes.write("just some text");
    ASSERT_TRUE(waitUntil([&] { return !engine.isLoadingInBackground(); }, 30000));
    EXPECT_EQ(Snapshot(engine), loaded);
}

// What came after a read started wins over it: a later background load, a load, an unload, a species
// change (also to a species without an atlas of its own).
TEST_F(AtlasEngineTest, AReadOvertakenByALaterChangeIsDropped)
{
    const QImage red = solidImage(30, 30, Qt::red);
    const QString later = dir.path() + u"/later.png"_s;
    ASSERT_TRUE(solidImage(20, 20, Qt::blue).save(later));
    const std::function<void()> changes[] = {
        [&] { engine.loadAtlasInBackground(later, u"Later"_s, false); },
        [&] { engine.loadAtlas(solidImage(20, 20, Qt::blue), u"Later"_s, false); },
        [&] { engine.unloadAtlas(); },
        [&] { engine.loadSpeciesAtlas(PetSpecies::puppetDragon, AppLanguage::en); },
    };
    int i = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(i);
        const Pipe pipe(dir.path() + u"/first-%1.png"_s.arg(i++));
        engine.loadAtlasInBackground(pipe.path(), u"First"_s, false);
        change();
        ASSERT_TRUE(waitUntil([&] { return !engine.isLoadingInBackground(); }, 30000));
        const Snapshot after(engine);

        pipe.write(pngBytes(red));
        ASSERT_TRUE(readsEnded());
        EXPECT_EQ(Snapshot(engine), after);
        EXPECT_NE(engine.petName(), u"First"_s);
    }
}

// An engine may go while its read runs: the read ends on its own and hands back nothing.
TEST_F(AtlasEngineTest, AReadOutlivesItsEngine)
{
    const Pipe pipe(dir.path() + u"/slow.png"_s);
    {
        TesseloAtlasEngine gone{QString(), QString()};
        gone.loadAtlasInBackground(pipe.path(), u"Gone"_s, true);
    }
    EXPECT_EQ(TesseloAtlasEngine::backgroundReadsRunning(), 1);
    pipe.write(pngBytes(solidImage(30, 30, Qt::red)));
    EXPECT_TRUE(readsEnded());
}

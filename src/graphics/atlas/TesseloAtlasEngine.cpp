#include "TesseloAtlasEngine.h"

#include "core/localization/L10n.h"
#include "core/util/DataFolders.h"
#include "core/util/Observable.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRect>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::atomic<int> g_backgroundReads{0};

QString installedAtlasRoot()
{
    const QStringList roots = DataFolders::installedRoots();
    for (const QString& root : roots) {
        if (QFileInfo(root + QStringLiteral("/atlases")).isDir())
            return root;
    }
    return roots.last();
}

int pixelEdge(double position)
{
    return int(std::lround(position));
}

} // namespace

TesseloAtlasEngine::TesseloAtlasEngine(QObject* parent) : TesseloAtlasEngine(installedAtlasRoot(), QString(), parent) {}

// Held by the engine and by each of its reading threads. A thread hands its picture back under the lock, so the
// engine cannot go while it posts; an engine that has gone is null.
struct TesseloAtlasEngine::ReadBack
{
    std::mutex mutex;
    TesseloAtlasEngine* engine = nullptr;
};

TesseloAtlasEngine::TesseloAtlasEngine(const QString& resourceRoot, const QString& sourceRoot, QObject* parent)
    : QObject(parent), m_resourceRoot(resourceRoot), m_sourceRoot(sourceRoot), m_readBack(std::make_shared<ReadBack>())
{
    m_readBack->engine = this;
}

TesseloAtlasEngine::~TesseloAtlasEngine()
{
    const std::lock_guard lock(m_readBack->mutex);
    m_readBack->engine = nullptr;
}

template <typename T, typename Signal> void TesseloAtlasEngine::assign(T& field, const T& value, Signal signal)
{
    publish(this, field, T(value), signal); // a copy: `value` may alias the field
}

bool TesseloAtlasEngine::loadSpeciesAtlas(PetSpecies species, AppLanguage language)
{
    // A species change drops an import still being read, also when the species has no atlas.
    m_backgroundLoad = 0;
    return loadBundledAtlas(atlasFileName(species), L10n::displayName(species, language));
}

bool TesseloAtlasEngine::loadBundledAtlas(const QString& fileName, const QString& petName)
{
    // A species atlas never has its green backdrop removed.
    if (!m_resourceRoot.isEmpty()) {
        const QString resource = m_resourceRoot + QStringLiteral("/atlases/") + fileName;
        if (QFileInfo::exists(resource))
            return loadAtlas(resource, petName, false);
    }
    const QString development = m_sourceRoot + QStringLiteral("/assets/atlases/") + fileName;
    if (!m_sourceRoot.isEmpty() && QFileInfo::exists(development))
        return loadAtlas(development, petName, false);
    return false;
}

std::optional<QImage> TesseloAtlasEngine::readImageFile(const QString& filePath, bool autoKeyOutGreen)
{
    // The decoder allocates the picture it decodes (a GIF's whole screen, the picture inside an icon) only
    // within QImageReader's allocation limit.
    QImageReader reader(filePath);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return autoKeyOutGreen ? removeChromaKey(image) : image;
}

bool TesseloAtlasEngine::loadAtlas(const QString& filePath, const QString& petName, bool autoKeyOutGreen)
{
    const std::optional<QImage> image = readImageFile(filePath, autoKeyOutGreen);
    return image && loadAtlas(*image, petName, false);
}

// One read on its thread: what the thread holds, counted as running from when it is made until all of it is
// released. If the thread cannot start, it is released (and uncounted) where it was made.
struct TesseloAtlasEngine::BackgroundRead
{
    struct Counted
    {
        Counted() { ++g_backgroundReads; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
        ~Counted() { --g_backgroundReads; }
    };
    // First, so it goes last.
    Counted counted;
    std::shared_ptr<ReadBack> readBack;
    quint64 load;
    QString filePath;
    QString petName;
    bool autoKeyOutGreen;

    void run() const
    {
        std::optional<QImage> image = readImageFile(filePath, autoKeyOutGreen);
        const std::lock_guard lock(readBack->mutex);
        if (TesseloAtlasEngine* engine = readBack->engine)
            QMetaObject::invokeMethod(
                engine,
                [engine, load = load, image = std::move(image), petName = petName] {
                    engine->finishBackgroundLoad(load, image, petName);
                },
                Qt::QueuedConnection);
    }
};

void TesseloAtlasEngine::loadAtlasInBackground(const QString& filePath, const QString& petName, bool autoKeyOutGreen)
{
    const quint64 load = ++m_backgroundLoads;
    m_backgroundLoad = load;
    auto read = std::make_unique<BackgroundRead>();
    read->readBack = m_readBack;
    read->load = load;
    read->filePath = filePath;
    read->petName = petName;
    read->autoKeyOutGreen = autoKeyOutGreen;
    // Detached: nothing waits for a read, not even the end of the process. The read is released as the
    // thread's last act, and only then stops counting as running.
    try {
        std::thread([read = std::move(read)]() mutable {
            read->run();
            read.reset();
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the read was released with the function that would have run it. Nothing will be installed.
        m_backgroundLoad = 0;
    }
}

int TesseloAtlasEngine::backgroundReadsRunning()
{
    return g_backgroundReads.load();
}

void TesseloAtlasEngine::finishBackgroundLoad(quint64 load, const std::optional<QImage>& image, const QString& petName)
{
    if (load != m_backgroundLoad)
        return;
    m_backgroundLoad = 0;
    if (image)
        loadAtlas(*image, petName, false);
}

bool TesseloAtlasEngine::loadAtlas(const QImage& image, const QString& petName, bool autoKeyOutGreen)
{
    m_backgroundLoad = 0;
    const QImage installed = autoKeyOutGreen ? removeChromaKey(image) : image;
    publish(this, m_loadedAtlas, std::optional<QImage>(installed));
    publish(this, m_petName, petName);
    m_frameCache.clear();
    assign(m_isSingleFrame, isSingleFrameSize(installed.deviceIndependentSize()),
           &TesseloAtlasEngine::isSingleFrameChanged);
    publish(this, m_isAtlasActive, true);
    return true;
}

void TesseloAtlasEngine::unloadAtlas()
{
    m_backgroundLoad = 0;
    publish(this, m_loadedAtlas, std::optional<QImage>());
    publish(this, m_isAtlasActive, false);
    assign(m_isSingleFrame, false, &TesseloAtlasEngine::isSingleFrameChanged);
    m_frameCache = {};
}

QImage TesseloAtlasEngine::removeChromaKey(const QImage& image)
{
    if (image.isNull())
        return image;
    // Red, green, blue, alpha bytes with the colours premultiplied, so a translucent pixel is tested with its
    // colours already scaled down by its alpha.
    QImage keyed = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (keyed.isNull())
        return image;
    const int width = keyed.width();
    for (int y = 0; y < keyed.height(); ++y) {
        uchar* pixel = keyed.scanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const float red = pixel[0];
            const float green = pixel[1];
            const float blue = pixel[2];
            if (green > 100.0f && green > 1.2f * red && green > 1.2f * blue)
                std::fill_n(pixel, 4, uchar(0));
        }
    }
    keyed.setDevicePixelRatio(image.devicePixelRatio());
    return keyed;
}

bool TesseloAtlasEngine::isSingleFrameSize(QSizeF displaySize)
{
    const double ratio = displaySize.height() / std::max(displaySize.width(), 1.0);
    return ratio < 1.2 || ratio > 1.8;
}

std::optional<QImage> TesseloAtlasEngine::getFrame(qint64 col, qint64 row)
{
    if (!m_loadedAtlas)
        return std::nullopt;
    if (m_isSingleFrame)
        return *m_loadedAtlas;
    if (col < 0 || col >= columns || row < 0 || row >= rows)
        return std::nullopt;

    const qint64 key = row * columns + col;
    if (const auto it = m_frameCache.constFind(key); it != m_frameCache.cend())
        return *it;

    // Cell edges that fall between pixels are rounded, so neighbouring cells tile the image without gaps or
    // overlap and keep the sheet's pixels unresampled.
    const QImage& atlas = *m_loadedAtlas;
    const double cellPixelWidth = double(atlas.width()) / double(columns);
    const double cellPixelHeight = double(atlas.height()) / double(rows);
    const int left = pixelEdge(double(col) * cellPixelWidth);
    const int right = pixelEdge(double(col + 1) * cellPixelWidth);
    const int top = pixelEdge(double(row) * cellPixelHeight);
    const int bottom = pixelEdge(double(row + 1) * cellPixelHeight);
    QImage cell;
    if (right > left && bottom > top) {
        cell = atlas.copy(QRect(left, top, right - left, bottom - top));
        cell.setDevicePixelRatio(atlas.devicePixelRatio());
    }
    m_frameCache.insert(key, cell);
    return cell;
}

qint64 TesseloAtlasEngine::getRow(PetAction action, bool isFacingLeft)
{
    switch (action) {
    case PetAction::idle:
    case PetAction::sit:
        return 0;
    case PetAction::walk:
    case PetAction::run:
        return isFacingLeft ? 2 : 1;
    case PetAction::eat:
        return 3;
    case PetAction::fall:
    case PetAction::dragged:
    case PetAction::cheer:
        return 4;
    case PetAction::sleep:
    case PetAction::pouting:
        return 5;
    case PetAction::work:
        return 7;
    case PetAction::climb:
        return 8;
    }
    return 0;
}

std::optional<QImage> TesseloAtlasEngine::getLookDirectionFrame(qint64 directionIndex)
{
    const qint64 index = std::clamp<qint64>(directionIndex, 0, 15);
    return index < 8 ? getFrame(index, 9) : getFrame(index - 8, 10);
}

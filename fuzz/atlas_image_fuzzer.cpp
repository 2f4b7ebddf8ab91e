// A custom atlas image from the user's disk: read within the app's allocation limit, keyed out, and cut into
// frames.
#include "graphics/atlas/TesseloAtlasEngine.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString g_imagePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // As the app sets it at launch.
    QImageReader::setAllocationLimit(TesseloAtlasEngine::imageAllocationLimitMegabytes);
    static QTemporaryDir folder;
    g_imagePath = folder.path() + QStringLiteral("/atlas");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        QFile file(g_imagePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TesseloAtlasEngine engine{QString(), QString()};
    if (!engine.loadAtlas(g_imagePath, QStringLiteral("Fuzz"), true))
        return 0;
    (void)engine.getFrame(0, 0);
    (void)engine.getFrame(TesseloAtlasEngine::columns - 1, TesseloAtlasEngine::rows - 1);
    (void)engine.getFrame(3, 5);
    (void)engine.getLookDirectionFrame(0);
    (void)engine.getLookDirectionFrame(15);
    return 0;
}

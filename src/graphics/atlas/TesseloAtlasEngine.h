#pragma once

#include "core/models/AppLanguage.h"
#include "core/models/PetAction.h"
#include "core/models/PetSpecies.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

// Holds at most one sprite sheet (8 × 11 cells) or one whole pet picture, and cuts frames from it.
// Main thread only.
//
// Every assignment of a published field announces itself, even of an equal value, in this order:
// the value is stored, then the field's own <field>Changed(value) where it has one, then changed().
class TesseloAtlasEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 columns = 8;
    static constexpr qint64 rows = 11;
    // Nominal cell of a full-size sheet; frames are always cut from the actual image size.
    static constexpr double cellWidth = 192;
    static constexpr double cellHeight = 208;
    // The most an image decoder may allocate for one picture (QImageReader's allocation limit, set by the
    // process at launch): a full-size sheet drawn for a screen of twice the pixel density, 3072 × 4576 at
    // four bytes a pixel. A 4000 × 3000 photo fits.
    static constexpr int imageAllocationLimitMegabytes =
        int((qint64(columns * cellWidth * 2) * qint64(rows * cellHeight * 2) * 4 + (1 << 20) - 1) >> 20);

    // Looks for atlases in the first installed data folder that has them (see DataFolders).
    explicit TesseloAtlasEngine(QObject* parent = nullptr);
    // `resourceRoot` and `sourceRoot` are the folders holding "atlases/" and "assets/atlases/"; an empty
    // root means there is none.
    TesseloAtlasEngine(const QString& resourceRoot, const QString& sourceRoot, QObject* parent = nullptr);
    // A read still running in the background is abandoned: its picture is dropped when it ends.
    ~TesseloAtlasEngine() override;

    // --- published fields ---
    const std::optional<QImage>& loadedAtlas() const { return m_loadedAtlas; }
    QString petName() const { return m_petName; }
    bool isAtlasActive() const { return m_isAtlasActive; }
    bool isSingleFrame() const { return m_isSingleFrame; }

    // --- loading ---
    // Loads the species' atlas under the species' display name in `language`; false when there is none. Either
    // way a background load still running is dropped.
    bool loadSpeciesAtlas(PetSpecies species, AppLanguage language);
    // Loads `fileName` from the first atlas folder where that path exists; the second folder is tried only
    // when the path is missing from the first. False, engine unchanged, when the found path is no image.
    bool loadBundledAtlas(const QString& fileName, const QString& petName);
    // Reads an image file. False with the engine unchanged when the file is unreadable, empty or not an image,
    // or when its decoder would allocate more than the allocation limit for it. Decodes on the calling thread:
    // for files of the app's own.
    bool loadAtlas(const QString& filePath, const QString& petName, bool autoKeyOutGreen);
    // The same for a file from the user's disk, so untrusted: it is decoded (and its green keyed out) on a
    // thread of its own, so neither a slow picture nor a hostile one holds the main thread, and installed on
    // the main thread once it is read. A later load or unload (a species change among them), or the engine's
    // end, drops a read still running; it is never waited for. A file that cannot be read changes nothing.
    void loadAtlasInBackground(const QString& filePath, const QString& petName, bool autoKeyOutGreen);
    // Whether a load started by loadAtlasInBackground is yet to be installed or dropped.
    bool isLoadingInBackground() const { return m_backgroundLoad != 0; }
    // How many background reads of any engine are still running: a read counts until its thread has released
    // all it holds. The process may end while one runs, but must then not tear down what the decoder may be
    // using.
    static int backgroundReadsRunning();
    // Installs the image (without its green backdrop when asked) and empties the frame cache. Always true.
    bool loadAtlas(const QImage& image, const QString& petName, bool autoKeyOutGreen);
    // Removes the image and the cached frames; the pet name stays.
    void unloadAtlas();

    // A copy whose strongly green pixels are fully transparent, tested on premultiplied RGBA bytes; the given
    // image itself when it cannot be processed.
    static QImage removeChromaKey(const QImage& image);
    // Whether an image of this display size is one whole picture rather than a sheet.
    static bool isSingleFrameSize(QSizeF displaySize);

    // --- frames ---
    // The cell at (col, row): nothing when no image is installed or the cell lies outside the 8 × 11 grid; the
    // whole picture for a single pet picture. Cells are cut once per image and then served from a cache.
    std::optional<QImage> getFrame(qint64 col, qint64 row);
    // The sheet row that holds the action's animation.
    static qint64 getRow(PetAction action, bool isFacingLeft);
    // The gaze frame; the index is clamped to 0...15 (rows 9 and 10).
    std::optional<QImage> getLookDirectionFrame(qint64 directionIndex);

    // Number of cells cut and cached from the installed image.
    qsizetype cachedFrameCount() const { return m_frameCache.size(); }

Q_SIGNALS:
    void changed();

    void isSingleFrameChanged(bool value);

private:
    template <typename T, typename Signal> void assign(T& field, const T& value, Signal signal);
    // Decodes a file (any thread); nothing when it is no image or too large to decode.
    static std::optional<QImage> readImageFile(const QString& filePath, bool autoKeyOutGreen);
    void finishBackgroundLoad(quint64 load, const std::optional<QImage>& image, const QString& petName);

    struct ReadBack;
    struct BackgroundRead;

    QString m_resourceRoot;
    QString m_sourceRoot;

    std::optional<QImage> m_loadedAtlas;
    QString m_petName;
    bool m_isAtlasActive = false;
    bool m_isSingleFrame = false;
    // Cut cells by cell index (row × columns + col).
    QHash<qint64, QImage> m_frameCache;
    // Background loads are counted; the one waiting to be installed, 0 when none is (any other load or an
    // unload drops it).
    quint64 m_backgroundLoads = 0;
    quint64 m_backgroundLoad = 0;
    // The way back from reading threads to this engine, emptied when the engine goes.
    std::shared_ptr<ReadBack> m_readBack;
};

/*
 * Finds calendar files and reads them without blocking. One Walker serves a whole scan: its set of
 * folder identities (device and inode) and its running file count are shared, so a folder reached
 * twice is entered once and the file cap holds across calendarsDir and every collection.
 * scanIcsFiles walks calendarsDir deep and each collection one level down, sorting each group by
 * path, and records each folder entered. readRegularFile judges type and size on the opened
 * descriptor.
 */
#include "IcsCalendarFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only calendarsDir is walked this deep; collections get depth 1.
constexpr int kMaxDepth = 16;

bool isIcs(const QString& name)
{
    return name.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
}

// A folder's identity, so a link back up the tree is entered only once.
std::optional<QPair<quint64, quint64>> folderId(const QString& path)
{
    struct stat st;
    // stat follows links, so a linked folder gets its target's identity; a missing path or a
    // non-folder is skipped.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return QPair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino));
}

class Walker
{
public:
    Walker(IcsScan& scan, qsizetype maxFiles) : m_scan(scan), m_maxFiles(maxFiles) {}

    // Files below `dir`, sorted; `depth` folders further down at most.
    QStringList walk(const QString& dir, int depth)
    {
        QStringList files;
        const auto id = folderId(dir);
        // m_seen spans every walk of the scan, so a collection folder already entered below
        // calendarsDir adds nothing again.
        if (!id || m_seen.contains(*id))
            return files;
        m_seen.insert(*id);
        m_scan.folders.append(dir);
        const QFileInfoList entries = QDir(dir).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (m_count >= m_maxFiles)
                break;
            if (entry.isDir()) {
                // With depth 1 a collection yields its own files and those of its direct
                // subfolders, nothing deeper.
                if (depth > 0)
                    files += walk(entry.filePath(), depth - 1);
            } else if (isIcs(entry.fileName())) {
                files.append(entry.filePath());
                ++m_count;
            }
        }
        return files;
    }

private:
    IcsScan& m_scan;
    qsizetype m_maxFiles;
    qsizetype m_count = 0;
    QSet<QPair<quint64, quint64>> m_seen;
};

} // namespace

IcsSourceFolders IcsSourceFolders::standard()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {
        .calendarsDir = data + QStringLiteral("/Nookling/calendars"),
        .collectionDirs = {data + QStringLiteral("/evolution/calendar"), data + QStringLiteral("/evolution/tasks")},
    };
}

IcsScan scanIcsFiles(const IcsSourceFolders& folders, qsizetype maxFiles)
{
    IcsScan scan;
    Walker walker(scan, maxFiles);
    QStringList own = walker.walk(folders.calendarsDir, kMaxDepth);
    // Each folder's entries come sorted by name; this sort puts the whole group in full-path
    // order.
    own.sort();
    scan.files += own;
    QStringList collections;
    for (const QString& dir : folders.collectionDirs)
        collections += walker.walk(dir, 1);
    collections.sort();
    scan.files += collections;
    return scan;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    // Non-blocking, so opening a FIFO without a writer returns at once; fstat then turns it away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    // Checking the open descriptor, not the path, judges exactly the file that is then read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    // The buffer holds the size seen at open; the loop stops once it is full, and a file that
    // shrank is cut to what was read.
    bytes.resize(qsizetype(st.st_size));
    qint64 done = 0;
    // The file may grow while read: never past the cap.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Any error other than EINTR, or end of file, ends the read, keeping the bytes already
        // read.
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(qsizetype(done));
    return bytes;
}

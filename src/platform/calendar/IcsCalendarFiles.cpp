#include "IcsCalendarFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxDepth = 16;

bool isIcs(const QString& name)
{
    return name.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
}

// A folder's identity, so a link back up the tree is entered only once.
std::optional<QPair<quint64, quint64>> folderId(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return QPair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino));
}

class Walker
{
public:
    Walker(IcsScan& scan, const QString& home, qsizetype maxFiles, qsizetype maxFolders)
        : m_scan(scan), m_home(QFileInfo(home).canonicalFilePath()), m_maxFiles(maxFiles), m_maxFolders(maxFolders)
    {}

    // Files below the source `dir`, sorted; `depth` folders further down at most. A folder right in the
    // source is entered only when `enter` takes its name.
    QStringList walkSource(const QString& dir, int depth, std::function<bool(const QString&)> enter = {})
    {
        m_enter = std::move(enter);
        QStringList files;
        walk(dir, depth, 0, files);
        return files;
    }

private:
    bool insideHome(const QString& path) const
    {
        if (m_home.isEmpty())
            return false;
        const QString target = QFileInfo(path).canonicalFilePath();
        return target == m_home || target.startsWith(m_home + u'/');
    }

    void walk(const QString& dir, int depth, int level, QStringList& files)
    {
        const auto id = folderId(dir);
        if (!id || m_seen.contains(*id) || qsizetype(m_seen.size()) >= m_maxFolders)
            return;
        m_seen.insert(*id);
        m_scan.folders.append(dir);
        // The source and its own entries are watched, so a calendar folder made in it is noticed.
        bool watched = level <= 1;
        if (watched)
            m_scan.watchFolders.append(dir);
        const QFileInfoList entries = QDir(dir).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (m_count >= m_maxFiles)
                break;
            if (entry.isDir()) {
                // A link below the top level leads only into the home: a link to / deep in a synced tree
                // must not make the whole system a calendar folder.
                if (depth > 0 && (!entry.isSymLink() || level == 0 || insideHome(entry.filePath())) &&
                    (level > 0 || !m_enter || m_enter(entry.fileName())))
                    walk(entry.filePath(), depth - 1, level + 1, files);
            } else if (isIcs(entry.fileName())) {
                files.append(entry.filePath());
                ++m_count;
                if (!watched) {
                    m_scan.watchFolders.append(dir);
                    watched = true;
                }
            }
        }
    }

    IcsScan& m_scan;
    QString m_home;
    qsizetype m_maxFiles;
    qsizetype m_maxFolders;
    qsizetype m_count = 0;
    QSet<QPair<quint64, quint64>> m_seen;
    std::function<bool(const QString&)> m_enter;
};

// The switches of Evolution's description of one calendar (`<uid>.source`, a key file): its own groups'
// keys, and its parent's uid.
class EvolutionSource
{
public:
    EvolutionSource(const QString& sourcesDir, const QString& uid)
    {
        const std::optional<QByteArray> bytes =
            readRegularFile(sourcesDir + u'/' + uid + QLatin1String(".source"), kMaxSourceBytes);
        if (!bytes)
            return;
        m_described = true;
        QString group;
        for (const QByteArray& raw : bytes->split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                group = line.mid(1, line.size() - 2);
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                m_values.insert(group + u'/' + line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }

    // A missing or unreadable value counts as on, as it does for Evolution.
    bool isOn(const QString& group, const QString& key) const
    {
        const QString value = m_values.value(group + u'/' + key);
        return value != QLatin1String("false") && value != QLatin1String("0");
    }
    QString parent() const { return m_values.value(QStringLiteral("Data Source/Parent")); }
    // Whether there is such a description.
    bool described() const { return m_described; }

private:
    static constexpr qint64 kMaxSourceBytes = 256 * 1024;
    QHash<QString, QString> m_values;
    bool m_described = false;
};

// Whether Evolution has the calendar in the folder `folderName` of `collectionDir` switched on (it and every
// source above it) and shown. Its built-in ones are until described otherwise; any other folder it does not
// describe is a calendar removed since (the store leaves its files behind), and is not.
bool shownInEvolution(const QString& sourcesDir, const QString& collectionDir, const QString& folderName)
{
    const QString collection = QFileInfo(collectionDir).fileName();
    const bool tasks = collection == QLatin1String("tasks");
    // The built-in calendar and task list keep their files in "system".
    QString uid = folderName;
    if (folderName == QLatin1String("system"))
        uid = tasks ? QStringLiteral("system-task-list") : QStringLiteral("system-calendar");
    const EvolutionSource source(sourcesDir, uid);
    if (!source.described() && folderName != QLatin1String("system"))
        return false;
    if (collection == QLatin1String("calendar") && !source.isOn(QStringLiteral("Calendar"), QStringLiteral("Selected")))
        return false;
    if (tasks && !source.isOn(QStringLiteral("Task List"), QStringLiteral("Selected")))
        return false;
    QSet<QString> seen;
    for (std::optional<EvolutionSource> at(source); at;) {
        if (!at->isOn(QStringLiteral("Data Source"), QStringLiteral("Enabled")))
            return false;
        const QString parent = at->parent();
        if (parent.isEmpty() || parent.contains(u'/') || seen.contains(parent))
            break;
        seen.insert(parent);
        at.emplace(sourcesDir, parent);
    }
    return true;
}

} // namespace

IcsSourceFolders IcsSourceFolders::standard()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {
        .calendarsDir = data + QStringLiteral("/Nookling/calendars"),
        .collectionDirs = {data + QStringLiteral("/evolution/calendar"), data + QStringLiteral("/evolution/tasks")},
        .home = QDir::homePath(),
        .sourcesDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/evolution/sources"),
    };
}

IcsScan scanIcsFiles(const IcsSourceFolders& folders, qsizetype maxFiles, qsizetype maxFolders)
{
    IcsScan scan;
    Walker walker(scan, folders.home.isEmpty() ? QDir::homePath() : folders.home, maxFiles, maxFolders);
    QStringList own = walker.walkSource(folders.calendarsDir, kMaxDepth);
    own.sort();
    scan.files += own;
    QStringList collections;
    for (const QString& dir : folders.collectionDirs) {
        std::function<bool(const QString&)> shown;
        if (!folders.sourcesDir.isEmpty())
            shown = [&](const QString& name) { return shownInEvolution(folders.sourcesDir, dir, name); };
        collections += walker.walkSource(dir, 1, std::move(shown));
    }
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
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size));
    qint64 done = 0;
    // The file may grow while read: never past the cap.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(qsizetype(done));
    return bytes;
}

#include "UserDefaults.h"

#include "core/persistence/StoredFile.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QSettings* g_settings = nullptr;

// What the functions here keep of one store, as its child: the file it stands for, why that file was not
// read, and its write holds.
class StoreRecord : public QObject
{
public:
    using QObject::QObject;

    // Empty for a store not opened by settings(): it stands for its own file.
    QString path;
    std::optional<QString> readProblem;
    int writeHolds = 0;
    // An automatic write came while held.
    bool writeWaiting = false;
    // Left behind by reset(): it writes nothing on its own.
    bool retired = false;
};

StoreRecord* findRecord(const QSettings& store)
{
    return store.findChild<StoreRecord*>(QString(), Qt::FindDirectChildrenOnly);
}

// Swallows QSettings' own automatic writes (posted as UpdateRequest after a change): they check nothing,
// so a FIFO in place of the file blocks them and a full disk truncates the file. A store writes through
// sync() instead; a store left behind by reset() writes nothing.
class AutomaticWrites : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        auto& store = static_cast<QSettings&>(*watched);
        StoreRecord& record = *findRecord(store);
        if (record.retired)
            return true;
        if (record.writeHolds > 0)
            record.writeWaiting = true;
        else
            UserDefaults::sync(store);
        return true;
    }
};

StoreRecord& recordOf(QSettings& store)
{
    if (StoreRecord* record = findRecord(store))
        return *record;
    static auto* const automaticWrites = new AutomaticWrites;
    auto* record = new StoreRecord(&store);
    store.installEventFilter(automaticWrites);
    return *record;
}

// Why writing `bytes` bytes to a new copy of `path` would fail: tried beside it, then discarded. QSettings
// cannot be trusted with this: when a write fails part-way it still renames the short file into place.
std::optional<QString> checkRoom(const QString& path, qint64 bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        return u"the folder %1 could not be made"_s.arg(folder);
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return probe.errorString();
    const qint64 written = probe.write(QByteArray(bytes, '\n'));
    std::optional<QString> problem;
    if (written != bytes)
        problem = probe.error() != QFileDevice::NoError
                      ? probe.errorString()
                      : u"only %1 of %2 bytes could be written"_s.arg(std::max<qint64>(written, 0)).arg(bytes);
    probe.cancelWriting();
    return problem;
}

// The raw size of every key and value: the file holds at least this much once they are all written.
qint64 rawSize(const QSettings& store)
{
    qint64 size = 0;
    for (const QString& key : store.allKeys()) {
        const QVariant value = store.value(key);
        size += key.size();
        if (value.typeId() == QMetaType::QByteArray)
            size += value.toByteArray().size();
        else if (value.typeId() == QMetaType::QString)
            size += value.toString().toUtf8().size();
    }
    return size;
}

} // namespace

QSettings& UserDefaults::settings()
{
    if (!g_settings) {
        // Checked before QSettings opens it: opening a FIFO would block and a huge file would be read whole.
        const QString path = filePath();
        const StoredFileRead check = readStoredFile(path, maxFileBytes);
        const bool unreadable = check.outcome == StoredFileRead::Outcome::unreadable;
        // Without a file name, values live in memory and every sync fails.
        g_settings = unreadable
                         ? new QSettings(QString(), QSettings::IniFormat)
                         : new QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Nookling"_s, u"Nookling"_s);
        StoreRecord& record = recordOf(*g_settings);
        record.path = path;
        if (unreadable)
            record.readProblem = check.problem;
    }
    return *g_settings;
}

void UserDefaults::reset()
{
    // Deleted only with nothing left to write: its destructor would write pending values unchecked.
    static auto* const retired = new QList<QSettings*>;
    if (g_settings && (readProblem(*g_settings) || !sync(*g_settings)))
        delete g_settings;
    else if (g_settings) {
        recordOf(*g_settings).retired = true;
        retired->append(g_settings);
    }
    g_settings = nullptr;
}

QString UserDefaults::filePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : base + u"/Nookling/Nookling.conf"_s;
}

QString UserDefaults::filePath(const QSettings& store)
{
    const StoreRecord* record = findRecord(store);
    return record && !record->path.isEmpty() ? record->path : store.fileName();
}

std::optional<QString> UserDefaults::readProblem(const QSettings& store)
{
    const StoreRecord* record = findRecord(store);
    return record ? record->readProblem : std::nullopt;
}

std::optional<QString> UserDefaults::sync(QSettings& store)
{
    StoreRecord& record = recordOf(store);
    if (record.readProblem)
        return u"the settings file could not be read at start (%1)"_s.arg(*record.readProblem);
    const QString path = filePath(store);
    if (path.isEmpty())
        return u"there is no settings folder"_s;
    // The file may have been replaced while running: QSettings would block on a FIFO and write into a
    // device. A link is followed, as QSettings does.
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    const bool exists = ::stat(name.constData(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return u"the settings file is not a regular file"_s;
    // Every value escaped byte by byte, plus room for the lines around them.
    const qint64 room = 4 * rawSize(store) + 4096;
    if (const auto problem = checkRoom(path, room))
        return problem;

    const QSettings::Status before = store.status();
    store.sync();
    // QSettings keeps its first error for good, so a later failure cannot show in its status: what is on
    // disk must hold at least every key and value.
    if (before == QSettings::NoError && store.status() != QSettings::NoError)
        return u"the settings file could not be written"_s;
    const StoredFileRead written = readStoredFile(path, maxFileBytes);
    if (written.outcome != StoredFileRead::Outcome::read || written.bytes.size() < rawSize(store))
        return u"the settings file could not be written whole"_s;
    record.writeWaiting = false;
    return std::nullopt;
}

void UserDefaults::holdWrites(QSettings& store)
{
    ++recordOf(store).writeHolds;
}

void UserDefaults::releaseWrites(QSettings& store)
{
    StoreRecord& record = recordOf(store);
    if (record.writeHolds == 0 || --record.writeHolds > 0)
        return;
    if (std::exchange(record.writeWaiting, false))
        sync(store);
}

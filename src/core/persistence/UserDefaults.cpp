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
std::optional<QString> g_readProblem;
int g_writeHolds = 0;
// An automatic write came while held.
bool g_writeWaiting = false;

// Swallows QSettings' own automatic writes (posted as UpdateRequest after a change): they check nothing,
// so a FIFO in place of the file blocks them and a full disk truncates the file. The store's current
// object writes through sync() instead; a store left behind by reset() writes nothing.
class AutomaticWrites : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        if (watched == g_settings && g_writeHolds > 0)
            g_writeWaiting = true;
        else if (watched == g_settings)
            UserDefaults::sync();
        return true;
    }
};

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
        static auto* const automaticWrites = new AutomaticWrites;
        // Checked before QSettings opens it: opening a FIFO would block and a huge file would be read whole.
        const StoredFileRead check = readStoredFile(filePath(), maxFileBytes);
        if (check.outcome == StoredFileRead::Outcome::unreadable) {
            g_readProblem = check.problem;
            // No file name: values live in memory and every sync fails.
            g_settings = new QSettings(QString(), QSettings::IniFormat);
        } else {
            g_readProblem.reset();
            g_settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Nookling"_s, u"Nookling"_s);
        }
        g_settings->installEventFilter(automaticWrites);
    }
    return *g_settings;
}

void UserDefaults::reset()
{
    // Deleted only with nothing left to write: its destructor would write pending values unchecked.
    static auto* const retired = new QList<QSettings*>;
    if (g_settings && (g_readProblem || !sync()))
        delete g_settings;
    else if (g_settings)
        retired->append(g_settings);
    g_settings = nullptr;
    g_readProblem.reset();
}

QString UserDefaults::filePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : base + u"/Nookling/Nookling.conf"_s;
}

std::optional<QString> UserDefaults::readProblem()
{
    settings();
    return g_readProblem;
}

std::optional<QString> UserDefaults::sync()
{
    QSettings& store = settings();
    if (g_readProblem)
        return u"the settings file could not be read at start (%1)"_s.arg(*g_readProblem);
    const QString path = filePath();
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
    g_writeWaiting = false;
    return std::nullopt;
}

void UserDefaults::holdWrites()
{
    ++g_writeHolds;
}

void UserDefaults::releaseWrites()
{
    if (g_writeHolds == 0 || --g_writeHolds > 0)
        return;
    if (std::exchange(g_writeWaiting, false))
        sync();
}

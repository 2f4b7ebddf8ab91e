#include "StorageService.h"

#include "core/models/JsonCoding.h"
#include "core/models/PetState.h"
#include "core/persistence/ProcessSafety.h"
#include "core/persistence/StoredFile.h"
#include "core/persistence/UserDefaults.h"
#include "core/util/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void printLine(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

void printError(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stderr);
}

QString dataFolder(const QString& name)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + u'/' + name;
}

// The settings value under `key` as bytes. The settings file has no separate type for data, so a
// hand-written text value is read as its UTF-8 bytes; any other type counts as absent.
std::optional<QByteArray> defaultsData(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    return std::nullopt;
}

// Why writing `expected` bytes gave `written`: a write that stops part-way reports no error of its own.
QString shortWriteProblem(const QFileDevice& file, qint64 written, qint64 expected)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return u"only %1 of %2 bytes could be written"_s.arg(std::max<qint64>(written, 0)).arg(expected);
}

// Writes `bytes` to `path` through QSaveFile; on any failure the file at `path` is left as it was.
std::optional<QString> writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile follows a link and renames over its target; only a regular file (or nothing) is replaced.
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return u"not a regular file"_s;
    QSaveFile file(path);
    // Unbuffered, so a failed write shows here: a buffered one fails only inside commit(), which then still
    // renames the short file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString problem = shortWriteProblem(file, written, bytes.size());
        file.cancelWriting();
        return problem;
    }
    // Some file systems report a full disk only once the data goes to it; commit() ignores that.
    if (::fsync(file.handle()) != 0) {
        const QString problem = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return problem;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

// Deletes `<path>.XXXXXX` files: what QSaveFile leaves when the process dies before commit().
void removeSaveTemporaries(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo target(path);
    const QString prefix = target.fileName() + u'.';
    const auto isTemporaryName = [&prefix](const QString& name) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            return false;
        return std::all_of(name.cbegin() + prefix.size(), name.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        });
    };
    const QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        struct stat info = {};
        if (::lstat(file.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(file.constData());
    }
}

// Copies the regular file at `from` to the new file `to`, whole, or leaves nothing at `to`.
bool copyWhole(const QString& from, const QString& to)
{
    const StoredFileRead source = readStoredFile(from, UserDefaults::maxFileBytes);
    if (source.outcome != StoredFileRead::Outcome::read)
        return false;
    QFile target(to);
    if (!target.open(QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    if (target.write(source.bytes) != source.bytes.size() || ::fsync(target.handle()) != 0) {
        target.remove();
        return false;
    }
    return true;
}

} // namespace

QString StorageService::userDefaultsKey()
{
    return u"com.brindlewort.Nookling.state"_s;
}

QString StorageService::legacyUserDefaultsKey()
{
    return u"com.brindlewort.Tamblewick.state"_s;
}

QString StorageService::appSupportFolder()
{
    return dataFolder(u"Nookling"_s);
}

QString StorageService::legacyAppSupportFolder()
{
    return dataFolder(u"Tamblewick"_s);
}

QString StorageService::stateFilePath()
{
    const QString folder = appSupportFolder();
    return folder.isEmpty() ? QString() : folder + u"/pet_state.json"_s;
}

QString StorageService::legacyStateFilePath()
{
    const QString folder = legacyAppSupportFolder();
    return folder.isEmpty() ? QString() : folder + u"/pet_state.json"_s;
}

QByteArray StorageService::encode(const PetState& state)
{
    return QJsonDocument(state.toJson()).toJson(QJsonDocument::Indented);
}

std::unique_ptr<PetState> StorageService::decode(const QByteArray& bytes, const PetStateEnvironment& environment)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // 1e400 or NaN is one bad value, not a broken document: that field alone takes its default.
    if (error.error == QJsonParseError::IllegalNumber) {
        QJsonParseError retry;
        const QJsonDocument lenient = QJsonDocument::fromJson(withUnreadableNumbersAsNull(bytes), &retry);
        if (retry.error == QJsonParseError::NoError) {
            document = lenient;
            error = retry;
        }
    }
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodeError(
            u"the data is not valid JSON (%1 at offset %2)"_s.arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        throw JsonDecodeError(u"the document is not a JSON object"_s);
    return PetState::fromJson(document.object(), environment);
}

StorageService::~StorageService()
{
    if (m_holds > 0) {
        m_holds = 1;
        releaseSaves();
    }
}

void StorageService::holdSaves()
{
    if (m_holds++ == 0)
        UserDefaults::holdWrites(m_settings);
}

void StorageService::releaseSaves()
{
    if (m_holds == 0 || --m_holds > 0)
        return;
    if (const QPointer<const PetState> state = std::exchange(m_heldState, nullptr))
        save(*state);
    // Other settings changed meanwhile are written now, unless the save has just written them.
    UserDefaults::releaseWrites(m_settings);
}

void StorageService::save(const PetState& state)
{
    if (m_holds > 0) {
        m_heldState = &state;
        return;
    }
    QByteArray bytes;
    try {
        bytes = encode(state);
    } catch (const JsonEncodeError& error) {
        printLine(u"Failed to save pet state: "_s + QString::fromUtf8(error.what()));
        return;
    }
    if (m_savesStopped)
        return;

    m_settings.setValue(userDefaultsKey(), bytes);
    const std::optional<QString> settingsProblem = UserDefaults::sync(m_settings);
    report(m_settingsFailing, UserDefaults::filePath(m_settings), settingsProblem);

    const QString folder = appSupportFolder();
    if (folder.isEmpty())
        return;
    std::optional<QString> fileProblem;
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        fileProblem = u"the folder %1 could not be made"_s.arg(folder);
    else
        // Written beside the old file and renamed over it, so a crash leaves one whole copy or the other.
        fileProblem = writeWhole(stateFilePath(), bytes);
    report(m_fileFailing, stateFilePath(), fileProblem);
}

void StorageService::report(bool& failing, const QString& place, const std::optional<QString>& problem)
{
    if (!problem) {
        failing = false;
        return;
    }
    if (failing)
        return;
    failing = true;
    printError(u"Nookling cannot save the pet to %1: %2. It keeps trying at each save."_s.arg(place, *problem));
}

std::unique_ptr<PetState> StorageService::load()
{
    // The first place that holds something unreadable; a later place's pet (or a fresh one) must not be
    // saved over it.
    std::optional<QString> unreadable;
    const auto passOver = [&unreadable](const QString& place, const QString& problem) {
        if (!unreadable)
            unreadable = u"%1 (%2)"_s.arg(place, problem);
    };
    // Current places whose document could be read but not decoded: kept aside before anything is saved.
    bool brokenFile = false;
    bool brokenSettings = false;
    const auto decodeFile = [this, &passOver](const QString& path, bool* broken) -> std::unique_ptr<PetState> {
        const StoredFileRead file = readStoredFile(path, maxStateFileBytes);
        if (file.outcome == StoredFileRead::Outcome::unreadable)
            passOver(path, file.problem);
        if (file.outcome != StoredFileRead::Outcome::read)
            return nullptr;
        try {
            return decode(file.bytes, m_environment);
        } catch (const JsonDecodeError&) {
            if (broken)
                *broken = true;
            return nullptr;
        }
    };
    const auto loaded = [this, &unreadable, &brokenFile, &brokenSettings](std::unique_ptr<PetState> state) {
        if (!unreadable && brokenSettings)
            keepAside(UserDefaults::filePath(m_settings), unreadable);
        if (!unreadable && brokenFile)
            keepAside(stateFilePath(), unreadable);
        if (unreadable) {
            m_savesStopped = true;
            printError(u"Nookling cannot read the stored pet in %1, so this run saves nothing and leaves it as "
                       u"it is."_s.arg(*unreadable));
        }
        return state;
    };

    const std::optional<QString> settingsProblem = UserDefaults::readProblem(m_settings);
    if (settingsProblem) {
        passOver(UserDefaults::filePath(m_settings), *settingsProblem);
    } else if (const auto data = defaultsData(m_settings, userDefaultsKey())) {
        try {
            return loaded(decode(*data, m_environment));
        } catch (const JsonDecodeError& error) {
            printLine(u"Failed to decode state from UserDefaults: "_s + QString::fromUtf8(error.what()));
            brokenSettings = true;
        }
    }
    if (auto state = decodeFile(stateFilePath(), &brokenFile))
        return loaded(std::move(state));
    if (!settingsProblem) {
        if (const auto data = defaultsData(m_settings, legacyUserDefaultsKey())) {
            try {
                return loaded(decode(*data, m_environment));
            } catch (const JsonDecodeError&) {
            }
        }
    }
    if (auto state = decodeFile(legacyStateFilePath(), nullptr))
        return loaded(std::move(state));
    return loaded(std::make_unique<PetState>(PetState::Params{}, m_environment));
}

void StorageService::keepAside(const QString& path, std::optional<QString>& unreadable)
{
    const QDateTime now = (m_environment.clock ? *m_environment.clock : Clock::system()).now().toUTC();
    const QString stem = path + u".broken-"_s + now.toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + u'-' + QString::number(n);
    // A copy, not a move: the settings file holds more than the pet, and the state file is replaced whole
    // by the next save anyway.
    if (!copyWhole(path, aside)) {
        unreadable = u"%1 (it could not be decoded, nor kept aside as %2)"_s.arg(path, aside);
        return;
    }
    printError(u"Nookling could not decode the stored pet in %1; it is kept as %2, and a new pet is saved in "
               u"its place."_s.arg(path, aside));
}

void StorageService::removeLeftovers()
{
    removeSaveTemporaries(stateFilePath());
    const QString settingsFile = UserDefaults::filePath();
    removeSaveTemporaries(settingsFile);
    // QSettings locks its file while it writes, and waits out a lock it cannot judge (empty, another host)
    // for half a minute. One whose owner cannot be alive goes; for the rest QLockFile judges (a live
    // process of another program holding a reused pid, for one) and leaves a live one alone.
    const QString lockPath = settingsFile + u".lock"_s;
    if (!settingsFile.isEmpty() && !removeStaleLock(lockPath) && QFileInfo::exists(lockPath)) {
        QLockFile lock(lockPath);
        if (lock.tryLock(0))
            lock.unlock();
    }
}

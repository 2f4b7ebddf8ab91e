#include "StorageService.h"

#include "core/models/JsonCoding.h"
#include "core/models/PetState.h"
#include "core/persistence/StoredFile.h"
#include "core/persistence/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>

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
std::optional<QByteArray> defaultsData(const QString& key)
{
    const QVariant value = UserDefaults::settings().value(key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    return std::nullopt;
}

} // namespace

StorageService& StorageService::shared()
{
    static auto* instance = new StorageService;
    return *instance;
}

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

std::unique_ptr<PetState> StorageService::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodeError(u"the data is not valid JSON (%1 at offset %2)"_s.arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        throw JsonDecodeError(u"the document is not a JSON object"_s);
    return PetState::fromJson(document.object());
}

void StorageService::save(const PetState& state)
{
    QByteArray bytes;
    try {
        bytes = encode(state);
    } catch (const JsonEncodeError& error) {
        printLine(u"Failed to save pet state: "_s + QString::fromUtf8(error.what()));
        return;
    }
    if (m_savesStopped)
        return;

    QSettings& settings = UserDefaults::settings();
    settings.setValue(userDefaultsKey(), bytes);
    settings.sync();

    const QString folder = appSupportFolder();
    if (folder.isEmpty())
        return;
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    // Written beside the old file and renamed over it, so a crash leaves one whole copy or the other.
    QSaveFile file(stateFilePath());
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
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
    const auto decodeFile = [&passOver](const QString& path) -> std::unique_ptr<PetState> {
        const StoredFileRead file = readStoredFile(path, maxStateFileBytes);
        if (file.outcome == StoredFileRead::Outcome::unreadable)
            passOver(path, file.problem);
        if (file.outcome != StoredFileRead::Outcome::read)
            return nullptr;
        try {
            return decode(file.bytes);
        } catch (const JsonDecodeError&) {
            return nullptr;
        }
    };
    const auto loaded = [this, &unreadable](std::unique_ptr<PetState> state) {
        if (unreadable) {
            m_savesStopped = true;
            printError(u"Nookling cannot read the stored pet in %1, so this run saves nothing and leaves it as "
                       u"it is."_s.arg(*unreadable));
        }
        return state;
    };

    const std::optional<QString> settingsProblem = UserDefaults::readProblem();
    if (settingsProblem) {
        passOver(UserDefaults::filePath(), *settingsProblem);
    } else if (const auto data = defaultsData(userDefaultsKey())) {
        try {
            return loaded(decode(*data));
        } catch (const JsonDecodeError& error) {
            printLine(u"Failed to decode state from UserDefaults: "_s + QString::fromUtf8(error.what()));
        }
    }
    if (auto state = decodeFile(stateFilePath()))
        return loaded(std::move(state));
    if (!settingsProblem) {
        if (const auto data = defaultsData(legacyUserDefaultsKey())) {
            try {
                return loaded(decode(*data));
            } catch (const JsonDecodeError&) {
            }
        }
    }
    if (auto state = decodeFile(legacyStateFilePath()))
        return loaded(std::move(state));
    return loaded(std::make_unique<PetState>());
}

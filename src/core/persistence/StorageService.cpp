#include "StorageService.h"

#include "core/models/JsonCoding.h"
#include "core/models/PetState.h"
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

std::unique_ptr<PetState> decodeFileQuietly(const QString& path, const PetStateEnvironment& environment)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    try {
        return StorageService::decode(file.readAll(), environment);
    } catch (const JsonDecodeError&) {
        return nullptr;
    }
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
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodeError(u"the data is not valid JSON (%1 at offset %2)"_s.arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        throw JsonDecodeError(u"the document is not a JSON object"_s);
    return PetState::fromJson(document.object(), environment);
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
    if (const auto data = defaultsData(userDefaultsKey())) {
        try {
            return decode(*data, m_environment);
        } catch (const JsonDecodeError& error) {
            printLine(u"Failed to decode state from UserDefaults: "_s + QString::fromUtf8(error.what()));
        }
    }
    if (auto state = decodeFileQuietly(stateFilePath(), m_environment))
        return state;
    if (const auto data = defaultsData(legacyUserDefaultsKey())) {
        try {
            return decode(*data, m_environment);
        } catch (const JsonDecodeError&) {
        }
    }
    if (auto state = decodeFileQuietly(legacyStateFilePath(), m_environment))
        return state;
    return std::make_unique<PetState>(PetState::Params{}, m_environment);
}

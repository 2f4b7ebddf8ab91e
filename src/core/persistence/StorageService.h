#pragma once

#include "core/models/PetState.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

// Keeps the pet state across runs: the same pretty-printed JSON in the settings under
// "com.brindlewort.Nookling.state" and in ~/.local/share/Nookling/pet_state.json.
// Main thread only; every call is synchronous.
class StorageService
{
public:
    // Keeps the state in `settings` (the app's store, UserDefaults::settings(), or another; it must outlive
    // this), and holds, writes and names that store alone; pets it loads get `environment`.
    explicit StorageService(QSettings& settings, PetStateEnvironment environment = {})
        : m_settings(settings), m_environment(std::move(environment))
    {}
    // Ends a hold still in place, writing what it held.
    ~StorageService();

    // Writes both copies. Never throws; an encoding failure prints one line and writes nothing. A place that
    // cannot be written keeps its previous copy and is named once on standard error, and again only after a
    // save there has worked. Once load() has met a stored copy it could not read, saves write nothing.
    void save(const PetState& state);
    // While held (holds nest), save() only notes the state and the settings store's automatic writes wait;
    // the last release saves the state once, as it is then, when a save was asked for in between, and writes
    // the settings once when they changed. A burst of changes is written once instead of once each.
    void holdSaves();
    void releaseSaves();
    // The first decodable state of: the settings value, the file, the earlier name's settings value and
    // file; a fresh pet otherwise. Writes nothing. A place where something is stored that cannot be read (no
    // permission, not a regular file, larger than the bound) is passed over, and this instance then saves
    // nowhere, so that copy is still there when it can be read again; standard error says so once. A
    // current place whose document can be read but not decoded is first copied aside as
    // `<file>.broken-<time>` (said on standard error), so no save loses it. One bad value in a document
    // costs that value only (PetState::fromJson).
    std::unique_ptr<PetState> load();

    // Removes what a killed run can leave beside the stored copies: the temporary files of an unfinished
    // save and a settings lock whose process is gone. Call it at start, once this is the only instance.
    static void removeLeftovers();

    // The stored form of a state (throws JsonEncodeError).
    static QByteArray encode(const PetState& state);
    // Parses and decodes a stored document (throws JsonDecodeError).
    static std::unique_ptr<PetState> decode(const QByteArray& bytes, const PetStateEnvironment& environment = {});

    static QString userDefaultsKey();
    static QString legacyUserDefaultsKey();
    // Empty when the platform reports no data folder.
    static QString appSupportFolder();
    static QString legacyAppSupportFolder();
    static QString stateFilePath();
    static QString legacyStateFilePath();

    // A pet is a few kilobytes; a larger state file is not read.
    static constexpr qint64 maxStateFileBytes = 1024 * 1024;

private:
    QSettings& m_settings;
    PetStateEnvironment m_environment;
    // Copies a stored place whose document cannot be decoded to `<path>.broken-<time>` and says so; when
    // that fails, `unreadable` names the place so nothing is saved over it.
    void keepAside(const QString& path, std::optional<QString>& unreadable);
    void report(bool& failing, const QString& place, const std::optional<QString>& problem);

    int m_holds = 0;
    // The state a held save() was asked for; saved at the last release.
    QPointer<const PetState> m_heldState;
    bool m_savesStopped = false;
    bool m_settingsFailing = false;
    bool m_fileFailing = false;
};

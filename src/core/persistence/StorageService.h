#pragma once

#include "core/models/PetState.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Keeps the pet state across runs: the same pretty-printed JSON in the settings under
// "com.brindlewort.Nookling.state" and in ~/.local/share/Nookling/pet_state.json.
// Main thread only; every call is synchronous.
class StorageService
{
public:
    // Pets it loads get `environment`.
    explicit StorageService(PetStateEnvironment environment = {}) : m_environment(std::move(environment)) {}

    // Writes both copies. Never throws; an encoding failure prints one line and writes nothing.
    void save(const PetState& state);
    // The first decodable state of: the settings value, the file, the earlier name's settings value and
    // file; a fresh pet otherwise. Writes nothing.
    std::unique_ptr<PetState> load();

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

private:
    PetStateEnvironment m_environment;
};

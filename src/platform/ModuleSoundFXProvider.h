#pragma once

#include "platform/SoundFXProviding.h"

#include <QLibrary>
#include <QStringList>

#include <memory>

// Plays sounds through the sound module (libnookling-sound.so: Qt Multimedia behind SoundFXProviding),
// which is loaded from the first of its folders that has it when the first sound is asked for, so that the
// audio libraries are not mapped while no sound plays. Where no module loads, every request is dropped
// (said once in the log) and the module is not looked for again. Main thread only.
class ModuleSoundFXProvider final : public SoundFXProviding
{
public:
    // Next to the executable (the build tree), then ../lib/nookling beside its folder (an installation).
    static QStringList defaultModuleFolders();

    explicit ModuleSoundFXProvider(QStringList moduleFolders = defaultModuleFolders());
    ~ModuleSoundFXProvider() override;

    void playSound(SoundEffect effect, float volume) override;

    // Whether a module has been loaded (only ever after the first request).
    bool isLoaded() const { return m_provider != nullptr; }

private:
    void load();

    QStringList m_moduleFolders;
    bool m_tried = false;
    QLibrary m_library;
    std::unique_ptr<SoundFXProviding> m_provider;
};

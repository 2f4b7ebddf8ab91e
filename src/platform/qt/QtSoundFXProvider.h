#pragma once

#include "platform/SoundFXProviding.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QSoundEffect;

// Plays each effect's named sound from "<name>.wav" in the first search folder that has it, through
// QSoundEffect. Nothing is loaded before the first request for a sound; one sound object per name is then
// kept. A missing file, no audio output or a file that failed to load plays nothing, keeps nothing and is
// tried again on the next request. Main thread only; needs a QGuiApplication.
class QtSoundFXProvider final : public SoundFXProviding
{
public:
    // The installed data folder, then the source tree's assets.
    static QStringList defaultSearchFolders();
    // Whether the system reports an audio output now.
    static bool systemHasAudioOutput();

    explicit QtSoundFXProvider(QStringList searchFolders = defaultSearchFolders(),
                               std::function<bool()> hasAudioOutput = &QtSoundFXProvider::systemHasAudioOutput);
    ~QtSoundFXProvider() override;

    // Plays at the volume clamped to 0...1, restarting the sound when it still plays.
    void playSound(SoundEffect effect, float volume) override;

    // The kept sound object of a named sound ("Pop"), or null.
    const QSoundEffect* loadedSound(const QString& soundName) const;

private:
    QSoundEffect* soundFor(const QString& soundName);

    QStringList m_searchFolders;
    std::function<bool()> m_hasAudioOutput;
    std::map<QString, std::unique_ptr<QSoundEffect>> m_cache;
};

/*
 * Plays sound effects through a cache of QSoundEffect objects keyed by sound name. playSound maps
 * the effect to its system sound name and soundFor finds or makes the cached object for it;
 * loadedSound lets callers see what is kept.
 */
#include "QtSoundFXProvider.h"

#include "core/util/DataFolders.h"

#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

QStringList QtSoundFXProvider::defaultSearchFolders()
{
    return DataFolders::candidates(QStringLiteral("sounds"));
}

bool QtSoundFXProvider::systemHasAudioOutput()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

QtSoundFXProvider::QtSoundFXProvider(QStringList searchFolders, std::function<bool()> hasAudioOutput)
    : m_searchFolders(std::move(searchFolders)), m_hasAudioOutput(std::move(hasAudioOutput))
{}

QtSoundFXProvider::~QtSoundFXProvider() = default;

void QtSoundFXProvider::playSound(SoundEffect effect, float volume)
{
    QSoundEffect* sound = soundFor(systemSoundName(effect));
    if (!sound)
        return;
    // Clamped first, so 1.5 becomes 1 and -0.2 becomes 0.
    sound->setVolume(std::max(0.0f, std::min(1.0f, volume)));
    // Stopping first makes a repeated request start the sound over.
    if (sound->isPlaying())
        sound->stop();
    // Plays as soon as the file has loaded when it has not yet.
    sound->play();
}

const QSoundEffect* QtSoundFXProvider::loadedSound(const QString& soundName) const
{
    const auto it = m_cache.find(soundName);
    return it == m_cache.end() ? nullptr : it->second.get();
}

QSoundEffect* QtSoundFXProvider::soundFor(const QString& soundName)
{
    if (const auto it = m_cache.find(soundName); it != m_cache.end()) {
        // A sound still loading is kept and returned; only an Error status drops it.
        if (it->second->status() != QSoundEffect::Error)
            return it->second.get();
        // An unreadable file: forget it, so a mended one is picked up.
        m_cache.erase(it);
    }

    QString path;
    // Folders are tried in order and the first regular file found wins. An empty entry is skipped,
    // since QDir of an empty path means the current directory.
    for (const QString& folder : m_searchFolders) {
        const QString candidate = QDir(folder).filePath(soundName + QStringLiteral(".wav"));
        if (!folder.isEmpty() && QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    // A sound object made without an output would stay mute after one appears.
    if (path.isEmpty() || !m_hasAudioOutput())
        return nullptr;

    auto sound = std::make_unique<QSoundEffect>();
    sound->setSource(QUrl::fromLocalFile(path));
    return m_cache.emplace(soundName, std::move(sound)).first->second.get();
}

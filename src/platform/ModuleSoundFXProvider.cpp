/*
 * Loads the sound module on the first playSound() and passes each request on to the provider it
 * creates. m_tried makes that one attempt for the object's life, success or not, so a missing
 * module costs one search and one warning.
 */
#include "ModuleSoundFXProvider.h"

#include "platform/Logging.h"
#include "platform/ModuleFolders.h"
#include "platform/SoundModule.h"

#include <QDir>
#include <QFileInfo>

QStringList ModuleSoundFXProvider::defaultModuleFolders()
{
    return nookModuleFolders();
}

ModuleSoundFXProvider::ModuleSoundFXProvider(QStringList moduleFolders) : m_moduleFolders(std::move(moduleFolders)) {}

// The provider goes first; the library stays mapped (Qt Multimedia keeps threads and caches of its own).
ModuleSoundFXProvider::~ModuleSoundFXProvider() = default;

void ModuleSoundFXProvider::playSound(SoundEffect effect, float volume)
{
    if (!m_tried)
        load();
    if (m_provider)
        m_provider->playSound(effect, volume);
}

void ModuleSoundFXProvider::load()
{
    m_tried = true;
    QStringList errors;
    for (const QString& folder : std::as_const(m_moduleFolders)) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(kNookSoundModuleFile));
        // An empty folder is skipped, since QDir("") would resolve to the current directory.
        if (folder.isEmpty() || !QFileInfo(path).isFile())
            continue;
        m_library.setFileName(path);
        auto create = reinterpret_cast<NookCreateSoundFXProvider>(m_library.resolve(kNookSoundModuleEntry));
        if (create) {
            m_provider.reset(create());
            // A null provider from the entry point counts as a failure, so the next folder is
            // tried.
            if (m_provider)
                return;
        }
        errors << m_library.errorString();
        m_library.unload();
    }
    // With no errors, no folder held the file, so the folders searched are listed instead.
    qCWarning(lcPlatform).noquote() << "No sound module: sounds stay silent."
                                    << (errors.isEmpty() ? QStringLiteral("Looked in ") + m_moduleFolders.join(u", ")
                                                         : errors.join(u"; "));
}

/*
 * Loads the calendar store module from the first listed folder that holds it and resolves its
 * entry point; open loads only once, and a failed search leaves m_create null, so every later open
 * returns nothing without looking again.
 */
#include "EdsStoreModule.h"

#include "platform/Logging.h"

#include <QDir>
#include <QFileInfo>

EdsStoreModule::EdsStoreModule(QStringList moduleFolders) : m_moduleFolders(std::move(moduleFolders)) {}

std::unique_ptr<EdsStore> EdsStoreModule::open(EdsStore::Changed changed)
{
    if (!m_tried)
        load();
    if (!m_create)
        return nullptr;
    return std::unique_ptr<EdsStore>(m_create(std::move(changed)));
}

void EdsStoreModule::load()
{
    m_tried = true;
    QStringList errors;
    for (const QString& folder : std::as_const(m_moduleFolders)) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(kNookEdsModuleFile));
        // An empty folder would resolve the file against the working directory, so it is skipped.
        if (folder.isEmpty() || !QFileInfo(path).isFile())
            continue;
        m_library.setFileName(path);
        m_create = reinterpret_cast<NookCreateEdsStore>(m_library.resolve(kNookEdsModuleEntry));
        if (m_create)
            return;
        // The file exists but did not load or lacks the entry; its error is kept and the next
        // folder is tried.
        errors << m_library.errorString();
    }
    qCWarning(lcPlatform).noquote() << "No calendar store module: only calendar files are read."
                                    << (errors.isEmpty() ? QStringLiteral("Looked in ") + m_moduleFolders.join(u", ")
                                                         : errors.join(u"; "));
}

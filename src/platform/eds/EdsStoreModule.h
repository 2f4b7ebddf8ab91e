#pragma once

#include "platform/eds/EdsStore.h"

#include <QLibrary>
#include <QStringList>

#include <memory>

// Opens the desktop's calendar store through the calendar store module, loaded from the first of its
// folders that has it at the first open, so that GLib and the store's libraries are mapped only once the
// calendar is connected. Where no module loads, nothing opens (said once in the log) and the module is not
// looked for again. The module stays loaded: a store's thread may outlive its store. Main thread only.
class EdsStoreModule
{
public:
    explicit EdsStoreModule(QStringList moduleFolders);

    // A new store, or nothing without the module.
    std::unique_ptr<EdsStore> open(EdsStore::Changed changed);
    // Whether the module has been loaded (only ever at an open).
    bool isLoaded() const { return m_create != nullptr; }

private:
    void load();

    QStringList m_moduleFolders;
    bool m_tried = false;
    QLibrary m_library;
    NookCreateEdsStore m_create = nullptr;
};

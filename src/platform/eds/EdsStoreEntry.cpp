// The calendar store module: evolution-data-server's libraries and GLib, loaded by EdsStoreModule when the
// calendar is first connected rather than mapped at launch.
#include "platform/eds/EdsStoreThread.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT EdsStore* nookCreateEdsStore(EdsStore::Changed changed)
{
    return new EdsStoreThread(std::move(changed));
}

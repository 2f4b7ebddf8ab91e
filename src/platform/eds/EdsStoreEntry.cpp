// The calendar store module: evolution-data-server's libraries and GLib, loaded by EdsStoreModule when the
// calendar is first connected rather than mapped at launch.
#include "platform/eds/EdsHeldCalendar.h"
#include "platform/eds/EdsStoreThread.h"
#include "platform/eds/EdsStoreView.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT EdsStore* nookCreateEdsStore(EdsStore::Changed changed)
{
    return new EdsStoreThread(std::move(changed));
}

extern "C" Q_DECL_EXPORT void nookEdsHoldNextView(int ms, void (*before)())
{
    EdsHeldCalendar::holdNextView(ms, before);
}

extern "C" Q_DECL_EXPORT int nookEdsHoldLists(bool hold)
{
    return EdsHeldCalendar::holdLists(hold);
}

extern "C" Q_DECL_EXPORT void nookEdsOnNextViewMade(const char* sourceUid, void (*made)())
{
    EdsStoreView::onNextViewMade(sourceUid, made);
}

extern "C" Q_DECL_EXPORT void nookEdsHoldNextViewAnswer(const char* sourceUid, int ms)
{
    EdsStoreView::holdNextAnswer(sourceUid, ms);
}

extern "C" Q_DECL_EXPORT void nookEdsHoldTaskLists(bool hold)
{
    EdsStoreThread::holdTaskLists(hold);
}

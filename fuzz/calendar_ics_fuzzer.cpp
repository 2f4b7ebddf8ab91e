// libFuzzer target: the iCalendar reader (libical parse, recurrence expansion, field mapping) over one file.
#include "platform/calendar/IcsCalendarLoader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    IcsCalendarLoader loader({now.addSecs(-1800), now.addSecs(24 * 3600)});
    loader.events(bytes, QStringLiteral("/fuzz/calendar.ics"));
    IcsCalendarLoader tasks({now.addSecs(-3600), now.addSecs(24 * 3600)});
    tasks.reminders(bytes, QStringLiteral("/fuzz/calendar.ics"));
    return 0;
}

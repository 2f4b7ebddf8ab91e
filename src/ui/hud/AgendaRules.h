#pragma once

#include "core/models/AppLanguage.h"
#include "core/models/CalendarEventItem.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

// What the calendar agenda card shows, apart from drawing it.
namespace AgendaRules {

// The agenda card's coral: the connect symbol, the Join button and the fallback colour of an event.
QColor coral();

// At most this many events are listed.
inline constexpr int maximumRows = 3;

// The badge beside an event's time.
struct Badge
{
    bool isNow = false;
    // Whole minutes to the start, when not `isNow`.
    qint64 minutes = 0;

    bool operator==(const Badge&) const = default;
};

// NOW while the event runs (start included, end excluded); "in N m" while the start is 0 to 60 whole
// minutes away (truncated toward zero); otherwise none.
std::optional<Badge> badge(const CalendarEventItem& event, const QDateTime& now);
QString badgeText(const Badge& badge, AppLanguage language);

// The event's calendar colour, or the coral when its text is not a colour.
QColor barColor(const QString& hex);

} // namespace AgendaRules

/*
 * Decides an agenda event's badge and its bar colour. badge() tests "happening now" before the
 * 0-to-60-minute window, so a running event never shows a countdown.
 */
#include "AgendaRules.h"

#include "core/localization/L10n.h"
#include "ui/theme/HexColor.h"

namespace AgendaRules {

QColor coral()
{
    return QColor::fromRgbF(1.0f, 0.4f, 0.3f);
}

std::optional<Badge> badge(const CalendarEventItem& event, const QDateTime& now)
{
    if (event.isHappeningNow(now))
        return Badge{.isNow = true};
    const qint64 minutes = event.minutesUntilStart(now);
    // Both ends count: 0 and 60 minutes away get "in N m", while 61 gets no badge.
    if (minutes >= 0 && minutes <= 60)
        return Badge{.isNow = false, .minutes = minutes};
    return std::nullopt;
}

QString badgeText(const Badge& badge, AppLanguage language)
{
    return badge.isNow ? L10n::hudCalendarNow(language) : L10n::hudCalendarIn(badge.minutes, language);
}

QColor barColor(const QString& hex)
{
    return colorFromHex(hex).value_or(coral());
}

} // namespace AgendaRules

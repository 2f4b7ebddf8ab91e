#include "MeetingLinks.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace {

constexpr std::array<QLatin1StringView, 4> kMeetingHosts{
    QLatin1StringView("meet.google.com"),
    QLatin1StringView("zoom.us"),
    QLatin1StringView("teams.microsoft.com"),
    QLatin1StringView("webex.com"),
};

// Unicode-aware, so any Unicode white space (a no-break space too) ends a link.
constexpr auto kOptions = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

#define NOOK_SCHEME R"(https?://)"
#define NOOK_LABEL R"([a-z0-9_-]+)"
#define NOOK_ALLOWED R"([^\s"'<>])"

// The patterns tried in order. The Webex join page has no regular expression: its greedy run searched back
// for "/j.php" from every link start would cost the square of a long run, so it is matched by hand.
enum class Pattern
{
    meet,
    zoom,
    teams,
    webexJoin,
    webexRoom,
};

const QRegularExpression& regexFor(Pattern pattern)
{
    // Compiled once; QRegularExpression is safe to use from several threads at once.
    static const QRegularExpression meet(QStringLiteral(NOOK_SCHEME R"(meet\.google\.com/[a-z]{3}-[a-z]{4}-[a-z]{3})"),
                                         kOptions);
    static const QRegularExpression zoom(
        QStringLiteral(NOOK_SCHEME "(?:" NOOK_LABEL R"(\.)?zoom\.us/(?:j|my)/[a-z0-9_.-]+(?:\?)" NOOK_ALLOWED "*)?"),
        kOptions);
    static const QRegularExpression teams(
        QStringLiteral(NOOK_SCHEME R"(teams\.microsoft\.com/l/meetup-join/)" NOOK_ALLOWED "+"), kOptions);
    static const QRegularExpression webexHost(QStringLiteral(NOOK_SCHEME "(?:" NOOK_LABEL R"(\.)?webex\.com/)"),
                                              kOptions);
    static const QRegularExpression webexRoom(
        QStringLiteral(NOOK_SCHEME "(?:" NOOK_LABEL R"(\.)?webex\.com/meet/)" NOOK_ALLOWED R"(+\b)"), kOptions);
    switch (pattern) {
    case Pattern::meet:
        return meet;
    case Pattern::zoom:
        return zoom;
    case Pattern::teams:
        return teams;
    case Pattern::webexJoin:
        return webexHost;
    case Pattern::webexRoom:
        break;
    }
    return webexRoom;
}

#undef NOOK_SCHEME
#undef NOOK_LABEL
#undef NOOK_ALLOWED

// Meeting links run to a few hundred characters; a longer run is never one, and parsing it as a URL would
// cost more than the whole search.
constexpr qsizetype kLongestMeetingLink = 8192;

bool endsLink(QChar c)
{
    return c.isSpace() || c == u'"' || c == u'\'' || c == u'<' || c == u'>';
}

// Where the run of link characters that holds `from` ends.
qsizetype runEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && !endsLink(text.at(from)))
        ++from;
    return from;
}

// The first Webex join page: scheme, host, "/", one or more link characters, "/j.php", then the rest of the
// run. Each run is looked at once, so the search stays linear in the text.
std::optional<QString> firstWebexJoinPage(const QString& text)
{
    const QRegularExpression& host = regexFor(Pattern::webexJoin);
    for (qsizetype from = 0; from < text.size();) {
        const QRegularExpressionMatch match = host.match(text, from);
        if (!match.hasMatch())
            break;
        const qsizetype start = match.capturedStart();
        const qsizetype stop = runEnd(text, match.capturedEnd());
        const qsizetype join =
            QStringView(text).mid(start, stop - start).lastIndexOf(u"/j.php", -1, Qt::CaseInsensitive);
        // At least one link character between the host's slash and "/j.php". A later start in the same
        // run has less room, so the search goes on after the run.
        if (join >= 0 && start + join >= match.capturedEnd() + 1)
            return text.mid(start, stop - start);
        from = stop;
    }
    return std::nullopt;
}

bool mentionsMeetingHost(const QString& text)
{
    for (QLatin1StringView host : kMeetingHosts)
        if (text.contains(host, Qt::CaseInsensitive))
            return true;
    return false;
}


// Trailing punctuation that closes the sentence around a link rather than belonging to it.
QString trimLinkEnd(QString link)
{
    qsizetype open[3] = {link.count(u'('), link.count(u'['), link.count(u'{')};
    qsizetype close[3] = {link.count(u')'), link.count(u']'), link.count(u'}')};
    qsizetype end = link.size();
    while (end > 0) {
        const QChar last = link.at(end - 1);
        if (QStringView(u".,;:!?").contains(last)) {
            --end;
            continue;
        }
        const qsizetype kind = QStringView(u")]}").indexOf(last);
        if (kind >= 0 && open[kind] < close[kind]) {
            --close[kind];
            --end;
            continue;
        }
        break;
    }
    link.truncate(end);
    return link;
}

// The links a reader would see in free text, in text order: runs that start with http:// or https://. A
// run is one link however many link starts it holds, as a link detector sees it.
std::optional<QUrl> firstDetectedMeetingLink(const QString& text)
{
    static const QRegularExpression start(QStringLiteral(R"(\bhttps?://)"), kOptions);
    for (qsizetype from = 0; from < text.size();) {
        const QRegularExpressionMatch match = start.match(text, from);
        if (!match.hasMatch())
            break;
        from = runEnd(text, match.capturedEnd());
        if (from - match.capturedStart() > kLongestMeetingLink)
            continue;
        const QString candidate = trimLinkEnd(text.mid(match.capturedStart(), from - match.capturedStart()));
        const QUrl url(candidate, QUrl::StrictMode);
        if (url.isValid() && MeetingLinks::isVideoMeetingURL(url))
            return url;
    }
    return std::nullopt;
}

} // namespace

namespace MeetingLinks {

bool isVideoMeetingURL(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return false;
    if (!url.userInfo().isEmpty())
        return false;
    // The ACE form, so a look-alike Unicode host never equals a meeting host.
    const QString host = url.host(QUrl::EncodeUnicode).toLower();
    for (QLatin1StringView meetingHost : kMeetingHosts) {
        if (host == meetingHost)
            return true;
        if (host.size() > meetingHost.size() + 1 && host.endsWith(meetingHost) &&
            host.at(host.size() - meetingHost.size() - 1) == u'.')
            return true;
    }
    return false;
}

std::optional<QUrl> extractFirstMeetingURL(const QString& text)
{
    if (!mentionsMeetingHost(text))
        return std::nullopt;
    for (Pattern pattern : {Pattern::meet, Pattern::zoom, Pattern::teams, Pattern::webexJoin, Pattern::webexRoom}) {
        std::optional<QString> found;
        if (pattern == Pattern::webexJoin) {
            found = firstWebexJoinPage(text);
        } else if (const QRegularExpressionMatch match = regexFor(pattern).match(text); match.hasMatch()) {
            found = match.captured();
        }
        if (!found || found->size() > kLongestMeetingLink)
            continue;
        const QUrl url(*found, QUrl::StrictMode);
        if (url.isValid() && isVideoMeetingURL(url))
            return url;
    }
    return firstDetectedMeetingLink(text);
}

std::optional<QUrl> extractMeetingURL(const std::optional<QString>& notes, const std::optional<QString>& location,
                                      const std::optional<QUrl>& directURL)
{
    if (directURL && isVideoMeetingURL(*directURL))
        return directURL;
    return extractFirstMeetingURL(location.value_or(QString()) + u'\n' + notes.value_or(QString()));
}

} // namespace MeetingLinks

#include "MeetingLinks.h"

#include <QRegularExpression>

#include <array>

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

const std::array<QRegularExpression, 5>& patterns()
{
    // Compiled once; QRegularExpression is safe to use from several threads at once.
    static const std::array<QRegularExpression, 5> compiled{
        QRegularExpression(QStringLiteral(NOOK_SCHEME R"(meet\.google\.com/[a-z]{3}-[a-z]{4}-[a-z]{3})"), kOptions),
        QRegularExpression(QStringLiteral(NOOK_SCHEME "(?:" NOOK_LABEL
                                                      R"(\.)?zoom\.us/(?:j|my)/[a-z0-9_.-]+(?:\?)" NOOK_ALLOWED "*)?"),
                           kOptions),
        QRegularExpression(QStringLiteral(NOOK_SCHEME R"(teams\.microsoft\.com/l/meetup-join/)" NOOK_ALLOWED "+"),
                           kOptions),
        QRegularExpression(QStringLiteral(NOOK_SCHEME "(?:" NOOK_LABEL R"(\.)?webex\.com/)" NOOK_ALLOWED
                                                      R"(+/j\.php)" NOOK_ALLOWED "*"),
                           kOptions),
        QRegularExpression(QStringLiteral(NOOK_SCHEME "(?:" NOOK_LABEL R"(\.)?webex\.com/meet/)" NOOK_ALLOWED R"(+\b)"),
                           kOptions),
    };
    return compiled;
}

#undef NOOK_SCHEME
#undef NOOK_LABEL
#undef NOOK_ALLOWED

bool mentionsMeetingHost(const QString& text)
{
    for (QLatin1StringView host : kMeetingHosts)
        if (text.contains(host, Qt::CaseInsensitive))
            return true;
    return false;
}

bool endsLink(QChar c)
{
    return c.isSpace() || c == u'"' || c == u'\'' || c == u'<' || c == u'>';
}

// Trailing punctuation that closes the sentence around a link rather than belonging to it.
QString trimLinkEnd(QString link)
{
    while (!link.isEmpty()) {
        const QChar last = link.back();
        if (QStringView(u".,;:!?").contains(last)) {
            link.chop(1);
            continue;
        }
        const auto unbalanced = [&](QChar open, QChar close) {
            return last == close && link.count(open) < link.count(close);
        };
        if (unbalanced(u'(', u')') || unbalanced(u'[', u']') || unbalanced(u'{', u'}')) {
            link.chop(1);
            continue;
        }
        break;
    }
    return link;
}

// The links a reader would see in free text, in text order: runs that start with http:// or https://.
std::optional<QUrl> firstDetectedMeetingLink(const QString& text)
{
    static const QRegularExpression start(QStringLiteral(R"(\bhttps?://)"), kOptions);
    for (auto it = start.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        qsizetype end = match.capturedStart();
        while (end < text.size() && !endsLink(text.at(end)))
            ++end;
        const QString candidate = trimLinkEnd(text.mid(match.capturedStart(), end - match.capturedStart()));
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
    for (const QRegularExpression& pattern : patterns()) {
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        const QUrl url(match.captured(), QUrl::StrictMode);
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

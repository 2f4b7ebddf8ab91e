#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Finds the link that joins an event's video meeting (Google Meet, Zoom, Microsoft Teams, Webex). Pure and
// re-entrant: safe on any thread. Only http and https links without user info whose host is a meeting host
// or one of its subdomains are ever returned.
namespace MeetingLinks {

// The event's own link when it is a meeting link; otherwise the first meeting link in the location, a
// newline, and the notes.
std::optional<QUrl> extractMeetingURL(const std::optional<QString>& notes, const std::optional<QString>& location,
                                      const std::optional<QUrl>& directURL);

// The first meeting link in `text`: the service patterns in order (Meet, Zoom, Teams, Webex join page,
// Webex personal room), each taking its earliest match, then any other link on a meeting host.
std::optional<QUrl> extractFirstMeetingURL(const QString& text);

// http or https, no user info, and the host is a meeting host or ends in "." + one.
bool isVideoMeetingURL(const QUrl& url);

} // namespace MeetingLinks

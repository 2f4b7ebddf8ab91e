/*
 * Opens only the meeting links that MeetingLinks::isVideoMeetingURL accepts, handing each one to
 * the URL opener.
 */
#include "MeetingLinkOpener.h"

#include "engine/UrlOpening.h"
#include "platform/MeetingLinks.h"

bool MeetingLinkOpener::accepts(const std::optional<QUrl>& link)
{
    return link && MeetingLinks::isVideoMeetingURL(*link);
}

void MeetingLinkOpener::open(const std::optional<QUrl>& link)
{
    if (accepts(link))
        m_urls.openUrl(*link);
}

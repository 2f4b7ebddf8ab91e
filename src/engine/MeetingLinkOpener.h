#pragma once

#include <QUrl>

#include <optional>

class UrlOpening;

// The one way a calendar's meeting link leaves the application. The link comes from a calendar file or
// store: only a video-meeting link over the web (see platform/MeetingLinks.h) is handed to the desktop;
// anything else (a script, a file) is dropped.
class MeetingLinkOpener
{
public:
    // `urls` must outlive the opener.
    explicit MeetingLinkOpener(UrlOpening& urls) : m_urls(urls) {}

    // Whether open() would open `link`.
    static bool accepts(const std::optional<QUrl>& link);
    // Opens `link` when it is accepted; does nothing otherwise.
    void open(const std::optional<QUrl>& link);

private:
    UrlOpening& m_urls;
};

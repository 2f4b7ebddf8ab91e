#pragma once

#include <QUrl>

// Opens a link in the user's default application. The result is not reported.
class UrlOpening
{
public:
    virtual ~UrlOpening() = default;
    virtual void openUrl(const QUrl& url) = 0;
};

#pragma once

#include "engine/UrlOpening.h"

#include <QList>
#include <QUrl>

// Records every link it is asked to open, oldest first.
class FakeUrlOpener final : public UrlOpening
{
public:
    QList<QUrl> opened;

    void openUrl(const QUrl& url) override { opened.append(url); }
};

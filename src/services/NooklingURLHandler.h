#pragma once

#include <QObject>
#include <QUrl>

// Runs "nookling:" URL commands. Stand-in: prints the URL.
class NooklingURLHandler : public QObject
{
    Q_OBJECT
public:
    void execute(const QUrl& url);
};

#include "NooklingURLHandler.h"

#include <cstdio>

NooklingURLHandler& NooklingURLHandler::shared()
{
    static auto* instance = new NooklingURLHandler;
    return *instance;
}

void NooklingURLHandler::execute(const QUrl& url)
{
    std::printf("URL received: %s\n", qPrintable(url.toString()));
    std::fflush(stdout);
}

/*
 * Prints each received URL at once.
 */
#include "NooklingURLHandler.h"

#include <cstdio>

void NooklingURLHandler::execute(const QUrl& url)
{
    // Flushing makes the line appear immediately, even when stdout is buffered.
    std::printf("URL received: %s\n", qPrintable(url.toString()));
    std::fflush(stdout);
}

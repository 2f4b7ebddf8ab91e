// What reaches the running nookling over the single-instance socket: the message taken apart into URLs,
// and each URL through the command parser, which the delegate hands it to as it stands.
#include "commands/NooklingURLHandler.h"
#include "platform/SingleInstance.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
    // The listener drops a longer message unread.
    if (message.size() > SingleInstance::maxMessageBytes)
        return 0;
    const QStringList urls = SingleInstance::decodeMessage(message);
    // What a later launch sends arrives as it was sent.
    if (SingleInstance::decodeMessage(SingleInstance::encodeMessage(urls)) != urls) {
        std::fputs("URLs changed on their way through the socket\n", stderr);
        std::abort();
    }
    for (const QString& url : urls)
        (void)NooklingURLHandler::parse(url);
    return 0;
}

// The "nookling:" URL parser on any text: it never fails, gives the same command twice, reads back the
// minutes it accepts, and what it would print for an unknown command is one bounded line without controls.
#include "commands/NooklingURLHandler.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* why)
{
    std::fputs(why, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const NooklingURLHandler::Command command = NooklingURLHandler::parse(text);
    if (!(NooklingURLHandler::parse(text) == command))
        fail("two parses differ");
    if (command.minutes && NooklingURLHandler::parseMinutes(QString::number(*command.minutes)) != command.minutes)
        fail("accepted minutes do not read back");
    if (command.kind == NooklingURLHandler::Command::Kind::unknown) {
        const QString printed = NooklingURLHandler::printable(command.word);
        if (printed.size() > 6 * NooklingURLHandler::maxPrintedLength + 1)
            fail("printed payload is not bounded");
        for (QChar c : printed)
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c == QChar(0x2028) ||
                c == QChar(0x2029))
                fail("printed payload has a control character");
    }
    return 0;
}

// libFuzzer target: meeting-link extraction from free text. Whatever it returns must be a safe join link.
#include "platform/MeetingLinks.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte splits the input into location and notes; the rest of the split is a direct link.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = text.isEmpty() ? 0 : text.at(0).unicode() % (text.size() + 1);
    const QString location = text.left(cut);
    const QString notes = text.mid(cut);
    const QUrl direct(notes.section(u' ', 0, 0));
    for (const std::optional<QUrl>& found :
         {MeetingLinks::extractMeetingURL(notes, location, direct), MeetingLinks::extractFirstMeetingURL(text)}) {
        if (found && !MeetingLinks::isVideoMeetingURL(*found))
            std::abort();
    }
    return 0;
}

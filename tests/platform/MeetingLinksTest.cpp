#include "platform/MeetingLinks.h"

#include "support/CpuTime.h"
#include "support/NamedCases.h"

#include <gtest/gtest.h>

struct LinkCase
{
    const char* name;
    std::optional<QString> notes;
    std::optional<QString> location;
    std::optional<QString> direct;
    std::optional<QString> expected;
};

namespace {

std::optional<QString> text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace

const LinkCase kCases[] = {
    {"DirectZoomWinsOverTeamsInNotes",
     text(u"https://teams.microsoft.com/l/meetup-join/abc"),
     {},
     text(u"https://zoom.us/j/123"),
     text(u"https://zoom.us/j/123")},
    {"UnrelatedDirectIsIgnoredForMeetInNotes",
     text(u"Join https://meet.google.com/abc-defg-hij"),
     {},
     text(u"https://example.com/agenda"),
     text(u"https://meet.google.com/abc-defg-hij")},
    {"UnrelatedDirectAndNoLinkGivesNone", text(u"Bring snacks"), text(u"Room 4"), text(u"https://example.com/"), {}},
    {"TeamsLinkUpToWhiteSpaceOrQuote",
     text(u"Click <https://teams.microsoft.com/l/meetup-join/19%3ameeting_x\"y> now"),
     text(u"Board room"),
     {},
     text(u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_x")},
    {"MeetBeatsAnEarlierZoom",
     text(u"https://zoom.us/j/1 or https://meet.google.com/aaa-bbbb-ccc"),
     {},
     {},
     text(u"https://meet.google.com/aaa-bbbb-ccc")},
    {"MeetInCapitalsKeepsItsCapitals",
     text(u"HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ"),
     {},
     {},
     text(u"HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ")},
    {"MeetCodeCutAfterThirdGroup",
     text(u"https://meet.google.com/abc-defg-hijk"),
     {},
     {},
     text(u"https://meet.google.com/abc-defg-hij")},
    {"WebexPersonalRoomDropsFullStop",
     text(u"My room: https://acme.webex.com/meet/jane.doe."),
     {},
     {},
     text(u"https://acme.webex.com/meet/jane.doe")},
    {"WebexJoinPageToEndOfRun",
     text(u"https://acme.webex.com/acme/j.php?MTID=m1 (dial-in below)"),
     {},
     {},
     text(u"https://acme.webex.com/acme/j.php?MTID=m1")},
    {"ZoomSubdomainWithQuery",
     {},
     text(u"https://us02web.zoom.us/j/8712?pwd=Ab.c1"),
     {},
     text(u"https://us02web.zoom.us/j/8712?pwd=Ab.c1")},
    {"NoHostAtAll", text(u"Lunch at https://example.com/menu"), {}, {}, {}},
    {"NothingGiven", {}, {}, {}, {}},
    // Links elsewhere on a meeting host are found by the fallback, trimmed like prose.
    {"FallbackFindsOtherZoomPaths",
     text(u"Webinar (https://acme.zoom.us/w/99?tk=x)."),
     {},
     {},
     text(u"https://acme.zoom.us/w/99?tk=x")},
    // A no-break space ends a link.
    {"NoBreakSpaceEndsALink", text(u"https://zoom.us/j/42\u00a0tomorrow"), {}, {}, text(u"https://zoom.us/j/42")},
    // Unsafe look-alikes: never a join link, neither direct nor found in text.
    {"DirectWithHostOnlyInQuery", {}, {}, text(u"https://evil.example/?next=zoom.us"), {}},
    {"DirectFileUrl", {}, {}, text(u"file:///usr/share/applications/zoom.us.desktop"), {}},
    {"DirectHostThatOnlyStartsWithMeetingHost", {}, {}, text(u"https://zoom.us.evil.com/j/1"), {}},
    {"DirectWithUserInfo", {}, {}, text(u"https://zoom.us@evil.com/j/1"), {}},
    {"DirectWithUserInfoOnMeetingHost", {}, {}, text(u"https://user:pw@zoom.us/j/1"), {}},
    {"DirectOtherScheme", {}, {}, text(u"javascript://zoom.us/%0aalert(1)"), {}},
    {"DirectLookAlikeSuffix", {}, {}, text(u"https://notzoom.us/j/1"), {}},
    {"TextWithHostInQuery", text(u"See https://evil.example/?next=zoom.us for details"), {}, {}, {}},
    {"TextWithFileUrl", text(u"file:///home/me/zoom.us.desktop"), {}, {}, {}},
    {"TextWithHostThatOnlyStartsWithMeetingHost", text(u"https://zoom.us.evil.com/j/1"), {}, {}, {}},
    {"TextWithUserInfo", text(u"https://meet.google.com@evil.com/abc-defg-hij"), {}, {}, {}},
    {"DirectSubdomainIsAccepted",
     {},
     {},
     text(u"https://acme.webex.com/meet/x"),
     text(u"https://acme.webex.com/meet/x")},
    // A run far longer than any meeting link is passed over; the real link after it is still found.
    {"RunLongerThanAnyMeetingLinkIsPassedOver",
     QStringLiteral("https://zoom.us/j/") + QString(20000, u'1') + QStringLiteral(" then https://zoom.us/j/123"),
     {},
     {},
     text(u"https://zoom.us/j/123")},
};

class MeetingLinksCases : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(MeetingLinksCases, FindsTheJoinLinkOrNone)
{
    const LinkCase& c = GetParam();
    std::optional<QUrl> direct;
    if (c.direct)
        direct = QUrl(*c.direct);
    const std::optional<QUrl> found = ::MeetingLinks::extractMeetingURL(c.notes, c.location, direct);
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << (found ? found->toString().toStdString() : "none");
    if (found) {
        EXPECT_EQ(found->toString(QUrl::FullyEncoded), QUrl(*c.expected).toString(QUrl::FullyEncoded));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingLinksCases, ::testing::ValuesIn(kCases), caseName);

struct HostileText
{
    const char* name;
    QString head;
    QString unit;
};

// Long notes that make a backtracking search cost the square of their length: the time must stay linear.
const HostileText kHostile[] = {
    {"RepeatedWebexLinks", {}, QStringLiteral("https://webex.com/")},
    {"RepeatedWebexSubdomainWithoutJoinPage", {}, QStringLiteral("https://acme.webex.com/a")},
    {"RepeatedOtherLinksBesideAMeetingHost", QStringLiteral("zoom.us "), QStringLiteral("https://x.y/")},
    {"ClosingBracketsAfterAZoomLink", QStringLiteral("https://zoom.us/w/1"), QStringLiteral(")")},
};

class MeetingLinksHostile : public ::testing::TestWithParam<HostileText>
{
};

TEST_P(MeetingLinksHostile, LongNotesAreSearchedInLinearTime)
{
    const HostileText& c = GetParam();
    const auto timed = [&](qsizetype bytes) {
        QString notes = c.head;
        while (notes.size() < bytes)
            notes += c.unit;
        const CpuTimer work;
        ::MeetingLinks::extractMeetingURL(notes, QStringLiteral("Room 4"), std::nullopt);
        return work.elapsedMs();
    };
    // 256 KB took 26 s and more when each link start searched to the end of the run; linear, it takes well
    // under a second of processor time on a sanitizer build.
    EXPECT_LT(timed(256 * 1024), 2000);
    // A megabyte stays within a sanitizer build's reach too (a release build takes under 20 ms).
    EXPECT_LT(timed(1024 * 1024), 2000);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingLinksHostile, ::testing::ValuesIn(kHostile), caseName);

/*
 * Tests the calendar agenda card and the rules it draws on: when a time badge shows and what it
 * says, how a bar colour is read, the prompt and connect flow without calendar access, the list of
 * the earliest three events, which join links open, plain and cut titles with their tooltips, and
 * live changes of language and pet name. The fixture builds one card over the scene's calendar,
 * pet, meeting links, clock and look. It ties the card to the scene's language and appearance
 * signals, fixes its width and shows it. Helpers then find rows and their children by object name.
 */
#include "ui/hud/CalendarAgendaCard.h"

#include "ui/hud/AgendaRules.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/hud/FocusPagesScene.h"
#include "ui/theme/TextFit.h"
#include "ui/widgets/PaintedButton.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

class CalendarAgendaCardTest : public ::testing::Test
{
protected:
    // The card is tied to the scene's signals before it is shown, so a later language or
    // appearance change reaches it through refresh.
    CalendarAgendaCardTest()
    {
        scene.follow(card);
        // The title test checks that a long title is cut rather than widening the card past this
        // width.
        card.setFixedWidth(308);
        card.show();
    }

    // Rows are named "agendaRow0", "agendaRow1" and so on. inRow searches only inside row i, so
    // every row can reuse child names such as "agendaRowTitle".
    QWidget* row(int i) const { return childNamed<QWidget>(card, qPrintable(QStringLiteral("agendaRow%1").arg(i))); }
    template <typename T> T* inRow(int i, const char* name) const { return childNamed<T>(*row(i), name); }
    // isVisibleTo the card judges only the card's own subtree, so a hidden row or box reads false
    // even while the card is on screen.
    bool shown(const QWidget* widget) const { return widget->isVisibleTo(&card); }
    bool shown(const char* name) const { return shown(childNamed<QWidget>(card, name)); }

    FocusPagesScene scene;
    // Members are built in declaration order, so the scene already exists when the card takes
    // references to its parts.
    CalendarAgendaCard card{scene.calendar, scene.pet, scene.meetingLinks, scene.clock, scene.look};
};

TEST(AgendaBadge, MinutesUpToAnHourAheadAndNowWhileRunning)
{
    // A fixed UTC instant keeps the cases independent of the wall clock.
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    struct Case
    {
        const char* name;
        qint64 startInSeconds;
        qint64 lengthSeconds;
        std::optional<AgendaRules::Badge> expected;
    };
    // Minutes are rounded down: 3630 s is 60.5 min and shows 60, and 40 s shows 0. The window
    // closes between 60 m 30 s and 61 m ahead. A start 20 min ago with a 30 min length is still
    // running, while one 35 min ago ended 5 min ago and gets no badge.
    const std::vector<Case> cases{
        {"60 m 30 s ahead", 3630, 1800, AgendaRules::Badge{false, 60}},
        {"61 m ahead", 61 * 60, 1800, std::nullopt},
        {"40 s ahead", 40, 1800, AgendaRules::Badge{false, 0}},
        {"starts now", 0, 1800, AgendaRules::Badge{true, 0}},
        {"running for 20 m", -20 * 60, 1800, AgendaRules::Badge{true, 0}},
        {"ended 5 m ago", -35 * 60, 1800, std::nullopt},
    };
    for (const Case& c : cases) {
        CalendarEventItem event;
        event.startDate = now.addSecs(c.startInSeconds);
        event.endDate = event.startDate.addSecs(c.lengthSeconds);
        EXPECT_EQ(AgendaRules::badge(event, now), c.expected) << c.name;
    }
    // A badge ahead reads "in Nm" even at zero minutes, and a running one reads as a capitalised
    // word in the chosen language.
    EXPECT_EQ(AgendaRules::badgeText({false, 0}, AppLanguage::en), "in 0m");
    EXPECT_EQ(AgendaRules::badgeText({true, 0}, AppLanguage::id), "SEKARANG");
}

TEST(AgendaBarColor, TextThatIsNoColourGivesTheCoral)
{
    // A leading '#' and surrounding spaces are both accepted, and hex digits may be upper or lower
    // case.
    EXPECT_EQ(AgendaRules::barColor(QStringLiteral("#FF0000")), QColor(255, 0, 0));
    EXPECT_EQ(AgendaRules::barColor(QStringLiteral(" 00ff00 ")), QColor(0, 255, 0));
    // An empty string, non-hex digits, five or seven digits, and a colour name each fall back to
    // coral.
    for (const char* bad : {"", "#zzzzzz", "12345", "#FF00000", "red"})
        EXPECT_EQ(AgendaRules::barColor(QString::fromLatin1(bad)), AgendaRules::coral()) << bad;
}

TEST_F(CalendarAgendaCardTest, WithoutAccessItShowsThePromptInThePetsNameAndAsksOnConnect)
{
    // The name is set after the card exists, so the prompt below shows that the card follows pet
    // name changes.
    scene.pet.setName(QStringLiteral("Mochi"));
    EXPECT_TRUE(shown("agendaPromptBox"));
    EXPECT_TRUE(shown("agendaConnectButton"));
    EXPECT_FALSE(shown("agendaConnectedBadge"));
    EXPECT_FALSE(shown("agendaEmptyRow"));
    EXPECT_FALSE(shown(row(0)));
    EXPECT_EQ(childNamed<QLabel>(card, "agendaPrompt")->text(),
              "Connect Calendar to get meeting alerts with 1-click video join from Mochi!");

    QTest::mouseClick(childNamed<QWidget>(card, "agendaConnectLargeButton"), Qt::LeftButton);
    // The fake provider counts requests, so one click must ask exactly once.
    EXPECT_EQ(scene.calendarProvider.accessRequests, 1);
    // Granted with no events: the connected badge and the empty day.
    EXPECT_TRUE(shown("agendaConnectedBadge"));
    EXPECT_FALSE(shown("agendaPromptBox"));
    EXPECT_TRUE(shown("agendaEmptyRow"));
    EXPECT_EQ(childNamed<QLabel>(card, "agendaEmptyText")->text(), "No upcoming events today. Clear horizon! ☀️");
}

TEST_F(CalendarAgendaCardTest, FiveEventsShowTheThreeEarliestWithTheirBadges)
{
    // The events are given out of order. The card sorts them by start and keeps three, so e4 (61
    // min ahead) and e5 (5 h ahead) never show.
    scene.connectCalendar({scene.event("e5", 5 * 3600, "Fifth"), scene.event("e2", 40, "Second"),
                           scene.event("e1", -600, "First"), scene.event("e4", 61 * 60, "Fourth"),
                           scene.event("e3", 3630, "Third")});
    EXPECT_FALSE(shown("agendaEmptyRow"));
    const std::vector<std::pair<const char*, const char*>> expected{
        {"First", "NOW"}, {"Second", "in 0m"}, {"Third", "in 60m"}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(shown(row(i))) << i;
        EXPECT_EQ(inRow<ElidedLabel>(i, "agendaRowTitle")->fullText(), expected[i].first);
        EXPECT_TRUE(shown(inRow<QWidget>(i, "agendaRowBadgeBox")));
        EXPECT_EQ(inRow<QLabel>(i, "agendaRowBadge")->text(), expected[i].second);
    }

    // Badges are worked out again at the next update: half an hour on, the first has ended and the second runs.
    scene.clock.advance(30 * 60);
    card.refresh();
    // Second started 40 s after the old time, so 30 min on it has run for 29 min 20 s. Row 0
    // started 40 min ago and ended 10 min ago, so its badge box hides.
    EXPECT_EQ(inRow<QLabel>(1, "agendaRowBadge")->text(), "NOW");
    EXPECT_FALSE(shown(inRow<QWidget>(0, "agendaRowBadgeBox")));
}

TEST_F(CalendarAgendaCardTest, JoinOpensOnlyMeetingLinks)
{
    CalendarEventItem meeting = scene.event("m", 300, "Meet");
    // Only the meeting-link URL may be opened. The script URL and the event with no URL both get a
    // hidden Join button.
    meeting.meetingURL = QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"));
    CalendarEventItem script = scene.event("s", 600, "Script");
    script.meetingURL = QUrl(QStringLiteral("javascript:alert(1)"));
    CalendarEventItem plain = scene.event("p", 900, "Plain");
    scene.connectCalendar({meeting, script, plain});

    auto* join0 = inRow<PaintedButton>(0, "agendaRowJoin");
    EXPECT_TRUE(shown(join0));
    EXPECT_EQ(join0->labelText(), "Join");
    QTest::mouseClick(join0, Qt::LeftButton);
    ASSERT_EQ(scene.urls.opened.size(), 1);
    EXPECT_EQ(scene.urls.opened[0], *meeting.meetingURL);

    auto* join1 = inRow<PaintedButton>(1, "agendaRowJoin");
    EXPECT_FALSE(shown(join1));
    // click() fires even on a hidden button. The opened count staying at 1 shows that the script
    // URL is refused when pressed, not only hidden.
    join1->click();
    EXPECT_FALSE(shown(inRow<QWidget>(2, "agendaRowJoin")));
    EXPECT_EQ(scene.urls.opened.size(), 1);
}

TEST_F(CalendarAgendaCardTest, OutsideTextStaysPlainAndALongTitleIsCut)
{
    // The markup checks that outside text is not rendered as rich text, and the 200 characters
    // force a cut at the fixed card width.
    const QString longTitle = QStringLiteral("<b>Quarterly</b> ") + QString(200, u'x');
    scene.connectCalendar({scene.event("long", 300, longTitle)});
    auto* title = inRow<ElidedLabel>(0, "agendaRowTitle");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->fullText(), longTitle);
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_LT(title->text().size(), longTitle.size());
    // A cut title may wrap to two lines at most.
    EXPECT_LE(title->sizeHint().height(), 2 * title->fontMetrics().height());
    EXPECT_LE(card.width(), 308);
    // The cut title is whole in its tooltip; one that shows whole has none, also once the row is wide enough.
    const QString wholeTip = TextFit::wholeTextTip({longTitle});
    EXPECT_EQ(title->toolTip(), wholeTip);
    // The same title pointer is used after reconnecting, so this step relies on the row widgets
    // being kept across a refresh.
    scene.connectCalendar({scene.event("short", 300, QStringLiteral("Standup"))});
    EXPECT_EQ(title->text(), QStringLiteral("Standup"));
    EXPECT_TRUE(title->toolTip().isEmpty()) << title->toolTip().toStdString();
    title->setFullText(longTitle);
    EXPECT_EQ(title->toolTip(), wholeTip);
    // The tooltip also follows resizes: widening the label 10 pixels past its size hint lets the
    // whole text fit, so the tip clears.
    title->resize(title->sizeHint().width() + 10, title->height());
    EXPECT_TRUE(title->toolTip().isEmpty());
}

TEST_F(CalendarAgendaCardTest, TheLanguageAndThePetsNameChangeThePromptAtOnce)
{
    // Switching the language through localization redraws the prompt, title and connect button,
    // and the prompt also carries the new pet name.
    scene.pet.setName(QStringLiteral("Kopi"));
    scene.localization.setCurrentLanguage(AppLanguage::id);
    EXPECT_EQ(childNamed<QLabel>(card, "agendaPrompt")->text(),
              "Hubungkan Kalender agar Kopi dapat mengingatkan meeting & tugas tepat waktu!");
    EXPECT_EQ(childNamed<QLabel>(card, "agendaTitle")->text(), "Jadwal Hari Ini:");
    EXPECT_EQ(childNamed<PaintedButton>(card, "agendaConnectButton")->labelText(), "Hubungkan Kalender");
}

} // namespace

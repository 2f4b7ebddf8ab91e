// Runs the real nookling on a private Xvfb display with openbox and checks the HUD panel as the user meets it:
// it opens beside the pet without taking the keyboard focus from the user's window, a click on one of its
// buttons leaves that focus where it was, a click on the transparent margin beside its card reaches the
// window below, and the name field has the keyboard only while the user types in it and takes a paste where the
// user asked.
#include "DesktopSession.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <vector>

namespace {

class HUDWindowTest : public DesktopSession
{
protected:
    void SetUp() override
    {
        startDesktop(m_screen);
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xev")).isEmpty())
            GTEST_SKIP() << "xev is not installed";
        writeAdoptedPet();
        // The user's window: an event tester covering the screen, below the pet's panels, with the focus.
        m_user.setProcessEnvironment(environment());
        m_user.setProcessChannelMode(QProcess::MergedChannels);
        m_user.start(QStringLiteral("stdbuf"),
                     {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-event"), QStringLiteral("button"),
                      QStringLiteral("-event"), QStringLiteral("keyboard"), QStringLiteral("-geometry"),
                      QStringLiteral("%1x%2+0+0").arg(m_screen.width).arg(m_screen.height)});
        ASSERT_TRUE(m_user.waitForStarted(kPatienceMs));
        // openbox now and then leaves the first map request of a window that comes as it starts unanswered: the
        // window stays unmapped until it is asked again.
        ASSERT_TRUE(waitFor([&] {
            m_userWindow = visibleWindowNamed("Event Tester");
            if (m_userWindow.isEmpty())
                run("xdotool", {"search", "--name", "Event Tester", "windowmap", "%@"});
            return !m_userWindow.isEmpty();
        })) << "the user's window did not appear: "
            << m_user.readAll().constData() << run("xdotool", {"search", "--name", "Event Tester"}).constData();
        run("xdotool", {"windowactivate", "--sync", m_userWindow});
        startApp();
    }
    void TearDown() override
    {
        if (m_user.state() != QProcess::NotRunning) {
            m_user.kill();
            m_user.waitForFinished(1000);
        }
        for (const std::unique_ptr<QProcess>& owner : m_selectionOwners)
            PrivateDisplay::end(*owner);
        DesktopSession::TearDown();
    }

    QString visibleWindowNamed(const char* name) const
    {
        const QByteArray out = run("xdotool", {"search", "--onlyvisible", "--name", QString::fromLatin1(name)});
        return out.trimmed().isEmpty() ? QString() : QString::fromLatin1(out.trimmed().split('\n').first());
    }
    QString activeWindow() const { return QString::fromLatin1(run("xdotool", {"getactivewindow"}).trimmed()); }
    // Button presses the user's window has seen so far.
    int userPresses()
    {
        readUserOutput();
        return int(m_userOutput.count("ButtonPress event"));
    }
    // The keys the user's window has seen pressed so far, by their names (a letter for a letter's key).
    QString userKeys()
    {
        readUserOutput();
        static const QRegularExpression press(
            QStringLiteral(R"(KeyPress event[^\n]*\n[^\n]*\n[^\n]*\(keysym 0x[0-9a-f]+, (\w+)\))"));
        QString keys;
        for (const QRegularExpressionMatch& m : press.globalMatch(QString::fromLatin1(m_userOutput)))
            keys += m.captured(1);
        return keys;
    }
    void readUserOutput()
    {
        // Without an event loop the output arrives only when asked for.
        while (m_user.waitForReadyRead(100))
            m_userOutput += m_user.readAll();
        m_userOutput += m_user.readAll();
    }
    QString storedName() const
    {
        QFile file(stateFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("name")).toString();
    }
    void clickAt(int x, int y, int button = 1)
    {
        run("xdotool",
            {"mousemove", QString::number(x), QString::number(y), "sleep", "0.1", "click", QString::number(button)});
    }
    void key(const char* name) const { run("xdotool", {"key", name}); }

    // Clicks the pet until the HUD opens (the pet may be walking); the HUD's geometry once it stands at its
    // full size. A click that reached the pet has the HUD open within the wait, or the next click would close
    // it again.
    std::optional<Geometry> openHUD(const QString& pet)
    {
        QString hud;
        for (int attempt = 0; attempt < 5 && hud.isEmpty(); ++attempt) {
            const std::optional<Geometry> g = geometry(pet);
            if (!g)
                return std::nullopt;
            clickAt(g->x + kPanel / 2, g->y + kPanel / 2 + 10);
            waitFor([&] { return !(hud = visibleWindowNamed("^Nookling HUD$")).isEmpty(); }, 10000);
        }
        std::optional<Geometry> h;
        if (hud.isEmpty() || !waitFor([&] { return (h = geometry(hud)) && h->width == 364 && h->height == 556; }))
            return std::nullopt;
        m_hudWindow = hud;
        return h;
    }

    // Clicks the dock's button at `x`; true once the page under the dock has switched: the place of the Settings
    // page's name field shows something else, and then stands still.
    bool showsAnotherPage(const Geometry& hud, int x)
    {
        const QRect field(hud.x + 12 + 14, hud.y + 226, 256, 32);
        const QImage before = screenShot(field);
        clickAt(x, hud.y + 12 + 14 + 48 + 12 + 16);
        QImage shown = before;
        return waitFor([&] {
            const QImage now = screenShot(field);
            const bool settled = now != before && now == shown;
            shown = now;
            return settled;
        });
    }

    // The HUD opened and showing its Settings page, without having taken the keyboard; its geometry.
    std::optional<Geometry> openSettings()
    {
        QString pet;
        if (!waitFor([&] { return !(pet = visibleWindowNamed("^Nookling$")).isEmpty(); })) {
            ADD_FAILURE() << "no pet window";
            return std::nullopt;
        }
        EXPECT_EQ(activeWindow(), m_userWindow);
        std::optional<Geometry> h = openHUD(pet);
        if (!h) {
            ADD_FAILURE() << "the HUD did not open";
            return std::nullopt;
        }
        // The Settings button at the dock's right end; the tab switch leaves the focus where it was.
        if (!showsAnotherPage(*h, h->x + 12 + 14 + 312 * 7 / 8)) {
            ADD_FAILURE() << "the Settings page did not show";
            return std::nullopt;
        }
        EXPECT_EQ(activeWindow(), m_userWindow) << "the tab button took the focus";
        return h;
    }

    // A way the typing in the name field goes: what is typed over the name once a press in the field took the
    // keyboard, and how the typing ends.
    struct Way
    {
        const char* name;
        const char* typed;
        std::function<void()> end;
        const char* stored;
        // Typed into the user's window right after.
        const char* after;
        // The field shows one of the long names after it.
        bool isLong = false;
    };

    // Types `way` into the name field of the Settings page of the HUD at `h`: the keys typed right after it reach
    // the user's window, and the name stored is `way.stored`.
    void typeInTheNameField(const Geometry& h, const Way& way)
    {
        // A press on the field (below the language row) hands the HUD the keyboard, also after an earlier typing
        // ended.
        clickAt(h.x + 12 + 14 + 128, h.y + 242);
        ASSERT_TRUE(waitFor([&] { return activeWindow() == m_hudWindow; }))
            << "the name field got no keyboard before " << way.name;
        run("xdotool", {"key", "--clearmodifiers", "ctrl+a"});
        run("xdotool", {"type", "--delay", "30", way.typed});
        way.end();
        EXPECT_TRUE(waitFor([&] { return activeWindow() == m_userWindow; }))
            << "the keyboard stayed with " << activeWindow().toStdString() << " after " << way.name;
        const qsizetype seen = userKeys().size();
        run("xdotool", {"type", "--delay", "30", way.after});
        EXPECT_TRUE(waitFor([&] { return userKeys().mid(seen).contains(QLatin1String(way.after)); }))
            << "the user's window got \"" << userKeys().mid(seen).toStdString() << "\" of \"" << way.after
            << "\" typed after " << way.name;
        EXPECT_TRUE(waitFor([&] { return storedName() == QLatin1String(way.stored); }))
            << "stored \"" << storedName().toStdString() << "\" after " << way.name;
    }

    // Makes `text` the X selection `selection` ("primary" or "clipboard"), held by xclip until another window
    // takes it or the test ends.
    void ownSelection(const char* selection, const QString& text)
    {
        QProcess& owner = *m_selectionOwners.emplace_back(std::make_unique<QProcess>());
        start(owner, QStringLiteral("xclip"),
              {QStringLiteral("-selection"), QString::fromLatin1(selection), QStringLiteral("-quiet")});
        owner.write(text.toUtf8());
        owner.closeWriteChannel();
        QByteArray said;
        const bool owned = waitFor([&] {
            owner.waitForReadyRead(0);
            said += owner.readAll();
            return said.contains("Waiting for selection requests");
        });
        ASSERT_TRUE(owned) << "xclip did not take the " << selection << " selection: " << said.constData();
    }

    // What `area` of the screen shows once it stands still.
    QImage settledShot(const QRect& area) const
    {
        QImage shown;
        waitFor([&] {
            const QImage now = screenShot(area);
            const bool settled = now == shown;
            shown = now;
            return settled;
        });
        return shown;
    }

    Options m_screen;
    QProcess m_user;
    QString m_userWindow;
    QByteArray m_userOutput;
    QString m_hudWindow;
    std::vector<std::unique_ptr<QProcess>> m_selectionOwners;
};

} // namespace

TEST_F(HUDWindowTest, OpensWithoutTakingTheFocusAndLetsClicksBesideTheCardThrough)
{
    QString pet;
    ASSERT_TRUE(waitFor([&] { return !(pet = visibleWindowNamed("^Nookling$")).isEmpty(); })) << "no pet window";
    ASSERT_EQ(activeWindow(), m_userWindow);
    // The user's window reports the clicks it gets (top-left, away from the pet).
    clickAt(40, 40);
    ASSERT_TRUE(waitFor([&] { return userPresses() == 1; })) << m_userOutput.constData();

    std::optional<Geometry> h = openHUD(pet);
    ASSERT_TRUE(h) << "the HUD did not open";
    EXPECT_EQ(activeWindow(), m_userWindow) << "opening the HUD took the focus";

    // A press on a dock button (inside the card) is the HUD's: the user's window neither sees it nor loses
    // the focus. The window manager has seen the press before the app, whose page then changes.
    const int pressesBefore = userPresses();
    ASSERT_TRUE(showsAnotherPage(*h, h->x + 12 + 14 + 312 * 3 / 8)) << "the Focus page did not show";
    EXPECT_EQ(activeWindow(), m_userWindow) << "a HUD button took the focus";
    EXPECT_FALSE(visibleWindowNamed("^Nookling HUD$").isEmpty()) << "the HUD closed";

    // The transparent margin beside the card: the click reaches the window below. The server hands the
    // window its presses in order, so once this one came, a press on the button that went through had come
    // before it.
    clickAt(h->x + 4, h->y + h->height / 2);
    EXPECT_TRUE(waitFor([&] { return userPresses() > pressesBefore; }))
        << "the click beside the card did not reach the window below";
    EXPECT_EQ(userPresses(), pressesBefore + 1) << "the click on the HUD's button went through";
}

// However the typing ends, the keys typed right after it reach the user's window, the name stored is the one
// saved, or the one before where the typing was left, and a long name shows from its start. A later press in the
// field takes the keyboard again.
TEST_F(HUDWindowTest, TheNameFieldTakesTheKeyboardOnlyWhileTypingAndGivesItBack)
{
    const std::optional<Geometry> h = openSettings();
    ASSERT_TRUE(h);
    const int row = h->y + 242;
    const QRect field(h->x + 12 + 14, row - 10, 240, 20);
    const auto save = [&] { clickAt(h->x + 12 + 14 + 308 - 20, row); };
    // Two names longer than the field shows, the same as far as it shows them.
    const char* const longName = "Sir Reginald Whiskerton the Third of Lower Puddleby on the Marsh";
    const char* const otherLongName = "Sir Reginald Whiskerton the Third of Lower Puddleby on the Moor";
    const Way ways[] = {
        {"Escape", "Zed", [&] { key("Escape"); }, "Milo", "esc"},
        {"Return", "  Mochi", [&] { key("Return"); }, "Mochi", "ret"},
        {"Save", "Kopi", save, "Kopi", "save"},
        {"Save of a long name", longName, save, longName, "long", true},
        {"a click outside", otherLongName, [&] { clickAt(40, 40); }, longName, "out", true},
        // The close button.
        {"closing the HUD", "Bo", [&] { clickAt(h->x + 12 + 340 - 14 - 9, h->y + 12 + 14 + 24); }, longName, "close"},
    };
    // The field showing the long names from their start, as it does after a save.
    QImage longStart;
    for (const Way& way : ways) {
        typeInTheNameField(*h, way);
        if (HasFatalFailure())
            return;
        if (!way.isLong)
            continue;
        if (longStart.isNull()) {
            longStart = settledShot(field);
            ASSERT_FALSE(longStart.isNull()) << "no picture of the field";
        } else
            EXPECT_TRUE(waitFor([&] { return screenShot(field) == longStart; }))
                << "the field shows another part of the name than its start after " << way.name;
    }
    EXPECT_TRUE(visibleWindowNamed("^Nookling HUD$").isEmpty()) << "the HUD stayed";
}

// A paste into the name field goes where the user asked, and the keys typed next follow it: a middle-click
// pastes where it clicks, and the Paste of the field's own menu, opened while the field is not being typed in,
// adds at the end of the name. A pasted run of line breaks becomes one space, and Ctrl+Z takes back a paste cut
// to the name's bound.
TEST_F(HUDWindowTest, APasteInTheNameFieldGoesWhereAskedAndCtrlZTakesItBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    const std::optional<Geometry> h = openSettings();
    ASSERT_TRUE(h);
    // Right of the name typed.
    const int x = h->x + 12 + 14 + 128;
    const int y = h->y + 242;
    // Return ends the typing: the field shows the name and the user's window has the keyboard.
    const auto idle = [&] {
        key("Return");
        ASSERT_TRUE(waitFor([&] { return activeWindow() == m_userWindow; })) << "the keyboard stayed";
    };
    const auto typeAndSave = [&](const char* keys) {
        ASSERT_TRUE(waitFor([&] { return activeWindow() == m_hudWindow; })) << "the name field got no keyboard";
        run("xdotool", {"type", "--delay", "30", keys});
        key("Return");
    };
    const Way ways[] = {
        {"a middle-click paste, then K", "Zed",
         [&] {
             idle();
             ownSelection("primary", QStringLiteral("Primary"));
             clickAt(x, y, 2);
             typeAndSave("K");
         },
         "ZedPrimaryK", "mid"},
        {"the menu's Paste, then K", "Zed",
         [&] {
             idle();
             ownSelection("clipboard", QStringLiteral("Clip"));
             const QSet<QString> windows = appWindows();
             clickAt(x, y, 3);
             ASSERT_TRUE(waitFor([&] { return !(appWindows() - windows).isEmpty(); })) << "no menu";
             // Paste, by its key.
             key("p");
             ASSERT_TRUE(waitFor([&] { return (appWindows() - windows).isEmpty(); })) << "the menu stayed";
             typeAndSave("K");
         },
         "ZedClipK", "menu"},
        {"Ctrl+V of line breaks", "",
         [&] {
             ownSelection("clipboard", QStringLiteral("Sir Reginald\r\n\r\nWhiskerton the Third\n"));
             key("ctrl+v");
             key("Return");
         },
         "Sir Reginald Whiskerton the Third", "lines"},
        {"Ctrl+Z after a paste cut to the bound", "Mo",
         [&] {
             ownSelection("clipboard", QString(100, u'U'));
             key("ctrl+v");
             key("ctrl+z");
             key("Return");
         },
         "Mo", "undo"},
    };
    for (const Way& way : ways) {
        typeInTheNameField(*h, way);
        if (HasFatalFailure())
            return;
    }
}

namespace {

bool intersects(const Geometry& a, const Geometry& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

QString joined(const QList<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(u' ');
}

} // namespace

// The seeded pet walks within seconds; while the HUD is open it stands still (and so does the HUD), and it
// walks again once the HUD is closed.
TEST_F(HUDWindowTest, ThePetStaysPutWhileTheHUDIsOpenAndWalksAgainOnceItCloses)
{
    QString pet;
    ASSERT_TRUE(waitFor([&] { return !(pet = visibleWindowNamed("^Nookling$")).isEmpty(); })) << "no pet window";
    std::optional<Geometry> g;
    ASSERT_TRUE(waitFor([&] { return (g = geometry(pet)) && onFloor(g->y); }));
    // A walk under way when the HUD opened ended at once: its last step came before the HUD showed.
    std::optional<Geometry> h = openHUD(pet);
    ASSERT_TRUE(h) << "the HUD did not open";

    // Ten seconds of the pet's and the HUD's left edges, every quarter second.
    QList<int> petX;
    QList<int> hudX;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        const std::optional<Geometry> p = geometry(pet);
        const std::optional<Geometry> hud = geometry(m_hudWindow);
        petX << (p ? p->x : -1);
        hudX << (hud ? hud->x : -1);
        QThread::msleep(250);
    }
    ASSERT_NE(petX.first(), -1);
    EXPECT_EQ(petX.count(petX.first()), petX.size())
        << "the pet moved with the HUD open: " << joined(petX).toStdString();
    EXPECT_EQ(hudX.count(h->x), hudX.size()) << "the HUD moved: " << joined(hudX).toStdString();

    // The HUD's close button; then the pet wanders off again.
    clickAt(h->x + 12 + 340 - 14 - 9, h->y + 12 + 14 + 24);
    ASSERT_TRUE(waitFor([&] { return visibleWindowNamed("^Nookling HUD$").isEmpty(); })) << "the HUD stayed";
    const int heldX = petX.first();
    EXPECT_TRUE(waitFor([&] { return (g = geometry(pet)) && std::abs(g->x - heldX) >= 10; }, 45000))
        << "the pet did not walk after the HUD closed";
}

namespace {

class SmallScreenHUDTest : public HUDWindowTest
{
protected:
    SmallScreenHUDTest()
    {
        m_screen.width = 1280;
        m_screen.height = 720;
    }
};

} // namespace

// 720 points high leaves the HUD little room above the pet standing in its corner: it opens on the screen
// and covers none of the pet.
TEST_F(SmallScreenHUDTest, TheHUDOpensOnTheScreenWithoutCoveringThePet)
{
    QString pet;
    ASSERT_TRUE(waitFor([&] { return !(pet = visibleWindowNamed("^Nookling$")).isEmpty(); })) << "no pet window";
    std::optional<Geometry> g;
    ASSERT_TRUE(waitFor([&] { return (g = geometry(pet)) && g->y >= 720 - kPanel - 2 && g->y <= 720 - kPanel; }));
    EXPECT_GE(g->x, 1280 - 220 - 5) << "the pet did not start in the bottom-right corner";
    std::optional<Geometry> h = openHUD(pet);
    ASSERT_TRUE(h) << "the HUD did not open";
    g = geometry(pet);
    ASSERT_TRUE(g);
    EXPECT_FALSE(intersects(*g, *h)) << "pet " << g->x << "," << g->y << " HUD " << h->x << "," << h->y << " "
                                     << h->width << "x" << h->height;
    EXPECT_GE(h->x, 0);
    EXPECT_GE(h->y, 0);
    EXPECT_LE(h->y + h->height, 720);
}

namespace {

// The calendar connected (without alerts) and one event in 50 minutes, whose title the agenda's row cuts.
class AgendaHUDTest : public HUDWindowTest
{
protected:
    static QString title()
    {
        return QStringLiteral("Quarterly planning review with the whole team, then the budget, the hiring plan and "
                              "the offsite agenda");
    }

    void SetUp() override
    {
        writeCalendarEvent(title());
        HUDWindowTest::SetUp();
    }
};

} // namespace

// The HUD is never the active window, and Qt shows tooltips for the active window only, unless told otherwise:
// resting the pointer on the agenda's cut title shows it whole, in a tooltip wider than the HUD.
TEST_F(AgendaHUDTest, ACutAgendaTitleShowsWholeInItsTooltip)
{
    QString pet;
    ASSERT_TRUE(waitFor([&] { return !(pet = visibleWindowNamed("^Nookling$")).isEmpty(); })) << "no pet window";
    std::optional<Geometry> h = openHUD(pet);
    ASSERT_TRUE(h) << "the HUD did not open";

    // The Focus tab, second in the dock; its agenda lists the event under the breathing entry.
    clickAt(h->x + 12 + 14 + 312 * 3 / 8, h->y + 12 + 14 + 48 + 12 + 16);
    const QSet<QString> windows = appWindows();
    std::optional<Geometry> tip;
    const auto tipShows = [&] {
        for (const QString& id : appWindows() - windows)
            if ((tip = geometry(id)) && tip->height < 60)
                return true;
        return false;
    };
    // The pointer comes to rest on the title, and again a pixel aside, waiting longer each time, while no tooltip
    // shows: on a busy machine the page and its agenda may come late, and each move starts Qt's wait again. The
    // HUD may still have moved with a pet that was landing as it opened.
    bool shown = false;
    for (int rest = 2000, nudge = 0; !shown && rest <= kPatienceMs; rest *= 2, nudge = 1 - nudge) {
        if (const std::optional<Geometry> now = geometry(m_hudWindow))
            h = now;
        run("xdotool", {"mousemove", QString::number(h->x + 150 + nudge), QString::number(h->y + 408)});
        shown = waitFor(tipShows, rest);
    }
    EXPECT_TRUE(shown) << "no tooltip on the cut title; pointer " << run("xdotool", {"getmouselocation"}).constData();
    if (shown) {
        EXPECT_GT(tip->width, h->width) << "the tooltip does not hold the whole title";
    }
    EXPECT_EQ(activeWindow(), m_userWindow);
    run("import", {"-window", "root", QStringLiteral(NOOK_ARTIFACT_DIR "/hud-agenda-tooltip.png")});
}

// A first run on a real desktop: the onboarding window opens centred, has the keyboard and a taskbar
// entry, takes a typed name, and adopting puts the pet on the desktop.
#include "DesktopSession.h"

namespace {

class OnboardingWindowTest : public DesktopSession
{
protected:
    void SetUp() override
    {
        startDesktop();
        if (IsSkipped() || HasFatalFailure())
            return;
        startApp();
    }

    QString onboardingWindow() const
    {
        const QByteArray out =
            run("xdotool", {"search", "--onlyvisible", "--name", "Find Your Desktop Companion"}).trimmed();
        return out.isEmpty() ? QString() : QString::fromLatin1(out.split('\n').first());
    }
};

} // namespace

TEST_F(OnboardingWindowTest, OpensCentredWithTheKeyboardAndTypingNamesThePet)
{
    QString window;
    ASSERT_TRUE(waitFor([&] { return !(window = onboardingWindow()).isEmpty(); })) << "no onboarding window";
    EXPECT_TRUE(petWindow().isEmpty()) << "the pet stays hidden until it is adopted";

    // Where the window manager put it once it has placed it.
    std::optional<Geometry> g;
    waitFor([&] {
        return (g = geometry(window)) && g->width == 480 && g->height == 630 &&
               std::abs(g->x - (kScreenWidth - 480) / 2) <= 1 && std::abs(g->y - (kScreenHeight - 630) / 2) <= 1;
    });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 480);
    EXPECT_EQ(g->height, 630);
    EXPECT_NEAR(g->x, (kScreenWidth - 480) / 2, 1);
    EXPECT_NEAR(g->y, (kScreenHeight - 630) / 2, 1);

    // A normal window with a taskbar entry, and the active one.
    const QByteArray props = run("xprop", {"-id", window, "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE"});
    EXPECT_FALSE(props.contains("_NET_WM_STATE_SKIP_TASKBAR")) << props.constData();
    EXPECT_TRUE(props.contains("_NET_WM_WINDOW_TYPE_NORMAL")) << props.constData();
    EXPECT_TRUE(waitFor([&] { return run("xdotool", {"getactivewindow"}).trimmed() == window.toLatin1(); }))
        << "the onboarding window did not get the keyboard";

    // Dragging the background moves the window. The window manager moves it once the app has asked, by as much
    // as the pointer moved from where it was then: the pointer stays about where the button went down, a point
    // to and fro, until the window stirs, and only then goes on.
    const int grabX = g->x + 240;
    const int grabY = g->y + 630 - 18 - 42 - 20; // the gap above the adopt button
    const int startX = g->x;
    run("xdotool", {"mousemove", QString::number(grabX), QString::number(grabY), "mousedown", "1"});
    int nudge = 0;
    bool followed = waitFor([&] {
        run("xdotool", {"mousemove", QString::number(grabX - (++nudge % 2)), QString::number(grabY)});
        return (g = geometry(window)) && g->x != startX;
    });
    if (followed) {
        run("xdotool", {"mousemove", QString::number(grabX - 120), QString::number(grabY - 80)});
        followed = waitFor([&] { return (g = geometry(window)) && g->x < startX - 60; });
    }
    run("xdotool", {"mouseup", "1"});
    ASSERT_TRUE(followed) << "the window did not follow a drag of its background";

    // What the keyboard types lands in the name field; the adopt button takes it.
    run("xdotool", {"key", "--clearmodifiers", "ctrl+a"});
    run("xdotool", {"type", "--delay", "40", "Mochi"});
    // The app reads its input in order: the name is typed before the click lands.
    run("xdotool", {"mousemove", QString::number(g->x + 240), QString::number(g->y + 630 - 18 - 21), "click", "1"});

    ASSERT_TRUE(waitFor([&] {
        const QByteArray bytes = [&] {
            QFile file(stateFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        if (bytes.isEmpty())
            return false;
        try {
            const auto pet = StorageService::decode(bytes);
            return pet->hasCompletedOnboarding() && pet->name() == QStringLiteral("Mochi");
        } catch (...) {
            return false;
        }
    })) << "the adoption of Mochi was not saved";
    EXPECT_TRUE(waitFor([&] { return onboardingWindow().isEmpty(); })) << "the window did not close";
    EXPECT_TRUE(waitFor([&] { return !petWindow().isEmpty(); })) << "the pet did not appear";
}

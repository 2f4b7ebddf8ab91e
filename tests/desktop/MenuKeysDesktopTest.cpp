// The menu's key equivalents in the real nookling, on a desktop without a tray (the menu opens from a right-click
// on the pet): pressed while the menu or one of its submenus is open, they run their item and close the menu.
#include "DesktopSession.h"

#include <QFileInfo>

#include <ostream>

namespace {

class MenuKeysDesktopTest : public DesktopSession
{
protected:
    void SetUp() override
    {
        startAdoptedPet();
    }

    // The app's windows that came with the menu: the menu and its open submenus, named as the pet's is (the
    // bubble's and the HUD's are named apart).
    QSet<QString> menuWindows() const
    {
        QSet<QString> menus;
        for (const QString& id : appWindows() - m_beforeMenu)
            if (run("xdotool", {"getwindowname", id}).trimmed() == "Nookling")
                menus.insert(id);
        return menus;
    }

    // Opens the menu with a right-click on the pet standing on the floor, then takes the pointer off it.
    void openMenu()
    {
        const std::optional<StandingPet> pet = landedPet();
        ASSERT_TRUE(pet);
        const Geometry* g = &pet->geometry;
        m_beforeMenu = appWindows();
        run("xdotool", {"mousemove", "--sync", QString::number(g->x + kPanel / 2), QString::number(g->y + kPanel / 2),
                        "click", "3"});
        ASSERT_TRUE(waitFor([&] { return menuWindows().size() == 1; })) << "the menu did not open";
        run("xdotool", {"mousemove", "--sync", "0", "0"});
    }

    // The pet as saved; null when it cannot be read.
    std::unique_ptr<PetState> savedPet() const
    {
        QFile file(stateFile());
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        try {
            return StorageService::decode(file.readAll());
        } catch (...) {
            return nullptr;
        }
    }

    void screenshot(const char* name)
    {
        run("import", {"-window", "root", QStringLiteral(NOOK_ARTIFACT_DIR "/") + QString::fromLatin1(name)});
    }

    QSet<QString> m_beforeMenu;
};

// A keyboard layout, and what its key in Q's place types.
struct Layout
{
    const char* name;
    const char* keyInQsPlace;
};

// Named by its layout in test names and messages.
void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

// The same desktop with the layout set before the app starts; skips where it cannot be set.
class LayoutKeysDesktopTest : public MenuKeysDesktopTest, public ::testing::WithParamInterface<Layout>
{
protected:
    void SetUp() override
    {
        startDesktop();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString layout = QString::fromLatin1(GetParam().name);
        if (layout != QStringLiteral("us")) {
            if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
                GTEST_SKIP() << "setxkbmap is not installed";
            run("setxkbmap", {layout});
            const QRegularExpression set(QStringLiteral("^layout:\\s+%1$").arg(layout),
                                         QRegularExpression::MultilineOption);
            if (!set.match(QString::fromLatin1(run("setxkbmap", {"-query"}))).hasMatch())
                GTEST_SKIP() << "the display did not take the layout " << GetParam().name;
        }
        writeAdoptedPet();
        startApp();
    }
};

} // namespace

// With a layout of another script alone, no key types Q: the key in Q's place stands for it (Qt's own shortcuts
// take it so only where the keyboard has a Latin layout too).
TEST_P(LayoutKeysDesktopTest, CtrlQWithTheMenuOpenSavesThePetAndEnds)
{
    openMenu();
    if (HasFatalFailure())
        return;
    const QDateTime saved = QFileInfo(stateFile()).lastModified();
    run("xdotool", {"key", "--clearmodifiers", QStringLiteral("ctrl+") + QString::fromLatin1(GetParam().keyInQsPlace)});
    ASSERT_TRUE(m_app.waitForFinished(kPatienceMs)) << "the app still runs after Ctrl+Q";
    EXPECT_EQ(m_app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_app.exitCode(), 0);
    EXPECT_GT(QFileInfo(stateFile()).lastModified(), saved);
    EXPECT_NE(savedPet(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutKeysDesktopTest,
                         ::testing::Values(Layout{"us", "q"}, Layout{"ru", "Cyrillic_shorti"}),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST_F(MenuKeysDesktopTest, CtrlTwoInThePuppetsSubmenuMakesThePetACapybara)
{
    openMenu();
    if (HasFatalFailure())
        return;
    // From the last item (Quit) up past Preferences and Language to the puppets, whose submenu opens.
    run("xdotool", {"key", "--clearmodifiers", "Up", "Up", "Up", "Up", "Right"});
    ASSERT_TRUE(waitFor([&] { return menuWindows().size() == 2; })) << "the puppets' submenu did not open";
    screenshot("menu-keys-puppets.png");
    run("xdotool", {"key", "--clearmodifiers", "ctrl+2"});
    EXPECT_TRUE(waitFor([&] { return menuWindows().isEmpty(); })) << "the menu stayed open";

    m_app.terminate();
    ASSERT_TRUE(m_app.waitForFinished(kPatienceMs));
    EXPECT_EQ(m_app.exitCode(), 0);
    const std::unique_ptr<PetState> pet = savedPet();
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->species(), PetSpecies::puppetCapybara);
}

/*
 * Checks the controller that owns the onboarding window: when it creates the window, where it
 * places it, how it handles adoption and dismissal, and how it follows the compositor. Each test
 * builds a scene, fake screen geometry, a fake compositor watcher and a pet with existing stats,
 * so a test can tell what adoption changes from what it keeps. setup must be given the pet before
 * showOnboarding opens anything, and window() is null again once the window has gone. Adoption
 * writes the pet through the storage service to its state file, which stored() reads back and the
 * fixture deletes afterwards.
 */
#include "window/OnboardingWindowController.h"

#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"
#include "support/FakeCompositorWatcher.h"
#include "support/OnboardingScene.h"
#include "support/TestFiles.h"
#include "ui/onboarding/OnboardingViewModel.h"
#include "ui/widgets/PaintedButton.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Runs `handler` when the watched window is asked to close, before it goes.
class OnClose : public QObject
{
public:
    explicit OnClose(std::function<void()> handler) : m_handler(std::move(handler)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            m_handler();
        // Returning false lets the close go ahead, so the handler only observes the moment before
        // the window goes.
        return false;
    }

private:
    std::function<void()> m_handler;
};

class OnboardingWindowControllerTest : public ::testing::Test
{
protected:
    OnboardingWindowControllerTest()
    {
        // With a 1600-wide, 960-high usable frame, centring the 480×630 window gives 560 across.
        screen.frame = QRectF(0, 40, 1600, 960); // a panel 40 high along the bottom
        screen.primary = QRectF(0, 0, 1600, 1000);
    }
    ~OnboardingWindowControllerTest() override
    {
        // An adoption saves the pet: the next test starts without it.
        QFile::remove(StorageService::stateFilePath());
    }

    template <typename T = PaintedButton> T* child(const char* name) const
    {
        // With no window open, this yields nullptr and records a failure instead of dereferencing
        // a null window.
        T* found = controller.window() ? controller.window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    static std::unique_ptr<PetState> stored()
    {
        const QByteArray bytes = readFile(StorageService::stateFilePath());
        // A missing or empty state file reads as no saved pet.
        return bytes.isEmpty() ? nullptr : StorageService::decode(bytes);
    }

    OnboardingScene scene;
    FakeScreenGeometry& screen = scene.pets.screen;
    FakeCompositorWatcher compositor;
    StorageService storage{UserDefaults::settings()};
    // Fields not given take their defaults. The given values differ from what adoption sets, so
    // tests can see hunger reset while level, coins and accessories stay.
    PetState pet{PetState::Params{.name = QStringLiteral("Old"),
                                  .hunger = 40,
                                  .level = 3,
                                  .coins = 120,
                                  .unlockedAccessoryIds = {QStringLiteral("none"), QStringLiteral("crown")}}};
    // The controller is declared last because it holds references to the sources, storage, screen
    // and compositor declared above it.
    OnboardingWindowController controller{scene.sources(), storage, screen, compositor};
    int finished = 0;
    std::function<void()> onFinished = [this] { ++finished; };
};

} // namespace

TEST_F(OnboardingWindowControllerTest, NothingOpensBeforeSetup)
{
    // Without setup there is no pet to adopt into, and no window is created.
    controller.showOnboarding(onFinished);
    EXPECT_EQ(controller.window(), nullptr);
}

TEST_F(OnboardingWindowControllerTest, OpensAFramelessTaskbarWindowCentredOnTheScreenInThePetsLanguage)
{
    pet.setLanguage(AppLanguage::id);
    // The pet's language differs from the current one, so the test can see that the screen opens
    // in the pet's language.
    scene.localization.setCurrentLanguage(AppLanguage::en);
    controller.setup(pet);
    controller.showOnboarding(onFinished);
    OnboardingView* window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->size(), QSize(480, 630));
    // Centred in the usable area: 560 across; 960 high from y = 0 (top) to 960, so 165 down.
    EXPECT_EQ(window->pos(), QPoint(560, 165));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Masking to the window-type bits separates the window type from hint flags such as frameless.
    EXPECT_EQ(window->windowFlags() & Qt::WindowType_Mask, Qt::Window) << "a normal window, not a tool";
    // The window must take activation when shown, so the name field can receive keys.
    EXPECT_FALSE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(scene.localization.currentLanguage(), AppLanguage::id);
    EXPECT_EQ(window->viewModel().selectedSpecies(), PetSpecies::puppetCat);
    EXPECT_EQ(window->viewModel().petName(), QStringLiteral("Milo"));
    EXPECT_TRUE(window->isComposited());
}

TEST_F(OnboardingWindowControllerTest, ASecondRequestRaisesTheSameWindowAndItsCallbackNeverRuns)
{
    controller.setup(pet);
    controller.showOnboarding(onFinished);
    OnboardingView* first = controller.window();
    int second = 0;
    // The second callback is dropped. Only the callback from the first request runs on adoption.
    controller.showOnboarding([&] { ++second; });
    EXPECT_EQ(controller.window(), first);
    click("adoptButton");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(OnboardingWindowControllerTest, AdoptingFillsNeedsStoresNameSpeciesAndLanguageSavesClosesThenFinishes)
{
    controller.setup(pet);
    controller.showOnboarding([this] {
        ++finished;
        // The window has closed by now, and the adoption is on disk.
        EXPECT_EQ(controller.window(), nullptr);
        const auto saved = stored();
        ASSERT_NE(saved, nullptr);
        EXPECT_TRUE(saved->hasCompletedOnboarding());
    });
    // QPointer becomes null if the window is deleted, so the check after adoption cannot touch a
    // freed widget.
    QPointer<OnboardingView> window = controller.window();
    bool savedBeforeClose = false;
    OnClose watcher([&] {
        const auto saved = stored();
        // Reading the file at close time proves the save happened before the window closed, and
        // not only before the callback ran.
        savedBeforeClose = saved && saved->name() == QStringLiteral("  Mochi  ");
    });
    window->installEventFilter(&watcher);

    // Three steps from the cat land on the shadow species, which the pet must end up with.
    click("nextSpeciesButton");
    click("nextSpeciesButton");
    click("nextSpeciesButton");
    click("languageButton_id");
    QLineEdit* field = child<QLineEdit>("nameField");
    field->selectAll();
    // The name keeps its surrounding blanks all the way to the pet and to disk.
    QTest::keyClicks(field, QStringLiteral("  Mochi  "));
    click("adoptButton");

    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(savedBeforeClose);
    // The window may be deleted or only hidden. Either counts as closed.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(pet.species(), PetSpecies::puppetShadow);
    EXPECT_EQ(pet.name(), QStringLiteral("  Mochi  "));
    // Adoption fills hunger, happiness and energy to 100; hunger started at 40.
    EXPECT_EQ(pet.hunger(), 100);
    EXPECT_EQ(pet.happiness(), 100);
    EXPECT_EQ(pet.energy(), 100);
    EXPECT_TRUE(pet.hasCompletedOnboarding());
    EXPECT_EQ(pet.language(), AppLanguage::id);
    // What adoption does not touch stays.
    EXPECT_EQ(pet.level(), 3);
    EXPECT_EQ(pet.coins(), 120);
    EXPECT_TRUE(pet.unlockedAccessoryIds().contains(QStringLiteral("crown")));
    const auto saved = stored();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->language(), AppLanguage::id);
    EXPECT_EQ(saved->species(), PetSpecies::puppetShadow);
    EXPECT_EQ(scene.localization.currentLanguage(), AppLanguage::id);
}

TEST_F(OnboardingWindowControllerTest, DismissingSavesNothingRunsNothingAndPutsTheLanguageBack)
{
    controller.setup(pet);
    // Both ways of dismissing are tried on the same controller: the window's own close button, and
    // a close from outside, as a window manager does.
    for (const bool byWindowManager : {false, true}) {
        controller.showOnboarding(onFinished);
        ASSERT_NE(controller.window(), nullptr);
        click("languageButton_id");
        click("nextSpeciesButton");
        EXPECT_EQ(scene.localization.currentLanguage(), AppLanguage::id);
        if (byWindowManager)
            controller.window()->close();
        else
            click("closeButton");
        // After either close, window() must report nothing, so the next show builds a new screen.
        EXPECT_EQ(controller.window(), nullptr) << "no stale window";
        // The language changed on the screen is undone on dismissal.
        EXPECT_EQ(scene.localization.currentLanguage(), AppLanguage::en);
    }
    EXPECT_EQ(finished, 0);
    // No state file was written by either dismissal.
    EXPECT_EQ(stored(), nullptr);
    EXPECT_EQ(pet.name(), QStringLiteral("Old"));
    EXPECT_EQ(pet.hunger(), 40);
    EXPECT_FALSE(pet.hasCompletedOnboarding());

    // The next request builds a fresh screen on the cat named Milo.
    controller.showOnboarding(onFinished);
    EXPECT_EQ(controller.window()->viewModel().selectedSpecies(), PetSpecies::puppetCat);
    EXPECT_EQ(controller.window()->viewModel().petName(), QStringLiteral("Milo"));
}

TEST_F(OnboardingWindowControllerTest, WithoutACompositorTheWindowIsCutToTheCard)
{
    // Assigning the field directly, before the show, sets what the controller reads when it opens
    // the window.
    compositor.compositing = false;
    controller.setup(pet);
    controller.showOnboarding(onFinished);
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_FALSE(controller.window()->isComposited());
    EXPECT_FALSE(controller.window()->mask().isEmpty());
    // Closing here makes the next show build a new window, which reads the compositor again.
    controller.closeOnboarding();

    // Asked again at the next show.
    compositor.compositing = true;
    controller.showOnboarding(onFinished);
    EXPECT_TRUE(controller.window()->isComposited());
    EXPECT_TRUE(controller.window()->mask().isEmpty());
}

TEST_F(OnboardingWindowControllerTest, TheOpenWindowFollowsACompositorThatStopsAndStartsAgain)
{
    controller.setup(pet);
    controller.showOnboarding(onFinished);
    ASSERT_NE(controller.window(), nullptr);
    ASSERT_TRUE(controller.window()->isComposited());

    // set changes compositing while the window is open, and the window switches its mask and
    // opacity at once.
    compositor.set(false);
    EXPECT_FALSE(controller.window()->isComposited());
    EXPECT_FALSE(controller.window()->mask().isEmpty());
    compositor.set(true);
    EXPECT_TRUE(controller.window()->isComposited());
    EXPECT_TRUE(controller.window()->mask().isEmpty());
}

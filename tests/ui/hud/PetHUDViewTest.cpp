/*
 * Drives the pet HUD panel over a scripted pet scene and checks what its widgets show and do. A
 * fixture builds the view in English and shows it, and tests reach its widgets by object name.
 * Each test changes the pet, the HUD model, the language or the colour scheme, then reads labels,
 * visibility, enablement, paint counts or tooltips. Time runs on the scene's virtual timers and
 * the mini game's chance comes from values queued in `ScriptedRandom`, so a game's score and end
 * are fixed by the test. Free-standing tests call the header, wardrobe and `TextFit` rules
 * directly, without a view.
 */
#include "ui/hud/PetHUDView.h"

#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/Wardrobe.h"
#include "engine/MiniGameViewModel.h"
#include "support/NamedCases.h"
#include "support/PetScene.h"
#include "ui/hud/CareTabView.h"
#include "ui/hud/CollectionTabView.h"
#include "ui/hud/HUDHeaderView.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/hud/MiniGameView.h"
#include "ui/theme/TextFit.h"
#include "ui/widgets/TactileButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The HUD built over the pet scene, shown offscreen. Time is virtual and chance scripted.
class PetHUDViewTest : public ::testing::Test
{
protected:
    // English is set before the view is built, so every expected string below is the English one.
    // The pet is named first so the model's name input starts from that name. The close callback
    // only counts into `closes`, and the view is shown so that visibility checks mean something.
    PetHUDViewTest()
    {
        LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
        pet.setName(QStringLiteral("Mochi"));
        hud = std::make_unique<PetHUDView>(pet, scene.hudSources(), [this] { ++closes; });
        hud->show();
    }
    ~PetHUDViewTest() override
    {
        // The view is destroyed first so that restoring the language reaches none of its widgets.
        // The localization manager is shared and outlives the fixture, so restoring English keeps
        // a test that switched language from leaking into the next one.
        hud.reset();
        LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
    }

    // Searches the whole widget tree under the HUD by object name. A missing widget records a
    // non-fatal failure that names it, and the call still returns nullptr.
    template <typename T = QWidget> T* find(const QString& name) const
    {
        T* widget = hud->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QString text(const QString& name) const { return find<QLabel>(name)->text(); }
    // The custom tab's page is cast to `CollectionTabView` without a check. It is null until that
    // tab has been shown once.
    CollectionTabView* collection() const { return static_cast<CollectionTabView*>(hud->page(HUDTab::custom)); }
    // `QTest::mouseClick` with no position presses at the centre of the named widget.
    void click(const QString& name) { QTest::mouseClick(find(name), Qt::LeftButton); }

    PetScene scene;
    // These references bind into `scene`, so `scene` must stay declared above them: members are
    // initialised in declaration order.
    PetState& pet = scene.pet;
    HUDViewModel& model = scene.hudModel;
    // Held by pointer so a test can rebuild the view with another close callback. The destructor
    // resets it before the language is restored.
    std::unique_ptr<PetHUDView> hud;
    int closes = 0;
};

TEST_F(PetHUDViewTest, OpensOnCareWithTheNameInputFromThePetAndTheCardInsideThePanel)
{
    EXPECT_TRUE(hud->page(HUDTab::care)->isVisible());
    EXPECT_EQ(model.petNameInput(), QStringLiteral("Mochi"));
    // The card is 340 wide and lies entirely inside a 364 by 556 rectangle at the origin.
    const QRect card = hud->cardRect();
    EXPECT_EQ(card.width(), 340);
    EXPECT_TRUE(QRect(0, 0, 364, 556).contains(card));
    // Pages nobody opened are not built.
    EXPECT_EQ(hud->findChild<CollectionTabView*>(), nullptr);
    // Only the care page exists after construction. Each other page is built the first time its
    // tab is selected.
    for (HUDTab tab : {HUDTab::focus, HUDTab::custom, HUDTab::settings})
        EXPECT_EQ(hud->page(tab), nullptr) << hudTabRawValue(tab).toStdString();
    // The tab area never grows past 390 points, so the card keeps one height whatever the tab, also when a
    // tab's page is built on its first showing.
    QSignalSpy moves(hud.get(), &PetHUDView::cardRectChanged);
    // The three unbuilt pages come first, so every page is built while this loop runs. Care comes
    // last to return to the start.
    for (HUDTab tab : {HUDTab::custom, HUDTab::focus, HUDTab::settings, HUDTab::care}) {
        click(QStringLiteral("hudTab_") + hudTabRawValue(tab));
        // Lets the queued layout run, so that a page that grows on its first showing would show up
        // in `cardRect()`.
        QCoreApplication::processEvents();
        ASSERT_NE(hud->page(tab), nullptr) << hudTabRawValue(tab).toStdString();
        EXPECT_TRUE(hud->page(tab)->isVisible()) << hudTabRawValue(tab).toStdString();
        EXPECT_EQ(hud->cardRect(), card) << hudTabRawValue(tab).toStdString();
    }
    // Not one `cardRectChanged` across all four switches, so the card never moved or resized.
    EXPECT_EQ(moves.count(), 0);
    // The collection page was built exactly once, on its single visit in the loop.
    EXPECT_EQ(hud->findChildren<CollectionTabView*>().size(), 1);
}

TEST_F(PetHUDViewTest, HeaderShowsThePetsNameAsPlainTextAndTruncatedExperience)
{
    // The markup must show literally, which the plain-text format and the text check below
    // confirm.
    pet.setName(QStringLiteral("<i>Bo"));
    // The name takes the width it needs once the row is laid out again.
    QCoreApplication::processEvents();
    auto* name = find<QLabel>(QStringLiteral("hudName"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<i>Bo"));

    EXPECT_EQ(text(QStringLiteral("hudXpText")), QStringLiteral("0/100 XP"));
    // 99.9 of 100 reads "99", truncated rather than rounded up. The level stays at 1.
    pet.setExperience(99.9);
    EXPECT_EQ(text(QStringLiteral("hudXpText")), QStringLiteral("99/100 XP"));
    EXPECT_EQ(text(QStringLiteral("hudLevel")), QStringLiteral("Lv. 1"));
    EXPECT_EQ(text(QStringLiteral("hudStage")), QStringLiteral("Baby"));
    pet.setCoins(77);
    EXPECT_EQ(text(QStringLiteral("hudCoins")), QStringLiteral("77"));
}

TEST(HUDHeaderRules, ExperienceBarFractionIsBoundedWhateverTheStoredValues)
{
    struct Case
    {
        double experience, max, fraction;
    };
    const double nan = std::nan("");
    // Traced: 50/200 gives 0.25 and 250/200 clamps to 1. A negative experience, a zero or negative
    // max, and NaN on either side all give 0.
    for (const Case& c : {Case{0, 100, 0}, Case{50, 200, 0.25}, Case{250, 200, 1}, Case{-5, 100, 0}, Case{50, 0, 0},
                          Case{50, -100, 0}, Case{nan, 100, 0}, Case{50, nan, 0}}) {
        EXPECT_DOUBLE_EQ(HUDHeaderView::experienceFraction(c.experience, c.max), c.fraction)
            << c.experience << "/" << c.max;
    }
    // 37.9 is truncated to 37, and NaN experience shows as 0.
    EXPECT_EQ(HUDHeaderView::experienceText(37.9, 200), QStringLiteral("37/200 XP"));
    EXPECT_EQ(HUDHeaderView::experienceText(nan, 100), QStringLiteral("0/100 XP"));
}

TEST_F(PetHUDViewTest, CloseButtonCallsTheCallbackAndAViewWithoutOneHasNone)
{
    click(QStringLiteral("hudClose"));
    EXPECT_EQ(closes, 1);
    // A view built with a null callback creates no close button at all.
    PetHUDView bare(pet, scene.hudSources(), nullptr);
    EXPECT_EQ(bare.findChild<QWidget*>(QStringLiteral("hudClose")), nullptr);
}

struct MoodCase
{
    // Gives the parameterised case its readable test name.
    const char* name;
    double hunger, happiness, energy;
    CareMood mood;
    // Suffix of the object name of the symbol widget expected to be visible for this mood.
    const char* symbol;
};

class CareMoodTest : public PetHUDViewTest, public ::testing::WithParamInterface<MoodCase>
{
};

TEST_P(CareMoodTest, PoutingWinsOverSleepyWhichWinsOverCheerful)
{
    const MoodCase& c = GetParam();
    pet.setHunger(c.hunger);
    pet.setHappiness(c.happiness);
    pet.setEnergy(c.energy);
    EXPECT_EQ(careMood(pet), c.mood);
    // The symbol is found by its name and must be visible, so the mood reaches the card as well as
    // `careMood`.
    auto* symbol = find(QStringLiteral("moodSymbol_") + QString::fromLatin1(c.symbol));
    EXPECT_TRUE(symbol->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Moods, CareMoodTest,
    ::testing::Values(MoodCase{"hunger_19_9_pouts", 19.9, 80, 10, CareMood::pouting, "exclamationmark.circle.fill"},
                      MoodCase{"sad_pouts", 50, 19.99, 80, CareMood::pouting, "exclamationmark.circle.fill"},
                      MoodCase{"energy_14_9_sleepy", 20, 20, 14.9, CareMood::sleepy, "moon.zzz.fill"},
                      MoodCase{"edges_cheerful", 20, 20, 15, CareMood::cheerful, "sparkle"}),
    caseName);

TEST_F(PetHUDViewTest, NeedsReadTruncatedPercentages)
{
    pet.setHunger(19.9);
    pet.setHappiness(84.9);
    pet.setEnergy(100);
    // Percentages are truncated: 19.9 shows 19% and 84.9 shows 84%.
    EXPECT_EQ(text(QStringLiteral("hungerPercent")), QStringLiteral("19%"));
    EXPECT_EQ(text(QStringLiteral("happinessPercent")), QStringLiteral("84%"));
    EXPECT_EQ(text(QStringLiteral("energyPercent")), QStringLiteral("100%"));
    // Hunger 19.9 is below 20, so the mood text reads pouting.
    EXPECT_EQ(text(QStringLiteral("moodText")), QStringLiteral("Pouting (needs love!)"));
}

TEST_F(PetHUDViewTest, SnacksAreEnabledByCoinsAndFeedingPaysAndMakesThePetEat)
{
    // At 14 coins, apple and fish can be bought; meat, donut and potion cannot. At 15 the donut
    // becomes buyable.
    pet.setCoins(14);
    const auto enabled = [&](const char* id) { return find(QStringLiteral("food_") + QLatin1String(id))->isEnabled(); };
    EXPECT_TRUE(enabled("apple"));
    EXPECT_TRUE(enabled("fish"));
    EXPECT_FALSE(enabled("meat"));
    EXPECT_FALSE(enabled("donut"));
    EXPECT_FALSE(enabled("potion"));
    pet.setCoins(15);
    EXPECT_TRUE(enabled("donut"));

    pet.setHunger(50);
    // Fish costs 10: coins go from 15 to 5, and hunger rises from 50 to 75.
    click(QStringLiteral("food_fish"));
    EXPECT_EQ(pet.coins(), 5);
    EXPECT_DOUBLE_EQ(pet.hunger(), 75);
    EXPECT_EQ(scene.movement.currentAction(), PetAction::eat);
    // Coins fell below the donut: its cell cannot be pressed any more.
    EXPECT_FALSE(enabled("donut"));
    // The donut cell is now disabled, so the click does nothing and the coins stay at 5.
    click(QStringLiteral("food_donut"));
    EXPECT_EQ(pet.coins(), 5);
}

TEST_F(PetHUDViewTest, PatCheersAndEyesCardClosesTheHudBeforeItsPrompt)
{
    pet.setHappiness(50);
    click(QStringLiteral("patButton"));
    // One pat raises happiness by 8, from 50 to 58.
    EXPECT_DOUBLE_EQ(pet.happiness(), 58);
    EXPECT_EQ(scene.movement.currentAction(), PetAction::cheer);

    bool promptBeforeClose = false;
    hud.reset();
    // The view is rebuilt so its close callback can record whether a dialogue was already active
    // when the HUD closed.
    hud = std::make_unique<PetHUDView>(pet, scene.hudSources(), [&] {
        ++closes;
        promptBeforeClose = scene.dialogue.activeDialogue().has_value();
    });
    hud->show();
    click(QStringLiteral("miniCardEyes"));
    EXPECT_EQ(closes, 1);
    // The eyes card closes the HUD first and raises its prompt only after that.
    EXPECT_FALSE(promptBeforeClose);
    ASSERT_TRUE(scene.dialogue.activeDialogue().has_value());

    // The water card keeps the HUD open and counts a glass at once.
    const qint64 glasses = scene.wellness.hydrationGlasses();
    // Unlike the eyes card, this click must not call the close callback.
    click(QStringLiteral("miniCardWater"));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(scene.wellness.hydrationGlasses(), glasses + 1);
}

TEST_F(PetHUDViewTest, ALanguageSwitchKeepsEveryWidgetAndChangesTheTexts)
{
    QWidget* pat = find(QStringLiteral("patButton"));
    QLabel* caption = find<QLabel>(QStringLiteral("moodCaption"));
    // A snapshot of the widget pointers. Comparing it after the switch proves no widget was
    // created, destroyed or reordered.
    const auto before = hud->findChildren<QWidget*>();
    // Switches to Indonesian. The expected strings below are the Indonesian texts.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::id);
    EXPECT_EQ(hud->findChildren<QWidget*>(), before);
    EXPECT_EQ(find(QStringLiteral("patButton")), pat);
    EXPECT_EQ(caption->text(), QStringLiteral("Kondisi"));
    EXPECT_EQ(find<TactileButton>(QStringLiteral("hudTab_custom"))->labelText(), QStringLiteral("Koleksi"));
    EXPECT_EQ(text(QStringLiteral("feedTitle")), QStringLiteral("Beri Makan:"));
    EXPECT_EQ(text(QStringLiteral("wellnessTitle")), QStringLiteral("Kesehatan Meja (Hari Ini):"));
    EXPECT_EQ(text(QStringLiteral("hudStage")), QStringLiteral("Bayi"));
}

// Every page, and the Focus page's cards, take the language and the scheme from the HUD's look: a page
// first shown after a change starts in it, and follows the changes after that.
TEST_F(PetHUDViewTest, APageBuiltLaterStartsInTheCurrentLookAndFollowsItAfter)
{
    struct Case
    {
        HUDTab tab;
        const char* label;
        const char* english;
        const char* indonesian;
        // Picks which ink the label must carry: the primary token if true, the secondary one if
        // false.
        bool primary; // secondary otherwise
    };
    const Case cases[] = {
        {HUDTab::focus, "focusSprintLabel", "Completed Sprints:", "Sesi Terselesaikan:", false},
        {HUDTab::focus, "breathingTitle", "Box Breathing (4-4-4-4)", "Pernapasan Kotak (4-4-4-4)", true},
        {HUDTab::focus, "agendaTitle", "Today's Schedule:", "Jadwal Hari Ini:", false},
        {HUDTab::focus, "dailyTitle", "Daily Workday Wrap-Up", "Rangkuman Hari Kerja", true},
        {HUDTab::custom, "speciesHeading", "Puppet Mascots:", "Pilihan Karakter Puppet:", false},
        {HUDTab::settings, "settingsLanguageTitle", "Language", "Bahasa Aplikasi", false},
    };
    const auto ink = [](const Case& c, ColorScheme scheme) {
        return c.primary ? ThemeTokens::primary(scheme) : ThemeTokens::secondary(scheme);
    };
    // Both the language and the scheme change before the focus, custom and settings pages exist.
    // Selecting a tab below builds its page, which must start in the current look.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::id);
    scene.appearance.setDark(true);
    for (const Case& c : cases) {
        model.setSelectedTab(c.tab);
        QLabel* label = find<QLabel>(QString::fromLatin1(c.label));
        EXPECT_EQ(label->text(), QString::fromUtf8(c.indonesian)) << c.label;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), ink(c, ColorScheme::dark)) << c.label;
    }
    // The second pass runs on the pages already built, so every label must follow the switch back.
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::en);
    scene.appearance.setDark(false);
    for (const Case& c : cases) {
        QLabel* label = find<QLabel>(QString::fromLatin1(c.label));
        EXPECT_EQ(label->text(), QString::fromUtf8(c.english)) << c.label;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), ink(c, ColorScheme::light)) << c.label;
    }
}

TEST_F(PetHUDViewTest, DecayUpdatesInPlaceWithoutRebuilding)
{
    const auto before = hud->findChildren<QWidget*>();
    // Decay and a coin change must update values in place; the same widget list proves nothing was
    // rebuilt.
    pet.tickDecay(10);
    pet.setCoins(3);
    EXPECT_EQ(hud->findChildren<QWidget*>(), before);
}

// Counts paint events per widget.
class PaintCounter : public QObject
{
public:
    std::map<QObject*, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning false lets every event go on to the widget, so counting never changes what is
        // painted.
        return false;
    }
};

TEST_F(PetHUDViewTest, ADecayingNeedRepaintsItsRowsAndNothingElseOfTheHeaderOrThePage)
{
    struct Case
    {
        HUDTab tab;
        // Widgets whose name starts with one of these may repaint; the header's never do.
        std::vector<const char*> repainting;
    };
    // On the care tab, the need rows and their card may repaint. On the custom tab the list is
    // empty, so any painted widget there fails the check.
    const std::vector<Case> cases{
        {HUDTab::care, {"hunger", "happiness", "energy", "needsCard"}},
        {HUDTab::custom, {}},
    };
    for (const Case& c : cases) {
        model.setSelectedTab(c.tab);
        // The dock's highlight jumps rather than slides, so nothing else is moving.
        hud->dock()->select(c.tab, false);
        // Lets pending paints from the tab switch finish before the counter is installed, so they
        // are not counted.
        QTest::qWait(50);
        PaintCounter counter;
        // Only widgets that exist now are watched. Each case installs a fresh counter.
        const auto widgets = hud->findChildren<QWidget*>();
        for (QWidget* widget : widgets)
            widget->installEventFilter(&counter);
        // The label lives on the care page, which still exists when the custom tab is shown, so it
        // is found in both cases.
        QLabel* hungerPercent = find<QLabel>(QStringLiteral("hungerPercent"));
        const QString shown = hungerPercent->text();

        // A large decay, so that the truncated hunger percentage surely changes.
        pet.tickDecay(150);
        QTest::qWait(50);

        EXPECT_EQ(find<QLabel>(QStringLiteral("hungerPercent")), hungerPercent);
        EXPECT_NE(hungerPercent->text(), shown);
        if (c.tab == HUDTab::care) {
            EXPECT_GE(counter.paints[find(QStringLiteral("hungerBar"))], 1);
        }
        for (QWidget* widget : widgets) {
            // Widgets that did not paint are skipped, and so are the label's own ancestors.
            if (counter.paints[widget] == 0 || widget->isAncestorOf(hungerPercent))
                continue;
            const QString name = widget->objectName();
            // A painted widget passes only if it is outside the header and its name starts with an
            // allowed prefix. Unnamed widgets never pass.
            const bool allowed = !hud->header()->isAncestorOf(widget) &&
                                 std::any_of(c.repainting.begin(), c.repainting.end(), [&](const char* prefix) {
                                     return !name.isEmpty() && name.startsWith(QLatin1String(prefix));
                                 });
            EXPECT_TRUE(allowed) << hudTabRawValue(c.tab).toStdString() << ": " << widget->metaObject()->className()
                                 << " " << name.toStdString();
        }
    }
}

TEST_F(PetHUDViewTest, CollectionSubTabSurvivesAndSpeciesRowsFollowThePet)
{
    model.setSelectedTab(HUDTab::custom);
    EXPECT_TRUE(find(QStringLiteral("speciesBrowser"))->isVisible());
    // Clicking a row sets the pet's species, and the current-species label ends with that species'
    // English name.
    click(QStringLiteral("speciesRow_puppetDragon"));
    EXPECT_EQ(pet.species(), PetSpecies::puppetDragon);
    EXPECT_TRUE(text(QStringLiteral("currentSpeciesName"))
                    .endsWith(L10n::displayName(PetSpecies::puppetDragon, AppLanguage::en)));

    // Switching the sub-tab writes it to the model and swaps which browser is visible.
    click(QStringLiteral("subTab_wardrobe"));
    EXPECT_EQ(model.collectionSubTab(), CollectionSubTab::wardrobe);
    EXPECT_TRUE(find(QStringLiteral("wardrobe"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("speciesBrowser"))->isVisible());
}

TEST_F(PetHUDViewTest, WardrobeCardsFollowOwnershipCoinsAndTheWornItem)
{
    model.setSelectedTab(HUDTab::custom);
    model.setCollectionSubTab(CollectionSubTab::wardrobe);
    const auto card = [&](const char* id) { return find(QStringLiteral("wardrobeCard_") + QLatin1String(id)); };
    const auto shows = [&](const char* id, const char* control) {
        // Looks up a named control inside one card and reports whether it is visible.
        return card(id)->findChild<QWidget*>(QLatin1String(control))->isVisible();
    };
    // A new pet: 50 coins, nothing worn.
    EXPECT_TRUE(shows("none", "equippedBadge"));
    EXPECT_FALSE(find(QStringLiteral("unequipButton"))->isVisible());
    EXPECT_TRUE(card("wizard_hat")->findChild<QWidget*>(QStringLiteral("buyButton"))->isEnabled());
    EXPECT_FALSE(card("crown")->findChild<QWidget*>(QStringLiteral("buyButton"))->isEnabled());

    // Buying the beret costs 40 (50 to 10) and wears it at once, so "none" now offers Wear.
    QTest::mouseClick(card("beret")->findChild<QWidget*>(QStringLiteral("buyButton")), Qt::LeftButton);
    EXPECT_EQ(pet.coins(), 10);
    EXPECT_EQ(pet.equippedAccessoryId(), QStringLiteral("beret"));
    EXPECT_TRUE(shows("beret", "equippedBadge"));
    EXPECT_TRUE(shows("none", "wearButton"));
    EXPECT_TRUE(find(QStringLiteral("unequipButton"))->isVisible());
    // The wizard hat was affordable at 50 coins but not at 10.
    EXPECT_FALSE(card("wizard_hat")->findChild<QWidget*>(QStringLiteral("buyButton"))->isEnabled());

    click(QStringLiteral("unequipButton"));
    // Unequipping stores the id "none". The owned beret then offers Wear, which puts it back on.
    EXPECT_EQ(pet.equippedAccessoryId(), QStringLiteral("none"));
    EXPECT_TRUE(shows("beret", "wearButton"));
    QTest::mouseClick(card("beret")->findChild<QWidget*>(QStringLiteral("wearButton")), Qt::LeftButton);
    EXPECT_EQ(pet.equippedAccessoryId(), QStringLiteral("beret"));
}

TEST(WardrobeRules, StatesFromStoredValues)
{
    PetState pet;
    const auto& catalog = AccessoryItem::catalog();
    // Dereferences the `find_if` result, so every id passed in must exist in the catalog.
    const auto item = [&](const char* id) {
        return *std::find_if(catalog.begin(), catalog.end(), [&](const auto& i) { return i.id == QLatin1String(id); });
    };
    // A worn id that matches nothing: no card is equipped.
    pet.setEquippedAccessoryId(QStringLiteral("jetpack"));
    for (const AccessoryItem& i : catalog)
        EXPECT_NE(wardrobeCardState(pet, i), WardrobeCardState::equipped) << i.id.toStdString();
    // "none" missing from the owned ids: it is for sale at 0 and buying it wears nothing.
    pet.setUnlockedAccessoryIds({QStringLiteral("crown")});
    pet.setEquippedAccessoryId(QStringLiteral("crown"));
    pet.setCoins(0);
    EXPECT_EQ(wardrobeCardState(pet, item("none")), WardrobeCardState::forSale);
    EXPECT_TRUE(canAfford(pet, item("none")));
    EXPECT_EQ(wardrobeCardState(pet, item("crown")), WardrobeCardState::equipped);
    pet.setCoins(99);
    // Even while owned and worn, the crown counts as unaffordable at 99 coins.
    EXPECT_FALSE(canAfford(pet, item("crown")));
    EXPECT_EQ(wardrobeCardState(pet, item("beret")), WardrobeCardState::forSale);
}

// Scripts the next tick to drop snack `kind` at x.
void scriptSpawn(ScriptedRandom& random, int kind, double x)
{
    // The game reads these three values in this order on its next tick. Traced: kind 2 at x 147.5
    // pushes 0.0, then (2+0.5)/4 = 0.625, then (147.5-25)/245 = 0.5.
    random.push(0.0);
    random.push((kind + 0.5) / 4.0);
    random.push((x - 25.0) / 245.0);
}

// The wardrobe's grid reaches down to the tab's bottom, and each card shows whole across its width.
TEST_F(PetHUDViewTest, TheWardrobeGridTakesTheTabsHeightAndShowsEveryCardWhole)
{
    model.setSelectedTab(HUDTab::custom);
    model.setCollectionSubTab(CollectionSubTab::wardrobe);
    for (AppLanguage language : {AppLanguage::en, AppLanguage::id}) {
        LocalizationManager::shared().setCurrentLanguage(language);
        // The coin count is set for each language, before the layout is processed.
        pet.setCoins(3040);
        QCoreApplication::processEvents();
        auto* tabArea = find<QScrollArea>(QStringLiteral("hudScroll"));
        auto* grid = find<QScrollArea>(QStringLiteral("wardrobeScroll"));
        // The grid's rectangle, expressed in the coordinates of the tab area's viewport.
        const QRect gridInTab(grid->mapTo(tabArea->viewport(), QPoint()), grid->size());
        // Above the tab area's bottom by no more than the page's and the wardrobe's margins (6 + 2).
        EXPECT_GE(gridInTab.bottom() + 1, tabArea->viewport()->height() - 8) << rawValue(language).toStdString();
        EXPECT_LE(gridInTab.bottom(), tabArea->viewport()->height()) << rawValue(language).toStdString();
        const QWidget* view = grid->viewport();
        for (const AccessoryItem& item : AccessoryItem::catalog()) {
            auto* card = find(QStringLiteral("wardrobeCard_") + item.id);
            const QRect shown(card->mapTo(view, QPoint()), card->size());
            EXPECT_GE(shown.left(), 0) << item.id.toStdString();
            // Each card must lie inside the grid viewport's width, from 0 up to width - 1.
            EXPECT_LE(shown.right(), view->width() - 1) << item.id.toStdString() << " in " << view->width();
        }
    }
}

TEST_F(PetHUDViewTest, AGameOfTwelveCreditsTwentyFourCoinsOnceAndLeavingStopsIt)
{
    model.setSelectedTab(HUDTab::custom);
    // The pending-timer count before the game, used as the baseline that must be restored every
    // time play stops.
    const qsizetype timersBefore = scene.timers.pendingCount();
    model.setCollectionSubTab(CollectionSubTab::game);
    MiniGameViewModel* game = collection()->game()->game();
    ASSERT_NE(game, nullptr);
    // Nothing falls before the user is there: the first press in the field starts the game.
    EXPECT_FALSE(game->isRunning());
    // Twenty seconds pass with no press: the game neither ends nor schedules a timer.
    scene.timers.advanceMs(20 * 1000);
    EXPECT_FALSE(game->isGameOver());
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore);

    // That press moves the basket at once, clamped.
    QTest::mousePress(find(QStringLiteral("gameField")), Qt::LeftButton, {}, QPoint(5, 100));
    EXPECT_TRUE(game->isRunning());
    // Exactly one timer is added while the game runs.
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore + 1);
    EXPECT_DOUBLE_EQ(game->basketX(), 24);
    QTest::mouseRelease(find(QStringLiteral("gameField")), Qt::LeftButton, {}, QPoint(5, 100));
    // Centres the basket at 147.5, the x where the snacks below are dropped.
    game->moveBasket(147.5);

    const qint64 coins = pet.coins();
    // Four catches at 3 points each give the score of 12 checked next.
    for (int i = 0; i < 4; ++i) { // four roasted meats, 3 points each
        scriptSpawn(scene.random, 2, 147.5);
        scene.timers.advanceMs(61 * 40);
    }
    ASSERT_EQ(game->score(), 12);
    // A decay during the game changes nothing of it.
    pet.tickDecay(10);
    EXPECT_EQ(collection()->game()->game(), game);
    for (int i = 0; i < 3; ++i) {
        // Each snack falls at x 260, away from the basket at 147.5, so all three are missed and
        // the game ends.
        scriptSpawn(scene.random, 0, 260);
        scene.timers.advanceMs(70 * 40);
    }
    ASSERT_TRUE(game->isGameOver());
    // A score of 12 credits 24 coins, once. The game's timer is gone again.
    EXPECT_EQ(pet.coins(), coins + 24);
    EXPECT_TRUE(find(QStringLiteral("gameOverCard"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("coinsEarned")), QStringLiteral("+24 Coins Earned!"));
    EXPECT_EQ(text(QStringLiteral("finalScore")), QStringLiteral("Final Score: 12"));
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore);

    click(QStringLiteral("playAgain"));
    // Play Again resets score and lives but credits nothing more.
    EXPECT_EQ(pet.coins(), coins + 24);
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(game->lives(), 3);
    EXPECT_FALSE(find(QStringLiteral("gameOverCard"))->isVisible());

    // Leaving the sub-tab mid-game stops it and credits nothing; coming back starts afresh.
    scriptSpawn(scene.random, 2, 147.5);
    scene.timers.advanceMs(61 * 40);
    model.setCollectionSubTab(CollectionSubTab::species);
    EXPECT_EQ(collection()->game()->game(), nullptr);
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore);
    EXPECT_EQ(pet.coins(), coins + 24);
    model.setCollectionSubTab(CollectionSubTab::game);
    ASSERT_NE(collection()->game()->game(), nullptr);
    EXPECT_EQ(collection()->game()->game()->score(), 0);
    // Starts a fresh game, so that hiding the HUD has a running timer to stop.
    QTest::mousePress(find(QStringLiteral("gameField")), Qt::LeftButton, {}, QPoint(100, 100));

    // Hiding the HUD stops it too.
    hud->hide();
    EXPECT_EQ(scene.timers.pendingCount(), timersBefore);
}

TEST_F(PetHUDViewTest, AKeyStartsTheGameTheArrowsSteerAndTheKeyboardIsWantedUntilTheEnd)
{
    model.setSelectedTab(HUDTab::custom);
    model.setCollectionSubTab(CollectionSubTab::game);
    auto* field = find<MiniGameField>(QStringLiteral("gameField"));
    MiniGameViewModel* game = collection()->game()->game();
    int wanted = 0;
    int done = 0;
    QObject::connect(field, &MiniGameField::keyboardWanted, [&] { ++wanted; });
    QObject::connect(field, &MiniGameField::keyboardDone, [&] { ++done; });

    // A key press in the field starts the game, asks for the keyboard, and moves the basket one
    // step left of its start at 147.5.
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_TRUE(game->isRunning());
    EXPECT_EQ(wanted, 1);
    EXPECT_DOUBLE_EQ(game->basketX(), 147.5 - MiniGameField::keyStep);
    QTest::keyClick(field, Qt::Key_Right);
    // Two steps right land one step right of the start. `keyboardWanted` still fires only once per
    // game.
    QTest::keyClick(field, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(game->basketX(), 147.5 + MiniGameField::keyStep);
    EXPECT_EQ(wanted, 1);
    EXPECT_EQ(done, 0);

    // Three snacks missed end it: the keys go back, and arrows change nothing more.
    for (int i = 0; i < 3; ++i) {
        // Snacks fall at x 30 while the basket sits near 147.5, so all three are missed.
        scriptSpawn(scene.random, 0, 30);
        scene.timers.advanceMs(70 * 40);
    }
    ASSERT_TRUE(game->isGameOver());
    EXPECT_EQ(done, 1);
    // After game over, arrow keys no longer move the basket or restart the game.
    const double basket = game->basketX();
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(game->basketX(), basket);
    EXPECT_FALSE(game->isRunning());

    // Play Again wants them again; leaving mid-game gives them back.
    click(QStringLiteral("playAgain"));
    EXPECT_TRUE(game->isRunning());
    EXPECT_EQ(wanted, 2);
    // Leaving the sub-tab mid-game emits `keyboardDone` again, making 2.
    model.setCollectionSubTab(CollectionSubTab::species);
    EXPECT_EQ(done, 2);
}

TEST_F(PetHUDViewTest, EveryTextOfTheGameOverCardIsReadableInBothSchemes)
{
    model.setSelectedTab(HUDTab::custom);
    model.setCollectionSubTab(CollectionSubTab::game);
    for (bool dark : {false, true}) {
        scene.appearance.setDark(dark);
        QCoreApplication::processEvents();
        auto* card = find(QStringLiteral("gameOverCard"));
        // The card as drawn over the screen, read in its middle, away from its texts.
        QImage under(card->size(), QImage::Format_ARGB32_Premultiplied);
        // Rebuilds the card's look offscreen: window colour, then the glass layers, then the card
        // fill with radius 14.
        under.fill(ThemeTokens::window(colorScheme(dark)));
        {
            QPainter p(&under);
            const QRectF r(QPointF(), QSizeF(card->size()));
            paintGlassBackground(p, r, GlassBezel{14}.layers());
            WidgetKit::paintCard(p, r, 14, false, colorScheme(dark));
        }
        // The pixel sampled at the centre stands for the background behind each text.
        const QColor background = under.pixelColor(under.width() / 2, under.height() / 2);
        for (const char* name : {"gameOverTitle", "finalScore", "coinsEarned"}) {
            const QColor ink = find<QLabel>(QString::fromLatin1(name))->palette().color(QPalette::WindowText);
            // Each label's ink must reach a contrast ratio of at least 4.5 against that
            // background, in both schemes.
            EXPECT_GE(ThemeTokens::contrastRatio(ink, background), 4.5) << name << (dark ? " dark" : " light");
        }
    }
}

TEST_F(PetHUDViewTest, TheStandCapsuleAndCardCloseTheHudSoTheirPromptShows)
{
    for (const char* name : {"standCapsule", "miniCardStand"}) {
        // Clears any earlier prompt, so the dialogue checked below can only come from this click.
        scene.dialogue.dismiss();
        const int before = closes;
        click(QString::fromLatin1(name));
        EXPECT_EQ(closes, before + 1) << name;
        ASSERT_TRUE(scene.dialogue.activeDialogue()) << name;
        EXPECT_EQ(scene.dialogue.activeDialogue()->category(), DialogueCategory::standUp) << name;
    }
}

TEST_F(PetHUDViewTest, GameTextsFollowTheLanguage)
{
    model.setSelectedTab(HUDTab::custom);
    model.setCollectionSubTab(CollectionSubTab::game);
    LocalizationManager::shared().setCurrentLanguage(AppLanguage::id);
    EXPECT_EQ(text(QStringLiteral("gameTitle")), QStringLiteral("Tangkap Camilan!"));
    // With a score of 0 the earned line reads +0. The game-over title stays the same in
    // Indonesian.
    EXPECT_EQ(text(QStringLiteral("coinsEarned")), QStringLiteral("+0 Koin didapat!"));
    EXPECT_EQ(text(QStringLiteral("gameOverTitle")), QStringLiteral("GAME OVER"));
}

// A tooltip as plain lines (none: no tooltip) and where it stood.
struct RestedTip
{
    // An empty list means no tooltip was visible.
    QStringList lines;
    QRect geometry;
};

// The tooltip showing now; it is gone after.
RestedTip takeTip()
{
    RestedTip tip;
    if (QToolTip::isVisible()) {
        QTextDocument document;
        document.setHtml(QToolTip::text());
        tip.lines = document.toPlainText().split(u'\n');
    }
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->objectName() == QLatin1String("qtooltip_label")) {
            tip.geometry = shown->geometry();
            delete shown;
        }
    return tip;
}

// The tooltip that shows when the pointer rests at `at` in `window`: Qt asks the widget under the pointer that
// takes it, then its parents until one has a tip.
RestedTip restAt(QWidget& window, QPoint at)
{
    // `childAt` returns the deepest child at that point. Outside any child, the event goes to the
    // window itself.
    QWidget* under = window.childAt(at);
    QWidget* target = under ? under : &window;
    // The local position is mapped into the target, and the global position is taken from the
    // window. `sendEvent` delivers it synchronously, so the tip is up on return.
    QHelpEvent rest(QEvent::ToolTip, target->mapFrom(&window, at), window.mapToGlobal(at));
    QApplication::sendEvent(target, &rest);
    return takeTip();
}

// Whether painting `widget` shows `text` cut.
bool paintsCut(QWidget& widget, const QString& text)
{
    bool cut = false;
    // While the widget is grabbed, `cut` becomes true if `TextFit` reports shortening exactly this
    // text. The listener is cleared afterwards because it captures the local `cut` by reference.
    TextFit::setListener([&](const QString& whole, const QString&) { cut = cut || whole == text; });
    (void)widget.grab();
    TextFit::setListener({});
    return cut;
}

RestedTip restOn(QWidget& window, QWidget& widget)
{
    // Scrolled into sight, the innermost area first.
    for (QWidget* parent = widget.parentWidget(); parent && parent != &window; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            area->ensureWidgetVisible(&widget);
    QCoreApplication::processEvents();
    // The events processed above apply any scrolling first, then the pointer rests at the widget's
    // centre.
    return restAt(window, widget.mapTo(&window, widget.rect().center()));
}

// Every text of the panel that shows cut has its whole in a tooltip of at most five lines, on the pointer's
// screen; one that shows whole has none. Outside texts of any length (an event's title, the pet's name) and the
// species' descriptions, in both languages.
TEST_F(PetHUDViewTest, ACutTextIsWholeInATooltipOfAtMostFiveLines)
{
    // Places the panel at the origin so the pointer positions map onto a screen, which the screen
    // checks at the end need.
    hud->move(0, 0);
    const QString longName = QStringLiteral("Lady Marmalade Butterscotch Fluffington-Whiskerton of Purrington");
    // The title carries markup. For the tip, read back through HTML, to equal it, the tags must
    // show as literal text.
    const QString cutTitle = QStringLiteral(
        "<b>Quarterly</b> planning with the whole product team, the designers and everyone from support");
    QString hugeTitle;
    // Appends numbered sentences until the title reaches 5,600 characters, then trims it to
    // exactly that length.
    while (hugeTitle.size() < 5600)
        hugeTitle += QStringLiteral("Budget review %1 of the northern region; ").arg(hugeTitle.size());
    hugeTitle.truncate(5600);
    const auto showEvent = [this](const QString& title) {
        // One event starting 10 minutes after the scene clock, lasting 30 minutes. The provider is
        // authorised so that the agenda lists it.
        CalendarEventItem event;
        event.id = QStringLiteral("e");
        event.title = title;
        event.startDate = scene.clock.now().addSecs(600);
        event.endDate = event.startDate.addSecs(1800);
        scene.calendarProvider.authorized = true;
        scene.calendarProvider.mockEvents = {event};
        scene.calendar.refreshCalendarEvents();
        model.setSelectedTab(HUDTab::focus);
        return find(QStringLiteral("agendaRow0"))->findChild<QWidget*>(QStringLiteral("agendaRowTitle"));
    };
    const auto showName = [this](const QString& name) {
        pet.setName(name);
        QCoreApplication::processEvents();
        return find(QStringLiteral("hudName"));
    };
    const auto showPrompt = [this](const QString& name) {
        pet.setName(name);
        // With calendar access withdrawn, the agenda shows its access prompt, which includes the
        // pet's name.
        scene.calendarProvider.authorized = false;
        scene.calendar.refreshCalendarEvents();
        model.setSelectedTab(HUDTab::focus);
        return find(QStringLiteral("agendaPrompt"));
    };
    // The species whose description is the longest, cut in the panel (as the painting tells) in both languages.
    QWidget* speciesRow = nullptr;
    const auto showSpecies = [&] {
        model.setSelectedTab(HUDTab::custom);
        model.setCollectionSubTab(CollectionSubTab::species);
        // Also stored in `speciesRow`, so the expected-text function can ask `paintsCut` about
        // this same row.
        return speciesRow = find(QStringLiteral("speciesRow_") + rawValue(PetSpecies::puppetCat));
    };
    // A Collection tab wide enough for every species' texts.
    HUDLook wideLook;
    // At 780 by 400 the page has room for the species texts, so their rows should carry no tip.
    CollectionTabView wide(pet, {model, scene.particles, scene.timers, scene.random}, wideLook);
    wide.resize(780, 400);
    wide.show();

    struct Case
    {
        const char* what;
        std::function<QWidget*()> show;
        // The window the pointer rests in.
        QWidget* window;
        // What the tip holds whole; none for no tip.
        std::function<QString(AppLanguage)> whole;
        // Whether the tip ends before the text does.
        bool cut = false;
    };
    // An empty expected text means no tooltip may show.
    const auto none = [](AppLanguage) { return QString(); };
    const auto is = [](const QString& text) { return [text](AppLanguage) { return text; }; };
    const std::vector<Case> cases{
        {"a short title", [&] { return showEvent(QStringLiteral("Standup")); }, hud.get(), none},
        {"a cut title", [&] { return showEvent(cutTitle); }, hud.get(), is(cutTitle)},
        {"a title of 5,600 characters", [&] { return showEvent(hugeTitle); }, hud.get(), is(hugeTitle), true},
        {"a short name", [&] { return showName(QStringLiteral("Mochi")); }, hud.get(), none},
        {"a cut name", [&] { return showName(longName); }, hud.get(), is(longName)},
        {"the prompt with a short name", [&] { return showPrompt(QStringLiteral("Mochi")); }, hud.get(), none},
        {"the prompt with a cut name", [&] { return showPrompt(longName); }, hud.get(),
         [&](AppLanguage l) { return L10n::hudCalendarAccessPrompt(longName, l); }},
        {"a cut description", showSpecies, hud.get(),
         [&](AppLanguage l) {
             const QString description = L10n::description(PetSpecies::puppetCat, l);
             // The description is expected in a tip only when painting actually cuts it, so the
             // case holds for whichever length each language has.
             return paintsCut(*speciesRow, description) ? description : QString();
         }},
        {"a description with room", [&] { return wide.findChild<QWidget*>(QStringLiteral("speciesRow_puppetCat")); },
         &wide, none},
    };

    const int lineSpacing = QFontMetrics(QToolTip::font()).lineSpacing();
    // Measures a one-line tip, then removes it. That height is the base for the height bound
    // below.
    QToolTip::showText(QPoint(10, 10), TextFit::wholeTextTip({QStringLiteral("One line")}));
    const int oneLineHeight = takeTip().geometry.height();
    ASSERT_GT(oneLineHeight, 0);
    for (AppLanguage language : {AppLanguage::en, AppLanguage::id}) {
        LocalizationManager::shared().setCurrentLanguage(language);
        wideLook.language = language;
        // Restyles the wide view so it also shows the language just selected.
        wide.restyle();
        for (const Case& c : cases) {
            const std::string what = rawValue(language).toStdString() + ", " + c.what;
            QWidget* widget = c.show();
            ASSERT_NE(widget, nullptr) << what;
            const RestedTip tip = restOn(*c.window, *widget);
            const QString whole = c.whole(language);
            // With no expected text, any tooltip at all is a failure.
            if (whole.isEmpty()) {
                EXPECT_TRUE(tip.lines.isEmpty()) << what << ": " << tip.lines.join(u'|').toStdString();
                continue;
            }
            ASSERT_FALSE(tip.lines.isEmpty()) << what << ": no tooltip";
            EXPECT_LE(tip.lines.size(), TextFit::kTipLines) << what;
            // Together the lines read as the text, or as its start and "…".
            const QString read = tip.lines.join(QString());
            if (c.cut) {
                EXPECT_TRUE(read.endsWith(u'…')) << what << ": " << read.toStdString();
                // The tip, minus its ellipsis and any edge spaces, must be a start of the full
                // title.
                EXPECT_TRUE(whole.startsWith(read.chopped(1).trimmed())) << what << ": " << read.toStdString();
            } else {
                EXPECT_EQ(read, whole) << what;
            }
            // As tall and as wide as its lines, and on the screen where the pointer is.
            EXPECT_LE(tip.geometry.height(), oneLineHeight + (tip.lines.size() - 1) * (lineSpacing + 1)) << what;
            for (const QString& line : tip.lines)
                EXPECT_GE(tip.geometry.width(), QFontMetrics(QToolTip::font()).horizontalAdvance(line.trimmed()))
                    << what << ": " << line.toStdString();
            const QPoint pointer = widget->mapToGlobal(widget->rect().center());
            // The tip must lie within the geometry of the screen under the widget's centre.
            ASSERT_NE(QGuiApplication::screenAt(pointer), nullptr) << what;
            EXPECT_TRUE(QGuiApplication::screenAt(pointer)->geometry().contains(tip.geometry)) << what;
        }
    }
}

} // namespace

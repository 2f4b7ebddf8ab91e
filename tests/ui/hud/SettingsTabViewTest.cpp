#include "ui/hud/SettingsTabView.h"

#include "core/models/SoundEffect.h"
#include "core/persistence/UserDefaults.h"
#include "support/LineEditMenu.h"
#include "ui/hud/FocusPagesScene.h"
#include "ui/widgets/TactileButton.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

class SettingsTabViewTest : public ::testing::Test
{
protected:
    SettingsTabViewTest()
    {
        scene.pet.setName(QStringLiteral("Biscuit"));
        scene.hud.setPetNameInput(scene.pet.name());
        view = std::make_unique<SettingsTabView>(scene.settingsSources([this] { ++adoptions; }), scene.look);
        scene.follow(*view);
        view->show();
    }
    ~SettingsTabViewTest() override { QGuiApplication::clipboard()->clear(); }

    SettingsSwitch* toggle(const char* name) const { return childNamed<SettingsSwitch>(*view, name); }
    void flip(const char* name) { QTest::mouseClick(toggle(name), Qt::LeftButton); }
    QLineEdit* field() const { return childNamed<QLineEdit>(*view, "settingsNameField"); }
    // Replaces the field's text as a user would: a tab cannot be typed into a line, so it is pasted.
    void type(const QString& text)
    {
        field()->setFocus();
        field()->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    }
    // The field has the keyboard, as while the user types.
    void focusField()
    {
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        field()->setFocus();
    }
    bool shown(const char* name) const { return childNamed<QWidget>(*view, name)->isVisibleTo(view.get()); }
    QString label(const char* name) const { return childNamed<QLabel>(*view, name)->text(); }

    FocusPagesScene scene;
    std::unique_ptr<SettingsTabView> view;
    int adoptions = 0;
};

TEST(SettingsName, SpacesAndTabsAreCutFromBothEndsOnly)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("  Mochi  "), QStringLiteral("Mochi")},
        {QStringLiteral("  Mochi\t"), QStringLiteral("Mochi")},
        {QStringLiteral("\u00A0Mo chi\u3000"), QStringLiteral("Mo chi")},
        {QStringLiteral("Mochi\n"), QStringLiteral("Mochi\n")},
        {QStringLiteral(" \t "), QString()},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(SettingsTabView::trimmedName(input), expected) << input.toStdString();
}

TEST_F(SettingsTabViewTest, SaveAndReturnStoreTheTrimmedNameAndKeepTheFieldAsTyped)
{
    EXPECT_EQ(field()->text(), "Biscuit");
    type(QStringLiteral("  Mochi\t"));
    EXPECT_EQ(scene.hud.petNameInput(), "  Mochi\t");
    QTest::mouseClick(childNamed<QWidget>(*view, "settingsNameSave"), Qt::LeftButton);
    EXPECT_EQ(scene.pet.name(), "Mochi");
    EXPECT_EQ(scene.storage.load()->name(), "Mochi");
    EXPECT_EQ(field()->text(), "  Mochi\t");

    type(QStringLiteral(" Kopi "));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(scene.pet.name(), "Kopi");
    EXPECT_EQ(scene.storage.load()->name(), "Kopi");
}

// However the typing ends, the field gives the keyboard back at once and shows the name from its start.
// Escape leaves the name as it was: the field and the view model show the stored one again, and nothing is
// saved. A click outside leaves the name typed unsaved.
TEST_F(SettingsTabViewTest, ReturnSaveAndEscapeEndTheTypingAndKeepTheNameWanted)
{
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    const auto returnKey = [&] { QTest::keyClick(field(), Qt::Key_Return); };
    const auto save = [&] { QTest::mouseClick(childNamed<QWidget>(*view, "settingsNameSave"), Qt::LeftButton); };
    QWidget outside;
    const auto clickOutside = [&] {
        outside.show();
        outside.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&outside));
    };
    struct Case
    {
        const char* way;
        const char* typed;
        std::function<void()> end;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"Return", "Mochi", returnKey, "Mochi", "Mochi"},
        {"Escape", "Zed", [&] { QTest::keyClick(field(), Qt::Key_Escape); }, "Mochi", "Mochi"},
        {"Save", "Kopi", save, "Kopi", "Kopi"},
        // A blank name is not saved, and the typing ends all the same.
        {"Return on a blank name", " ", returnKey, "Kopi", " "},
        {"Save on a blank name", " ", save, "Kopi", " "},
        // A name longer than the field shows from its start once the typing ends.
        {"Save a long name", "Sir Reginald Fluffington the Third of Whiskerton Manor", save,
         "Sir Reginald Fluffington the Third of Whiskerton Manor",
         "Sir Reginald Fluffington the Third of Whiskerton Manor"},
        {"Escape back to a long name", "Zed", [&] { QTest::keyClick(field(), Qt::Key_Escape); },
         "Sir Reginald Fluffington the Third of Whiskerton Manor",
         "Sir Reginald Fluffington the Third of Whiskerton Manor"},
        // Last: the page's window has no keyboard after it.
        {"a click outside", "Sir Reginald Whiskerton the Third of Lower Puddleby on the Marsh", clickOutside,
         "Sir Reginald Fluffington the Third of Whiskerton Manor",
         "Sir Reginald Whiskerton the Third of Lower Puddleby on the Marsh"},
    };
    for (const Case& c : cases) {
        type(QString::fromUtf8(c.typed));
        ASSERT_TRUE(field()->hasFocus()) << c.way;
        c.end();
        EXPECT_FALSE(field()->hasFocus()) << c.way;
        EXPECT_EQ(scene.pet.name(), c.stored) << c.way;
        EXPECT_EQ(scene.storage.load()->name(), c.stored) << c.way;
        EXPECT_EQ(field()->text(), c.shown) << c.way;
        EXPECT_EQ(scene.hud.petNameInput(), c.shown) << c.way;
        EXPECT_EQ(field()->cursorPosition(), 0) << c.way;
    }
}

// A key typed anywhere into a full name changes nothing: the name keeps its end and the cursor stays. The bound
// counts characters as a reader sees them, and a key that replaces a selection still fits.
TEST_F(SettingsTabViewTest, AKeyTypedIntoAFullNameChangesNothing)
{
    const QString full = QStringLiteral("Sir Reginald Whiskerton the Third of Lower Puddleby on the Marsh");
    ASSERT_EQ(full.size(), PetState::kMaxNameCharacters);
    const QString accented = QStringLiteral("e\u0301").repeated(PetState::kMaxNameCharacters);
    // 63 characters, 70 UTF-16 units.
    const QString withEmoji = QString(62, u'a') + QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString cat = QString::fromUtf8("\U0001F431");
    struct Case
    {
        const char* where;
        QString name;
        int cursor;
        int selected;
        QStringList keys;
        QString kept;
        int cursorAfter;
    };
    const Case cases[] = {
        {"at the start", full, 0, 0, {"Q"}, full, 0},
        {"in the middle", full, 21, 0, {"Q", "9"}, full, 21},
        {"at the end", full, 64, 0, {"Q"}, full, 64},
        {"a wide character in the middle", full, 21, 0, {cat}, full, 21},
        {"into accented letters", accented, 64, 0, {"Q"}, accented, 64},
        {"one more beside an emoji", withEmoji, 0, 0, {"Q", "9"}, "Q" + withEmoji, 1},
        {"over a selection", full, 21, 3, {"Q"}, full.left(21) + "Q" + full.mid(24), 22},
    };
    focusField();
    for (const Case& c : cases) {
        scene.hud.setPetNameInput(c.name);
        field()->setSelection(c.cursor, c.selected);
        for (const QString& key : c.keys)
            QTest::sendKeyEvent(QTest::Click, field(), Qt::Key_unknown, key, Qt::NoModifier);
        EXPECT_EQ(field()->text(), c.kept) << c.where;
        EXPECT_EQ(scene.hud.petNameInput(), c.kept) << c.where;
        EXPECT_EQ(field()->cursorPosition(), c.cursorAfter) << c.where;
    }
}

// A paste, by its keys or from the field's own menu, goes in where the cursor is, on one line (a run of line
// breaks becomes one space) and cut to the bound; the menu's Paste in a field not being typed in adds at the end
// of the name. The key typed next follows the paste, and Ctrl+Z takes the paste back whole.
TEST_F(SettingsTabViewTest, APasteGoesInOnOneLineWhereAskedAndCtrlZTakesItBack)
{
    const auto ctrlV = [&] { QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier); };
    const auto shiftInsert = [&] { QTest::keyClick(field(), Qt::Key_Insert, Qt::ShiftModifier); };
    const auto menu = [&] { ASSERT_TRUE(pasteFromMenu(*field())) << "no menu"; };
    struct Case
    {
        const char* paste;
        // The field has the keyboard when the paste comes.
        bool typing;
        int cursor;
        int selected;
        QString pasted;
        std::function<void()> how;
        // With a K typed right after the paste.
        QString kept;
    };
    const Case cases[] = {
        {"Ctrl+V of line breaks", true, 3, 0, "Sir\r\n\r\nReg\n", ctrlV, "BisSir Reg Kcuit"},
        {"Shift+Insert over a selection", true, 0, 3, "Mo\nchi", shiftInsert, "Mo chiKcuit"},
        {"the menu's Paste while typing", true, 3, 0, "Kopi", menu, "BisKopiKcuit"},
        {"the menu's Paste in an idle field", false, 3, 0, "Kopi\n", menu, "BiscuitKopi K"},
        {"a paste cut to the bound", true, 7, 0, QString(100, u'U'), ctrlV, "Biscuit" + QString(57, u'U')},
    };
    focusField();
    for (const Case& c : cases) {
        // A name set anew, with nothing to undo.
        scene.hud.setPetNameInput(QString());
        scene.hud.setPetNameInput(QStringLiteral("Biscuit"));
        field()->setFocus();
        field()->setSelection(c.cursor, c.selected);
        if (!c.typing)
            field()->clearFocus();
        QGuiApplication::clipboard()->setText(c.pasted);
        c.how();
        // As the HUD gives the pressed field the keyboard.
        field()->setFocus();
        QTest::keyClick(field(), 'K');
        EXPECT_EQ(field()->text(), c.kept) << c.paste;
        EXPECT_EQ(scene.hud.petNameInput(), c.kept) << c.paste;
        // The K, then the paste.
        for (int undo = 0; undo < 2; ++undo)
            QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field()->text(), "Biscuit") << c.paste;
        EXPECT_EQ(scene.hud.petNameInput(), "Biscuit") << c.paste;
    }
}

TEST_F(SettingsTabViewTest, ABlankNameChangesAndSavesNothing)
{
    type(QStringLiteral("Mochi"));
    QTest::keyClick(field(), Qt::Key_Return);
    type(QStringLiteral("  \t "));
    QTest::keyClick(field(), Qt::Key_Return);
    QTest::mouseClick(childNamed<QWidget>(*view, "settingsNameSave"), Qt::LeftButton);
    EXPECT_EQ(scene.pet.name(), "Mochi");
    EXPECT_EQ(scene.storage.load()->name(), "Mochi");
}

TEST_F(SettingsTabViewTest, TheNameFieldFollowsTheModelWhenTheHudShowsAgain)
{
    type(QStringLiteral("Unsaved"));
    scene.hud.setPetNameInput(scene.pet.name());
    EXPECT_EQ(field()->text(), "Biscuit");
}

TEST_F(SettingsTabViewTest, EachPetSwitchFlipsItsSettingAndShowsIt)
{
    struct Case
    {
        const char* name;
        bool (PetState::*read)() const;
    };
    const std::vector<Case> cases{{"settingsGhostSwitch", &PetState::isGhostMode},
                                  {"settingsSoundSwitch", &PetState::isSoundEnabled},
                                  {"settingsShortcutsSwitch", &PetState::isGlobalHotkeysEnabled},
                                  {"settingsMusicSwitch", &PetState::isMusicReactionEnabled}};
    for (const Case& c : cases) {
        const bool before = (scene.pet.*c.read)();
        EXPECT_EQ(toggle(c.name)->isOn(), before) << c.name;
        flip(c.name);
        EXPECT_EQ((scene.pet.*c.read)(), !before) << c.name;
        EXPECT_EQ(toggle(c.name)->isOn(), !before) << c.name;
        // Stored with the pet, so it survives a restart.
        scene.storage.save(scene.pet);
        EXPECT_EQ((*scene.storage.load().*c.read)(), !before) << c.name;
    }
    // A change made elsewhere (the status-bar menu) shows too.
    scene.pet.setIsGhostMode(false);
    EXPECT_FALSE(toggle("settingsGhostSwitch")->isOn());
}

TEST_F(SettingsTabViewTest, TheSoundTestButtonAndTheMusicNoteShowOnlyWhileTheirSwitchIsOn)
{
    ASSERT_TRUE(scene.pet.isSoundEnabled());
    EXPECT_TRUE(shown("settingsSoundTestButton"));
    QTest::mouseClick(childNamed<QWidget>(*view, "settingsSoundTestButton"), Qt::LeftButton);
    ASSERT_EQ(scene.soundFX.playedEffects.size(), 1u);
    EXPECT_EQ(scene.soundFX.playedEffects[0], SoundEffect::pop);
    flip("settingsSoundSwitch");
    EXPECT_FALSE(shown("settingsSoundTestButton"));

    EXPECT_TRUE(shown("settingsMusicNote"));
    flip("settingsMusicSwitch");
    EXPECT_FALSE(shown("settingsMusicNote"));
}

TEST_F(SettingsTabViewTest, TheCalendarSwitchStoresAndAsksForAccessOnceWhenItTurnsOn)
{
    ASSERT_TRUE(scene.calendar.isMonitoringEnabled());
    flip("settingsCalendarSwitch");
    EXPECT_FALSE(scene.calendar.isMonitoringEnabled());
    EXPECT_EQ(UserDefaults::settings().value(CalendarManager::monitoringKey()).toBool(), false);
    EXPECT_EQ(scene.calendarProvider.accessRequests, 0);

    flip("settingsCalendarSwitch");
    EXPECT_TRUE(scene.calendar.isMonitoringEnabled());
    EXPECT_TRUE(toggle("settingsCalendarSwitch")->isOn());
    EXPECT_EQ(scene.calendarProvider.accessRequests, 1);

    // Access is granted now: turning it off and on again only stores the switch.
    flip("settingsCalendarSwitch");
    flip("settingsCalendarSwitch");
    EXPECT_EQ(scene.calendarProvider.accessRequests, 1);
    EXPECT_EQ(UserDefaults::settings().value(CalendarManager::monitoringKey()).toBool(), true);
}

// A login item the system keeps off whatever is asked (awaiting the user's approval).
class RefusingLogin final : public LaunchAtLoginProviding
{
public:
    int requests = 0;
    bool isEnabled() const override { return false; }
    bool setEnabled(bool) override
    {
        ++requests;
        return true;
    }
};

TEST_F(SettingsTabViewTest, TheLoginSwitchShowsWhatTheSystemReports)
{
    flip("settingsLoginSwitch");
    EXPECT_EQ(scene.login.requests, std::vector<bool>{true});
    EXPECT_TRUE(toggle("settingsLoginSwitch")->isOn());
    flip("settingsLoginSwitch");
    EXPECT_EQ(scene.login.requests, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle("settingsLoginSwitch")->isOn());

    RefusingLogin refusing;
    LaunchAtLoginManager manager(refusing);
    SettingsTabView page({scene.pet,
                          scene.hud,
                          scene.storage,
                          scene.calendar,
                          manager,
                          scene.sound,
                          scene.localization,
                          scene.appearance,
                          {}},
                         scene.look);
    QTest::mouseClick(childNamed<SettingsSwitch>(page, "settingsLoginSwitch"), Qt::LeftButton);
    EXPECT_EQ(refusing.requests, 1);
    EXPECT_FALSE(childNamed<SettingsSwitch>(page, "settingsLoginSwitch")->isOn());
}

TEST_F(SettingsTabViewTest, ALanguageButtonSetsAndSavesTheLanguageAndEveryTextFollows)
{
    QTest::mouseClick(childNamed<QWidget>(*view, "settingsLanguage_id"), Qt::LeftButton);
    EXPECT_EQ(scene.pet.language(), AppLanguage::id);
    EXPECT_EQ(scene.localization.currentLanguage(), AppLanguage::id);
    EXPECT_EQ(scene.storage.load()->language(), AppLanguage::id);
    EXPECT_TRUE(childNamed<TactileButton>(*view, "settingsLanguage_id")->isSelected());
    EXPECT_FALSE(childNamed<TactileButton>(*view, "settingsLanguage_en")->isSelected());

    const std::vector<std::pair<const char*, const char*>> indonesian{
        {"settingsLanguageTitle", "Bahasa Aplikasi"},
        {"settingsNameTitle", "Nama Peliharaan:"},
        {"settingsLoginSwitchTitle", "Buka Otomatis saat Login"},
        {"settingsLoginSwitchSubtitle", "Mulai Nookling otomatis saat login"},
        {"settingsShortcutsSwitchTitle", "Pintasan Global (Alt+D, Alt+H, Alt+P)"},
        {"settingsShortcutsSwitchSubtitle", "Alt+D Panggil ke kursor • Alt+H Buka HUD • Alt+P Fokus"},
        {"settingsMusicSwitchSubtitle",
         "Pet bergoyang & memunculkan nada saat Spotify atau pemutar musik lain bermain"},
    };
    for (const auto& [name, text] : indonesian)
        EXPECT_EQ(label(name), text) << name;
    EXPECT_EQ(field()->placeholderText(), "Nama");
    EXPECT_EQ(childNamed<TactileButton>(*view, "settingsAdoptButton")->labelText(), "Adopsi Pet Baru...");

    QTest::mouseClick(childNamed<QWidget>(*view, "settingsLanguage_en"), Qt::LeftButton);
    const std::vector<std::pair<const char*, const char*>> english{
        {"settingsLoginSwitchSubtitle", "Start Nookling automatically when you log in"},
        {"settingsShortcutsSwitchTitle", "Global Shortcuts (Alt+D, Alt+H, Alt+P)"},
        {"settingsShortcutsSwitchSubtitle", "Alt+D Summon to cursor • Alt+H Toggle HUD • Alt+P Focus"},
        {"settingsMusicSwitchSubtitle", "Pet grooves & emits notes when Spotify or another music player plays"},
        {"settingsCalendarSwitchTitle", "Calendar & Meeting Alerts"},
    };
    for (const auto& [name, text] : english)
        EXPECT_EQ(label(name), text) << name;
}

TEST_F(SettingsTabViewTest, AdoptAgainAsksTheHostOnce)
{
    QTest::mouseClick(childNamed<QWidget>(*view, "settingsAdoptButton"), Qt::LeftButton);
    EXPECT_EQ(adoptions, 1);
    EXPECT_EQ(view->width(), SettingsTabView::contentWidth);
}

} // namespace

// A paste keeps the name's bound, cut between characters, in the field and in what is saved; what is cut is
// the end of the paste, never the name around it.
TEST_F(SettingsTabViewTest, APastedNameIsBounded)
{
    const QString full = QStringLiteral("Sir Reginald Whiskerton the Third of Lower Puddleby on the Marsh");
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 8 units
    struct Case
    {
        const char* paste;
        QString name;
        int cursor;
        int selected;
        QString pasted;
        QString kept;
        int cursorAfter;
    };
    const Case cases[] = {
        {"a huge one over everything", "Biscuit", 0, 7, QString(60, u'a') + family.repeated(1 << 16),
         QString(60, u'a') + family.repeated(4), 92},
        {"into a full name", full, 21, 0, "Q9", full, 21},
        {"into the middle, past the bound", full.left(60), 21, 0, "ABCDEFGH", full.left(21) + "ABCD" + full.mid(21, 39),
         25},
        // 31 emoji and a letter leave no room in units for one more emoji.
        {"past the bound's units", family.repeated(31), 248, 0, "a" + family, family.repeated(31) + "a", 249},
    };
    focusField();
    for (const Case& c : cases) {
        scene.hud.setPetNameInput(c.name);
        field()->setSelection(c.cursor, c.selected);
        field()->insert(c.pasted);
        EXPECT_EQ(field()->text(), c.kept) << c.paste;
        EXPECT_EQ(scene.hud.petNameInput(), c.kept) << c.paste;
        EXPECT_EQ(field()->cursorPosition(), c.cursorAfter) << c.paste;
    }
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(scene.pet.name(), family.repeated(31) + "a");
}

// Without a tray the menu opens from the pet, so click-through is only ever turned off here, as in the menu.
TEST(SettingsTabViewWithoutTray, TheClickThroughSwitchCanTurnItOffButNotOn)
{
    FocusPagesScene scene;
    bool tray = false;
    SettingsTabSources sources = scene.settingsSources();
    sources.hasTray = [&tray] { return tray; };
    SettingsTabView view(sources, scene.look);
    view.show();
    auto* ghost = childNamed<SettingsSwitch>(view, "settingsGhostSwitch");

    EXPECT_FALSE(ghost->isEnabled());
    QTest::mouseClick(ghost, Qt::LeftButton);
    EXPECT_FALSE(scene.pet.isGhostMode());

    scene.pet.setIsGhostMode(true); // left on by a desktop with a tray
    EXPECT_TRUE(ghost->isEnabled());
    QTest::mouseClick(ghost, Qt::LeftButton);
    EXPECT_FALSE(scene.pet.isGhostMode());
    EXPECT_FALSE(ghost->isEnabled());

    // A tray that comes later is seen when the page shows again.
    tray = true;
    view.hide();
    view.show();
    EXPECT_TRUE(ghost->isEnabled());
}

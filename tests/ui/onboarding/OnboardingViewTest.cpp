/*
 * Drives the onboarding screen through its real widgets, found by object name, and checks what the
 * view and its view model show and emit. The fixture writes a cat rig to disk, loads the puppets
 * from it and shows the view, so each test starts visible on the cat with its default name.
 * Helpers click painted buttons, replace the name field's text with real key presses, and gather
 * every string on the screen so a language round trip can be compared whole. Rendering tests paint
 * the view into images and read single pixels and the window mask.
 */
#include "ui/onboarding/OnboardingView.h"

#include "core/localization/L10n.h"
#include "core/models/PetState.h"
#include "support/CaptureStdout.h"
#include "support/LineEditMenu.h"
#include "support/OnboardingScene.h"
#include "support/RigFolders.h"
#include "ui/onboarding/OnboardingViewModel.h"
#include "ui/theme/SpringAnimation.h"
#include "ui/widgets/PaintedButton.h"
#include "ui/widgets/TactileButton.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

class OnboardingViewTest : public ::testing::Test
{
protected:
    OnboardingViewTest()
    {
        // The rig folder must hold a cat rig before loadAllPuppets runs, or the preview has no
        // puppet to load.
        rigs.writeRig("assets", "cat", {"head", "torso", "mascot_full"});
        CaptureStdout quiet;
        scene.pets.puppets.loadAllPuppets();
        view.show();
    }
    // The clipboard is application-wide, and the paste test fills it, so it is emptied here to
    // keep it from leaking into later tests.
    ~OnboardingViewTest() override { QGuiApplication::clipboard()->clear(); }

    template <typename T = PaintedButton> T* child(const char* name) const
    {
        T* found = view.findChild<T*>(QString::fromLatin1(name));
        // A missing child is a non-fatal failure that names the object. The helper still returns
        // nullptr, so the test goes on and reports every missing name.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    QLineEdit* field() const { return child<QLineEdit>("nameField"); }
    QString adoptLabel() const { return child("adoptButton")->labelText(); }
    void typeName(const QString& text)
    {
        // Selecting everything first makes the key clicks replace the current name instead of
        // inserting into it.
        field()->selectAll();
        QTest::keyClicks(field(), text);
    }
    // Every text the screen shows, in order.
    QStringList texts() const
    {
        // The order follows findChildren, which is the same for one widget tree, so two snapshots
        // of the same screen compare equal string by string.
        QStringList out;
        for (const QLabel* label : view.findChildren<QLabel*>())
            out << label->text();
        for (const PaintedButton* button : view.findChildren<PaintedButton*>())
            out << button->labelText() << button->accessibleDescription();
        out << field()->placeholderText() << view.windowTitle();
        return out;
    }

    // Declaration order is also construction order, and it matters: the scene needs the rig root,
    // the view needs the scene's sources, and model refers into the view.
    RigFolders rigs;
    OnboardingScene scene{QStringList{rigs.root("assets")}};
    OnboardingView view{scene.sources()};
    OnboardingViewModel& model = view.viewModel();
};

} // namespace

TEST_F(OnboardingViewTest, NextFourTimesWrapsBackToTheCatAndTheShadowDragonShowsItsGlowAndName)
{
    EXPECT_EQ(view.size(), QSize(480, 630));
    EXPECT_EQ(field()->text(), QStringLiteral("Milo"));
    // Three steps from the cat reach the shadow species, and the fourth step below wraps back to
    // the cat.
    for (int i = 0; i < 3; ++i)
        click("nextSpeciesButton");
    EXPECT_EQ(model.selectedSpecies(), PetSpecies::puppetShadow);
    EXPECT_EQ(field()->text(), QStringLiteral("Kuro"));
    EXPECT_EQ(adoptLabel(), QStringLiteral("Adopt Kuro & Start"));
    EXPECT_EQ(child<QLabel>("archetypeBadge")->text(), QStringLiteral("NIGHT SPECTER"));
    // The glow moves to violet with the spring.
    auto* theme = view.findChildren<SpringAnimation*>(Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->endValue().value<QColor>(), QColor::fromRgbF(0.58f, 0.48f, 0.95f));
    // Jumping the animation to its end lets the test read the settled colour without waiting in
    // real time.
    theme->setCurrentTime(theme->duration());
    EXPECT_EQ(view.themeColor(), QColor::fromRgbF(0.58f, 0.48f, 0.95f));

    click("nextSpeciesButton");
    EXPECT_EQ(model.selectedSpecies(), PetSpecies::puppetCat);
    EXPECT_EQ(field()->text(), QStringLiteral("Milo"));
    // Previous from the first species wraps back to the last one, the shadow.
    click("previousSpeciesButton");
    EXPECT_EQ(model.selectedSpecies(), PetSpecies::puppetShadow);
}

TEST_F(OnboardingViewTest, ACardChoosesItsSpeciesAndReplacesATypedName)
{
    typeName(QStringLiteral("Sparky"));
    EXPECT_EQ(model.petName(), QStringLiteral("Sparky"));
    click("speciesCard_puppetDragon");
    EXPECT_EQ(model.selectedSpecies(), PetSpecies::puppetDragon);
    EXPECT_EQ(model.previewState().species(), PetSpecies::puppetDragon);
    EXPECT_EQ(field()->text(), QStringLiteral("Pip"));
    typeName(QStringLiteral("Sparky"));
    // Clicking the card that is already selected still swaps a typed name for the species' default
    // name.
    click("speciesCard_puppetDragon");
    EXPECT_EQ(field()->text(), QStringLiteral("Pip"));
    EXPECT_EQ(child("speciesCard_puppetShadow")->labelText(), QStringLiteral("Kuro"));
    EXPECT_EQ(child("speciesCard_puppetShadow")->accessibleDescription(),
              L10n::speciesTagline(PetSpecies::puppetShadow, AppLanguage::en));
}

TEST_F(OnboardingViewTest, ANameWithBlanksAroundIsShownAndAdoptedAsTyped)
{
    QSignalSpy adopted(&view, &OnboardingView::adoptRequested);
    typeName(QStringLiteral("  Mochi  "));
    EXPECT_EQ(model.petName(), QStringLiteral("  Mochi  "));
    // The label is "Adopt " + name + " & Start" with nothing trimmed, so the two leading and two
    // trailing blanks give three spaces on each side of Mochi.
    EXPECT_EQ(adoptLabel(), QStringLiteral("Adopt   Mochi   & Start"));
    click("adoptButton");
    ASSERT_EQ(adopted.size(), 1);
    EXPECT_EQ(adopted[0][0].value<PetSpecies>(), PetSpecies::puppetCat);
    EXPECT_EQ(adopted[0][1].toString(), QStringLiteral("  Mochi  "));
}

TEST_F(OnboardingViewTest, ABlankNameAdoptsAndNamesTheSpeciesDefaultName)
{
    QSignalSpy adopted(&view, &OnboardingView::adoptRequested);
    click("speciesCard_puppetCapybara");
    // A name of blanks only still counts as text, so the clear button shows. The label and the
    // adopted name fall back to the capybara's default, Bari.
    typeName(QStringLiteral("   "));
    EXPECT_TRUE(child("clearNameButton")->isVisible());
    EXPECT_EQ(adoptLabel(), QStringLiteral("Adopt Bari & Start"));
    click("adoptButton");
    ASSERT_EQ(adopted.size(), 1);
    EXPECT_EQ(adopted[0][1].toString(), QStringLiteral("Bari"));

    // The clear button empties the field and the preview's name, and goes away.
    click("clearNameButton");
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(model.previewState().name().isEmpty());
    // With the field empty, the clear button hides, and adopting still uses the default name.
    EXPECT_FALSE(child("clearNameButton")->isVisible());
    EXPECT_EQ(adoptLabel(), QStringLiteral("Adopt Bari & Start"));
    click("adoptButton");
    EXPECT_EQ(adopted[1][1].toString(), QStringLiteral("Bari"));
}

TEST_F(OnboardingViewTest, ShuffleFillsTheFieldFromThePool)
{
    // Queuing 0.0 as the next random draw fixes which name the shuffle picks from the pool.
    scene.random.push(0.0);
    click("shuffleNameButton");
    EXPECT_EQ(field()->text(), QStringLiteral("Mochi"));
    EXPECT_EQ(adoptLabel(), QStringLiteral("Adopt Mochi & Start"));
}

TEST_F(OnboardingViewTest, EnIdSwitchesEveryTextOnTheScreenAtOnce)
{
    typeName(QStringLiteral("Nala"));
    // This English snapshot is taken with a typed name, so the round trip below also shows that
    // the name survives both switches.
    const QStringList english = texts();
    click("languageButton_id");
    EXPECT_EQ(scene.localization.currentLanguage(), AppLanguage::id);
    EXPECT_EQ(view.language(), AppLanguage::id);
    EXPECT_EQ(child<QLabel>("titleLabel")->text(), L10n::onboardingTitle(AppLanguage::id));
    EXPECT_EQ(child<QLabel>("subtitleLabel")->text(), L10n::onboardingSubtitle(AppLanguage::id));
    EXPECT_EQ(child<QLabel>("rigTag")->text(), L10n::skeletalTag(AppLanguage::id));
    EXPECT_EQ(child<QLabel>("archetypeBadge")->text(), L10n::archetypeBadge(PetSpecies::puppetCat, AppLanguage::id));
    EXPECT_EQ(child<QLabel>("nameTitle")->text(), L10n::nameYourCompanion(AppLanguage::id));
    EXPECT_EQ(child("shuffleNameButton")->labelText(), L10n::randomizeNameButton(AppLanguage::id));
    EXPECT_EQ(field()->placeholderText(), L10n::nameInputPlaceholder(AppLanguage::id));
    EXPECT_EQ(child<QLabel>("featureBadge_0")->text(), L10n::dragAndToss(AppLanguage::id));
    EXPECT_EQ(child<QLabel>("featureBadge_1")->text(), L10n::menuBarIntegration(AppLanguage::id));
    EXPECT_EQ(child<QLabel>("featureBadge_2")->text(), L10n::pomodoroFocusFeature(AppLanguage::id));
    EXPECT_EQ(child("speciesCard_puppetCat")->accessibleDescription(),
              L10n::speciesTagline(PetSpecies::puppetCat, AppLanguage::id));
    EXPECT_EQ(adoptLabel(), QStringLiteral("Adopsi Nala & Letakkan di Layar"));
    EXPECT_EQ(view.windowTitle(), L10n::onboardingTitle(AppLanguage::id));
    EXPECT_EQ(field()->text(), QStringLiteral("Nala"));

    click("languageButton_en");
    // Switching back must restore every string exactly, including accessible descriptions, the
    // placeholder and the window title.
    EXPECT_EQ(texts(), english);
    // Pressing the language already chosen changes nothing.
    click("languageButton_en");
    EXPECT_EQ(texts(), english);
}

TEST_F(OnboardingViewTest, OutsideTextShowsLiterallyEverywhere)
{
    for (const QLabel* label : view.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    typeName(QStringLiteral("<b>x</b> & co"));
    EXPECT_EQ(field()->text(), QStringLiteral("<b>x</b> & co"));
    PaintedButton* adopt = child("adoptButton");
    EXPECT_EQ(adopt->labelText(), QStringLiteral("Adopt <b>x</b> & co & Start"));
    // An ampersand in an outside name must not turn into a keyboard mnemonic.
    EXPECT_TRUE(adopt->shortcut().isEmpty());
}

TEST_F(OnboardingViewTest, TheCloseButtonAsksToBeDismissed)
{
    QSignalSpy dismissed(&view, &OnboardingView::dismissRequested);
    QSignalSpy adopted(&view, &OnboardingView::adoptRequested);
    click("closeButton");
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_EQ(adopted.size(), 0);
}

TEST_F(OnboardingViewTest, TheNameFieldHasTheKeyboard)
{
    view.activateWindow();
    // The window system may not grant activation in every test environment, so application focus
    // is checked loosely. The view's own focus widget must be the field either way.
    EXPECT_TRUE(field()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_EQ(view.focusWidget(), field());
}

TEST_F(OnboardingViewTest, WithoutACompositorTheCardIsOpaqueAndTheWindowCutToIt)
{
    auto render = [this] {
        // The image starts transparent, so any alpha in it comes from the view alone.
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    view.setComposited(true);
    EXPECT_TRUE(view.mask().isEmpty());
    const QImage glass = render();
    // The point at (8, 300) lies inside the card, just in from its left edge, roughly halfway
    // down.
    EXPECT_LT(qAlpha(glass.pixel(8, 300)), 255) << "glass lets the desktop through";
    EXPECT_EQ(qAlpha(glass.pixel(0, 0)), 0) << "the rounded corner is clear";

    view.setComposited(false);
    const QImage opaque = render();
    EXPECT_EQ(qAlpha(opaque.pixel(8, 300)), 255);
    EXPECT_FALSE(view.mask().isEmpty());
    // The top-left and bottom-right corner pixels fall outside the rounded card, and the centre
    // falls inside.
    EXPECT_FALSE(view.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(view.mask().contains(QPoint(479, 629)));
    EXPECT_TRUE(view.mask().contains(QPoint(240, 315)));
    // The point at (24, 0) sits on the top edge past the corner's curve, so the mask reaches the
    // window's top edge there.
    EXPECT_TRUE(view.mask().contains(QPoint(24, 0)));
}

TEST_F(OnboardingViewTest, DarkAppearanceRedrawsTheCardDark)
{
    auto cardAt = [this] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        // A white backdrop shows through whatever translucency the card has, so its lightness
        // reflects the scheme in both cases.
        image.fill(Qt::white);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return QColor(image.pixel(8, 300));
    };
    const double light = cardAt().lightnessF();
    scene.pets.appearance.setDark(true);
    EXPECT_EQ(view.scheme(), ColorScheme::dark);
    // The card must darken by more than 0.3 in lightness, not merely change.
    EXPECT_LT(cardAt().lightnessF(), light - 0.3);
}

TEST_F(OnboardingViewTest, ThePreviewAnimatesOnlyWhileTheScreenIsShown)
{
    EXPECT_TRUE(scene.pets.ticker.isRunning());
    auto* puppet = view.findChild<PuppetPetView*>(QStringLiteral("previewPuppet"));
    ASSERT_NE(puppet, nullptr);
    // The preview puppet widget stays hidden, and the stage paints it.
    EXPECT_FALSE(puppet->isVisible()) << "drawn by the stage, never shown itself";
    view.hide();
    EXPECT_FALSE(scene.pets.ticker.isRunning());
    view.show();
    EXPECT_TRUE(scene.pets.ticker.isRunning());
}

TEST_F(OnboardingViewTest, APastedNameIsBounded)
{
    field()->selectAll();
    // The insert holds 1<<20, that is 1,048,576, characters, and both the field and the model keep
    // only the first 64.
    field()->insert(QString(1 << 20, u'x'));
    EXPECT_EQ(field()->text(), QString(64, u'x'));
    EXPECT_EQ(model.petName(), QString(64, u'x'));
}

// The adoption screen's field keeps the same bound as the HUD's: a key typed into a full name changes nothing.
TEST_F(OnboardingViewTest, AKeyTypedIntoAFullNameChangesNothing)
{
    // This name is exactly 64 characters long, the bound, so any further key is refused.
    const QString full = QStringLiteral("Sir Reginald Whiskerton the Third of Lower Puddleby on the Marsh");
    // The keys are tried at the start and at position 21, inside Whiskerton. At neither position
    // does the text or the cursor move.
    for (const int cursor : {0, 21}) {
        model.setPetName(full);
        field()->setCursorPosition(cursor);
        QTest::keyClicks(field(), QStringLiteral("Q9"));
        EXPECT_EQ(field()->text(), full) << cursor;
        EXPECT_EQ(model.petName(), full) << cursor;
        EXPECT_EQ(field()->cursorPosition(), cursor) << cursor;
    }
}

// The adoption screen's field pastes as the HUD's: its menu's Paste, while the field is not being typed in, adds
// at the end of the name, on one line and cut to the bound, and Ctrl+Z takes it back whole.
TEST_F(OnboardingViewTest, APasteFromTheMenuAddsAtTheEndOnOneLineAndCtrlZTakesItBack)
{
    model.setPetName(QStringLiteral("Mo"));
    field()->setCursorPosition(0);
    // Clearing focus puts the field in the not-typed-in state, so the paste goes to the end even
    // though the cursor sits at 0.
    field()->clearFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("chi\r\n") + QString(100, u'U'));
    ASSERT_TRUE(pasteFromMenu(*field())) << "no menu";
    // The kept text is "Mo" plus "chi" (5 characters), then the line break as one space (6), then
    // 58 of the 100 U's, which fills the 64-character bound.
    const QString kept = QStringLiteral("Mochi ") + QString(58, u'U');
    EXPECT_EQ(field()->text(), kept);
    EXPECT_EQ(model.petName(), kept);
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field()->text(), QStringLiteral("Mo"));
    EXPECT_EQ(model.petName(), QStringLiteral("Mo"));
}

// Every text of the bubble, the HUD and the adoption screen, laid out with the application's fonts in both
// languages, shows whole: nothing is cut with "…", and no label is wider than its box. Only outside texts
// (the pet's own name) may be shortened, and then inside their box.
#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "core/models/PetSpecies.h"
#include "support/OnboardingScene.h"
#include "support/PetScene.h"
#include "support/RigFolders.h"
#include "ui/bubble/BubbleText.h"
#include "ui/bubble/SpeechBubbleView.h"
#include "ui/hud/CareTabView.h"
#include "ui/hud/HUDHeaderView.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/hud/PetHUDView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/OnboardingViewModel.h"
#include "ui/theme/TextFit.h"
#include "ui/widgets/PaintedButton.h"
#include "window/BubbleLayout.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QTextDocument>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Collects every text a view shortens while it lives.
class CutTexts
{
public:
    CutTexts()
    {
        // Each original text arrives with what was shown; the pair is joined with "  →  " and kept
        // once, so a text cut on every repaint is reported a single time.
        TextFit::setListener([this](const QString& text, const QString& shown) {
            const QString entry = text + QStringLiteral("  →  ") + shown;
            if (!m_cuts.contains(entry))
                m_cuts << entry;
        });
    }
    // Clears the listener, so TextFit never calls back into a destroyed CutTexts.
    ~CutTexts() { TextFit::setListener({}); }
    // What was cut since the last call, one line each (empty when nothing was).
    std::string take()
    {
        // Swapping in an empty list means each call reports only cuts made since the previous take
        // or drop.
        QStringList cuts = std::exchange(m_cuts, {});
        // The collection keeps a species' description to one line.
        cuts.removeIf([](const QString& entry) {
            // The "  →" suffix matches only entries whose whole original text is the description,
            // not longer texts that merely begin with it.
            for (AppLanguage language : {AppLanguage::en, AppLanguage::id})
                for (PetSpecies species : kAllPetSpecies)
                    if (entry.startsWith(L10n::description(species, language) + QStringLiteral("  →")))
                        return true;
            return false;
        });
        // Empty string when nothing is left, which is what the tests compare against.
        return cuts.join(u'\n').toStdString();
    }
    // Discards pending cuts without reporting them.
    void drop() { m_cuts.clear(); }

private:
    QStringList m_cuts;
};

// Visible one-line labels whose text is wider than their box (Qt clips those without a mark), and labels
// that show less than their whole text.
std::string overflowingLabels(const QWidget& root)
{
    // Two passes: ElidedLabels that currently show less than their full text, then every one-line
    // label measured against its box.
    QStringList out;
    // (ElidedLabel has no meta-object of its own: found among the labels.)
    for (const QLabel* found : root.findChildren<QLabel*>())
        if (const auto* label = dynamic_cast<const ElidedLabel*>(found);
            label && label->isVisibleTo(&root) && label->text() != label->fullText())
            out << label->objectName() + QStringLiteral(": ") + label->text();
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        // Word-wrapped labels break lines instead of overflowing, empty ones need no room and
        // pixmap labels show an image, so all three are skipped.
        if (!label->isVisibleTo(&root) || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        const double needed = QFontMetricsF(label->font()).horizontalAdvance(label->text());
        // Half a point of slack absorbs fractional font metrics: a text needing 100.4 in a
        // 100-wide box passes, while 100.6 is reported.
        if (needed > label->contentsRect().width() + 0.5)
            out << label->objectName() + QStringLiteral(": ") + label->text();
    }
    return out.join(u'\n').toStdString();
}

// Lets the layout settle, then paints `widget` and all it holds as the screen would; only what that
// painting cuts is reported.
void paintAll(QWidget& widget, CutTexts& cuts)
{
    // Two rounds, so events posted while the first round runs are also handled before painting.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Cuts made while laying out are dropped; grab then paints the whole widget off screen, and
    // only what that paint cuts remains.
    cuts.drop();
    (void)widget.grab();
}

std::string where(AppLanguage language, PetSpecies species, const char* what)
{
    // Failure label: the language, the species and the situation, separated by spaces.
    return rawValue(language).toStdString() + " " + rawValue(species).toStdString() + " " + what;
}

const AppLanguage kLanguages[] = {AppLanguage::en, AppLanguage::id};

// Names of 1, 6, 20 and 64 characters (the longest a name may be).
const QString kNames[] = {QStringLiteral("Q"), QStringLiteral("Mochi2"), QStringLiteral("Professor Whiskers 3"),
                          QStringLiteral("Lady Marmalade Butterscotch Fluffington-Whiskerton of Purrington")};

// Sizes the interactive bubble as the window controller sizes its panel.
void sizeAsThePanel(SpeechBubbleView& bubble)
{
    // Width from the bubble's size hint and height from heightForWidth at the width chosen, both
    // handed to BubbleLayout for the interactive panel's size.
    bubble.resize(BubbleLayout::panelSize(BubbleLayout::Form::interactive, bubble.sizeHint().width(),
                                          [&bubble](int width) { return bubble.heightForWidth(width); }));
}

// Visible widgets that lie over a visible sibling, each pair once.
std::string overlappingSiblings(const QWidget& root)
{
    QStringList out;
    const QList<QWidget*> all = root.findChildren<QWidget*>();
    // Pointer order a < b visits each unordered pair once, and only children of one parent are
    // compared, since geometry is in parent coordinates; siblings at (0, 0, 10, 10) and (5, 0, 10,
    // 10) intersect and are reported.
    for (const QWidget* a : all) {
        if (!a->isVisibleTo(&root))
            continue;
        for (const QWidget* b : all)
            if (a < b && b->parentWidget() == a->parentWidget() && b->isVisibleTo(&root) &&
                a->geometry().intersects(b->geometry()))
                out << a->objectName() + QStringLiteral(" / ") + b->objectName();
    }
    return out.join(u'\n').toStdString();
}

class TextFitTest : public ::testing::Test
{
protected:
    // The localization manager is shared across the process, so each test puts it back to English
    // for the next one.
    ~TextFitTest() override { LocalizationManager::shared().setCurrentLanguage(AppLanguage::en); }

    // Sets the language on both the pet and the shared manager, then the species, then that
    // species' default name.
    void speak(AppLanguage language, PetSpecies species)
    {
        scene.pet.setLanguage(language);
        LocalizationManager::shared().setCurrentLanguage(language);
        scene.pet.setSpecies(species);
        scene.pet.setName(defaultName(species));
    }

    PetScene scene;
    CutTexts cuts;
};

// The longest checks run once a language, so that the two run side by side.
class TextFitInEachLanguage : public TextFitTest, public ::testing::WithParamInterface<AppLanguage>
{
};

} // namespace

TEST_P(TextFitInEachLanguage, EveryPromptStripAndCardOfTheBubbleShowsWholeInBothLanguages)
{
    SpeechBubbleView bubble{scene.bubbleSources(), &scene.pet};
    CalendarEventItem meeting;
    meeting.id = QStringLiteral("m");
    meeting.title = QStringLiteral("Weekly planning");
    meeting.startDate = scene.clock.now().addSecs(300);
    meeting.endDate = meeting.startDate.addSecs(1800);
    meeting.meetingURL = QUrl(QStringLiteral("https://meet.example.com/abc"));
    ReminderTaskItem task{QStringLiteral("r"), QStringLiteral("Send the report"), scene.clock.now(), 1, false,
                          QStringLiteral("Work")};
    // Each mode pairs a name with an action that brings up one prompt, strip or card; every mode
    // is checked for every species in the test's language.
    const std::vector<std::pair<const char*, std::function<void()>>> modes{
        {"stand", [&] { scene.wellnessPrompts.triggerStandUpReminder(true); }},
        {"eyes", [&] { scene.wellnessPrompts.triggerEyeRestReminder(true); }},
        {"posture", [&] { scene.wellnessPrompts.triggerPostureReminder(true); }},
        {"wrists", [&] { scene.wellnessPrompts.triggerWristReliefReminder(true); }},
        {"water", [&] { scene.wellnessPrompts.triggerHydrationReminder(true); }},
        {"hungry", [&] { scene.wellnessPrompts.triggerPetHungry(true); }},
        {"focusDone", [&] { scene.prompts.triggerPomodoroCompleted(25); }},
        {"meetingSoon", [&] { scene.prompts.triggerCalendarEventReminder(meeting, CalendarAlertPhase::advance, 5); }},
        {"meetingNow", [&] { scene.prompts.triggerCalendarEventReminder(meeting, CalendarAlertPhase::immediate, 0); }},
        {"reminder", [&] { scene.prompts.triggerReminderAlert(task); }},
        {"wrapUp", [&] { scene.summary.triggerWrapUpDialogue(); }},
        {"timer", [&] { scene.dialogue.startInlineTimer(20, QStringLiteral("EYE REST"), QStringLiteral("Done")); }},
        {"praise", [&] { scene.dialogue.showPraise(QStringLiteral("Great job!")); }},
        {"focusStrip", [&] { scene.pomodoro.startFocus(25); }},
    };
    const AppLanguage language = GetParam();
    for (PetSpecies species : kAllPetSpecies) {
        speak(language, species);
        // One check: refresh the bubble, size it as the panel would be, show and paint it, then
        // require no cuts, no overflowing label, every visible BubbleText complete and every
        // visible button at least as wide as its size hint.
        const auto check = [&](const char* what) {
            bubble.refresh();
            sizeAsThePanel(bubble);
            bubble.show();
            paintAll(bubble, cuts);
            EXPECT_EQ(cuts.take(), "") << where(language, species, what);
            EXPECT_EQ(overflowingLabels(bubble), "") << where(language, species, what);
            for (const BubbleText* text : bubble.findChildren<BubbleText*>())
                if (text->isVisibleTo(&bubble)) {
                    EXPECT_TRUE(text->isComplete())
                        << where(language, species, what) << ": " << text->text().toStdString();
                }
            for (const PaintedButton* button : bubble.findChildren<PaintedButton*>())
                if (button->isVisibleTo(&bubble)) {
                    EXPECT_GE(button->width(), button->sizeHint().width())
                        << where(language, species, what) << ": " << button->labelText().toStdString();
                }
        };
        for (const auto& [what, show] : modes) {
            // The previous mode's dialogue and any running focus timer are cleared first, so each
            // mode is checked on its own.
            scene.dialogue.dismiss();
            scene.pomodoro.pauseOrStop();
            show();
            check(what);
        }
        scene.dialogue.dismiss();
        scene.pomodoro.pauseOrStop();
        // The stretch routine is walked phase by phase, up to four, stopping early once the
        // session ends, then cancelled so the next species starts without it.
        scene.stretch.startSession();
        for (int step = 0; step < 4 && scene.stretch.isActive(); ++step) {
            check("stretch");
            scene.stretch.advanceNextPhase();
        }
        scene.stretch.cancelSession();
    }
}

TEST_F(TextFitTest, TheStretchStripHoldsEveryStepWholeForNamesOfAnyLength)
{
    SpeechBubbleView bubble{scene.bubbleSources(), &scene.pet};
    for (AppLanguage language : kLanguages)
        for (const QString& name : kNames) {
            // Only the puppet cat is used; what varies is the pet's name, from 1 to 64 characters,
            // in each language.
            speak(language, PetSpecies::puppetCat);
            scene.pet.setName(name);
            scene.stretch.startSession();
            for (int step = 1; step <= 4 && scene.stretch.isActive(); ++step) {
                bubble.refresh();
                sizeAsThePanel(bubble);
                bubble.show();
                paintAll(bubble, cuts);
                // Failure label with the language, the quoted name and the step number.
                const std::string at =
                    rawValue(language).toStdString() + " \"" + name.toStdString() + "\" step " + std::to_string(step);
                EXPECT_EQ(cuts.take(), "") << at;
                const auto* instruction = bubble.findChild<BubbleText*>(QStringLiteral("stretchInstruction"));
                ASSERT_NE(instruction, nullptr);
                // The visible lines joined by | show where the instruction broke when it is
                // incomplete.
                EXPECT_TRUE(instruction->isComplete())
                    << at << ": " << instruction->visibleLines().join(u'|').toStdString();
                // Not past the last step: the routine's praise would take the bubble from the next name's.
                if (step < 4)
                    scene.stretch.advanceNextPhase();
            }
            scene.stretch.cancelSession();
        }
}

TEST_P(TextFitInEachLanguage, EveryTabOfTheHudShowsWholeInBothLanguagesWithNamesOfAnyLength)
{
    PetHUDView hud(scene.pet, scene.hudSources(), [] {});
    hud.show();
    // Each species with its own name, then each length of name.
    std::vector<std::pair<PetSpecies, QString>> pets;
    for (PetSpecies species : kAllPetSpecies)
        pets.emplace_back(species, defaultName(species));
    // Then each of the four kNames, with the species cycling through kAllPetSpecies by index
    // modulo its size.
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        pets.emplace_back(kAllPetSpecies[i % kAllPetSpecies.size()], kNames[i]);
    const AppLanguage language = GetParam();
    for (const auto& [species, name] : pets) {
        speak(language, species);
        scene.pet.setName(name);
        scene.hudModel.setPetNameInput(name);
        // Fixed coin and experience counts give every pet the same four- and three-digit numbers
        // in the header.
        scene.pet.setCoins(3040);
        scene.pet.setExperience(130);
        const std::string at = where(language, species, "hud") + " \"" + name.toStdString() + "\"";
        // Sub-tabs are only walked on the custom tab: on any other tab the inner loop breaks after
        // the first sub-tab, so that tab is checked once.
        for (HUDTab tab : {HUDTab::care, HUDTab::focus, HUDTab::custom, HUDTab::settings}) {
            scene.hudModel.setSelectedTab(tab);
            for (CollectionSubTab sub :
                 {CollectionSubTab::species, CollectionSubTab::wardrobe, CollectionSubTab::game}) {
                scene.hudModel.setCollectionSubTab(sub);
                paintAll(hud, cuts);
                // Titles are taken in English whatever the language under test, so failure labels
                // read alike in both runs.
                const std::string what = at + " " + hudTabTitle(tab, AppLanguage::en).toStdString() + " " +
                                         collectionSubTabTitle(sub, AppLanguage::en).toStdString();
                // The pet's name alone may be shortened, inside its box in the header.
                QStringList cut = QString::fromStdString(cuts.take()).split(u'\n', Qt::SkipEmptyParts);
                // Cuts of the name are allowed, and the "  →" suffix matches only entries whose
                // whole original text is the name.
                cut.removeIf([&](const QString& entry) { return entry.startsWith(name + QStringLiteral("  →")); });
                EXPECT_EQ(cut.join(u'\n').toStdString(), "") << what;
                QStringList over = QString::fromStdString(overflowingLabels(hud)).split(u'\n', Qt::SkipEmptyParts);
                // hudName is the one label let past the overflow check, as its cut stays inside
                // its box.
                over.removeIf([](const QString& entry) { return entry.startsWith(QStringLiteral("hudName: ")); });
                EXPECT_EQ(over.join(u'\n').toStdString(), "") << what;
                // Nothing in the header may overlap a sibling, even with a 64-character name.
                EXPECT_EQ(overlappingSiblings(*hud.findChild<QWidget*>(QStringLiteral("hudHeader"))), "") << what;
                if (tab != HUDTab::custom)
                    break;
            }
        }
    }
}

// Each instance is named after the language's raw value, so the two runs are told apart in the
// test output.
INSTANTIATE_TEST_SUITE_P(Languages, TextFitInEachLanguage, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return rawValue(info.param).toStdString();
                         });

TEST_F(TextFitTest, ALongNameEndsInAnEllipsisInsideTheHeader)
{
    PetHUDView hud(scene.pet, scene.hudSources(), [] {});
    hud.show();
    scene.pet.setName(QStringLiteral("Sir Reginald Fluffington III"));
    paintAll(hud, cuts);
    const auto* name = hud.findChild<QLabel*>(QStringLiteral("hudName"));
    ASSERT_NE(name, nullptr);
    // U+2026 is the ellipsis: the name is cut, and the cut text still fits the label's box within
    // half a point.
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    EXPECT_LE(QFontMetricsF(name->font()).horizontalAdvance(name->text()), name->contentsRect().width() + 0.5);
    // A short one shows whole.
    scene.pet.setName(QStringLiteral("Mochi"));
    paintAll(hud, cuts);
    // Renaming to a short name brings back the whole text rather than keeping the earlier cut.
    EXPECT_EQ(name->text(), QStringLiteral("Mochi"));
}

TEST_F(TextFitTest, TheAdoptionScreenShowsWholeInBothLanguages)
{
    RigFolders rigs;
    OnboardingScene onboarding{QStringList{rigs.root("assets")}};
    OnboardingView view{onboarding.sources()};
    view.show();
    for (AppLanguage language : kLanguages) {
        // The language is set on the onboarding scene's own localization, not on the shared
        // manager.
        onboarding.localization.setCurrentLanguage(language);
        for (int i = 0; i < int(kAllPetSpecies.size()); ++i) {
            // Each species is selected in turn, then the screen is painted and checked, in both
            // languages.
            view.viewModel().selectSpecies(kAllPetSpecies[i]);
            paintAll(view, cuts);
            EXPECT_EQ(cuts.take(), "") << where(language, kAllPetSpecies[i], "adoption");
            EXPECT_EQ(overflowingLabels(view), "") << where(language, kAllPetSpecies[i], "adoption");
        }
    }
}

// The tooltip of cut texts, read as plain text: each text from a line of its own, its line breaks shown as spaces
// and its markup as text, at most five lines, the last ending in "…" where more follows; no texts, no tooltip.
TEST(WholeTextTip, HoldsEachTextFromALineOfItsOwnInAtMostFiveLines)
{
    // 400 repetitions of a 12-character phrase, 4800 characters, far more than five tip lines
    // hold.
    const QString longText = QStringLiteral("Lorem ipsum ").repeated(400);
    struct Case
    {
        const char* what;
        QStringList texts;
        QString plain;
    };
    // Each case: a label, the texts given to wholeTextTip and the plain text its HTML must read
    // as.
    const std::vector<Case> cases{
        {"no texts", {}, QString()},
        {"markup", {QStringLiteral("<b>Bo</b> & co")}, QStringLiteral("<b>Bo</b> & co")},
        {"breaks", {QStringLiteral("Stand\nup\r\nnow\u2028please")}, QStringLiteral("Stand up  now please")},
        {"two texts",
         {QStringLiteral("Pip (Forest Dragon)"), QStringLiteral("Sprightly woodland dragon.")},
         QStringLiteral("Pip (Forest Dragon)\nSprightly woodland dragon.")},
        {"six short texts",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
          QStringLiteral("f")},
         QStringLiteral("a\nb\nc\nd\ne\u2026")},
    };
    for (const Case& c : cases) {
        QTextDocument document;
        document.setHtml(TextFit::wholeTextTip(c.texts));
        // In the breaks case each of \n, \r, \n and U+2028 becomes a space, so \r\n gives the two
        // spaces in "up  now"; the six-text case keeps a to e, the fifth ending in the ellipsis
        // since f follows.
        EXPECT_EQ(document.toPlainText(), c.plain) << c.what;
    }
    // A long text and one after it: five lines of the first, the last cut.
    QTextDocument document;
    document.setHtml(TextFit::wholeTextTip({longText, QStringLiteral("After")}));
    const QStringList lines = document.toPlainText().split(u'\n');
    // The long text fills all kTipLines lines, so "After" never appears.
    EXPECT_EQ(lines.size(), TextFit::kTipLines);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    // Joined with no separator and stripped of the final ellipsis and outer spaces, the lines must
    // be a prefix of longText: its start, in order, with nothing skipped.
    EXPECT_TRUE(longText.startsWith(lines.join(QString()).chopped(1).trimmed()));
}

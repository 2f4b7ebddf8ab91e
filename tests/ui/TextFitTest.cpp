// Every text of the bubble, the HUD and the adoption screen, laid out with the application's fonts in both
// languages, shows whole: nothing is cut with "…", and no label is wider than its box. Only outside texts
// (the pet's own name) may be shortened, and then inside their box.
#include "core/localization/LocalizationManager.h"
#include "core/models/PetSpecies.h"
#include "support/OnboardingScene.h"
#include "support/PetScene.h"
#include "support/RigFolders.h"
#include "ui/bubble/BubbleText.h"
#include "ui/bubble/SpeechBubbleView.h"
#include "ui/hud/CareTabView.h"
#include "ui/widgets/WidgetKit.h"
#include "ui/hud/HUDViewModel.h"
#include "ui/hud/PetHUDView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/OnboardingViewModel.h"
#include "ui/theme/TextFit.h"
#include "ui/widgets/PaintedButton.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>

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
        TextFit::setListener([this](const QString& text, const QString& shown) {
            const QString entry = text + QStringLiteral("  →  ") + shown;
            if (!m_cuts.contains(entry))
                m_cuts << entry;
        });
    }
    ~CutTexts() { TextFit::setListener({}); }
    // What was cut since the last call, one line each (empty when nothing was).
    std::string take()
    {
        QStringList cuts = std::exchange(m_cuts, {});
        // The Part keeps a species' description in the collection to one line.
        cuts.removeIf([](const QString& entry) {
            for (AppLanguage language : {AppLanguage::en, AppLanguage::id})
                for (PetSpecies species : kAllPetSpecies)
                    if (entry.startsWith(description(species, language) + QStringLiteral("  →")))
                        return true;
            return false;
        });
        return cuts.join(u'\n').toStdString();
    }
    void drop() { m_cuts.clear(); }

private:
    QStringList m_cuts;
};

// Visible one-line labels whose text is wider than their box (Qt clips those without a mark), and labels
// that show less than their whole text.
std::string overflowingLabels(const QWidget& root)
{
    QStringList out;
    // (ElidedLabel has no meta-object of its own: found among the labels.)
    for (const QLabel* found : root.findChildren<QLabel*>())
        if (const auto* label = dynamic_cast<const ElidedLabel*>(found);
            label && label->isVisibleTo(&root) && label->text() != label->fullText())
            out << label->objectName() + QStringLiteral(": ") + label->text();
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        const double needed = QFontMetricsF(label->font()).horizontalAdvance(label->text());
        if (needed > label->contentsRect().width() + 0.5)
            out << label->objectName() + QStringLiteral(": ") + label->text();
    }
    return out.join(u'\n').toStdString();
}

// Lets the layout settle, then paints `widget` and all it holds as the screen would; only what that
// painting cuts is reported.
void paintAll(QWidget& widget, CutTexts& cuts)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    cuts.drop();
    (void)widget.grab();
}

std::string where(AppLanguage language, PetSpecies species, const char* what)
{
    return rawValue(language).toStdString() + " " + rawValue(species).toStdString() + " " + what;
}

const AppLanguage kLanguages[] = {AppLanguage::en, AppLanguage::id};

class TextFitTest : public ::testing::Test
{
protected:
    ~TextFitTest() override { LocalizationManager::shared().setCurrentLanguage(AppLanguage::en); }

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

} // namespace

TEST_F(TextFitTest, EveryPromptStripAndCardOfTheBubbleShowsWholeInBothLanguages)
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
    for (AppLanguage language : kLanguages)
        for (PetSpecies species : kAllPetSpecies) {
            speak(language, species);
            const auto check = [&](const char* what) {
                bubble.refresh();
                // Sized as the window controller sizes the interactive bubble.
                bubble.resize(bubble.sizeHint().boundedTo(QSize(320, 400)).expandedTo(QSize(200, 50)));
                bubble.show();
                paintAll(bubble, cuts);
                EXPECT_EQ(cuts.take(), "") << where(language, species, what);
                EXPECT_EQ(overflowingLabels(bubble), "") << where(language, species, what);
                for (const BubbleText* text : bubble.findChildren<BubbleText*>())
                    if (text->isVisibleTo(&bubble))
                        EXPECT_TRUE(text->isComplete()) << where(language, species, what) << ": "
                                                        << text->text().toStdString();
                for (const PaintedButton* button : bubble.findChildren<PaintedButton*>())
                    if (button->isVisibleTo(&bubble))
                        EXPECT_GE(button->width(), button->sizeHint().width())
                            << where(language, species, what) << ": " << button->labelText().toStdString();
            };
            for (const auto& [what, show] : modes) {
                scene.dialogue.dismiss();
                scene.pomodoro.pauseOrStop();
                show();
                check(what);
            }
            scene.dialogue.dismiss();
            scene.pomodoro.pauseOrStop();
            scene.stretch.startSession();
            for (int step = 0; step < 4 && scene.stretch.isActive(); ++step) {
                check("stretch");
                scene.stretch.advanceNextPhase();
            }
            scene.stretch.cancelSession();
        }
}

TEST_F(TextFitTest, TheHudsHeaderCareAndCollectionShowWholeInBothLanguages)
{
    PetHUDView hud(scene.pet, scene.hudSources(), [] {});
    hud.show();
    for (AppLanguage language : kLanguages)
        for (PetSpecies species : kAllPetSpecies) {
            speak(language, species);
            scene.pet.setCoins(999);
            for (HUDTab tab : {HUDTab::care, HUDTab::custom}) {
                scene.hudModel.setSelectedTab(tab);
                for (CollectionSubTab sub : {CollectionSubTab::species, CollectionSubTab::wardrobe,
                                             CollectionSubTab::game}) {
                    scene.hudModel.setCollectionSubTab(sub);
                    paintAll(hud, cuts);
                    EXPECT_EQ(cuts.take(), "") << where(language, species, "hud");
                    EXPECT_EQ(overflowingLabels(hud), "") << where(language, species, "hud");
                    if (tab == HUDTab::care)
                        break;
                }
            }
        }
}

TEST_F(TextFitTest, ALongNameEndsInAnEllipsisInsideTheHeader)
{
    PetHUDView hud(scene.pet, scene.hudSources(), [] {});
    hud.show();
    scene.pet.setName(QStringLiteral("Sir Reginald Fluffington III"));
    paintAll(hud, cuts);
    const auto* name = hud.findChild<QLabel*>(QStringLiteral("hudName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    EXPECT_LE(QFontMetricsF(name->font()).horizontalAdvance(name->text()), name->contentsRect().width() + 0.5);
    // A short one shows whole.
    scene.pet.setName(QStringLiteral("Mochi"));
    paintAll(hud, cuts);
    EXPECT_EQ(name->text(), QStringLiteral("Mochi"));
}

TEST_F(TextFitTest, TheAdoptionScreenShowsWholeInBothLanguages)
{
    RigFolders rigs;
    OnboardingScene onboarding{QStringList{rigs.root("assets")}};
    OnboardingView view{onboarding.sources()};
    view.show();
    for (AppLanguage language : kLanguages) {
        onboarding.localization.setCurrentLanguage(language);
        for (int i = 0; i < int(kAllPetSpecies.size()); ++i) {
            view.viewModel().selectSpecies(kAllPetSpecies[i]);
            paintAll(view, cuts);
            EXPECT_EQ(cuts.take(), "") << where(language, kAllPetSpecies[i], "adoption");
            EXPECT_EQ(overflowingLabels(view), "") << where(language, kAllPetSpecies[i], "adoption");
        }
    }
}

/*
 * Tests the dialogue model types. Category raw values and default icons must keep a fixed order,
 * parse back from exact text and from JSON, and hash like their raw strings. Resolutions compare
 * equal only when both the case and every value match. Actions and messages generate a fresh
 * uppercase version-4 UUID unless given an id, and a message falls back to its category's icon
 * only when no badge icon is given.
 */
#include <gtest/gtest.h>

#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include "core/models/DialogueMessage.h"
#include "core/models/JsonCoding.h"

namespace {

// Builds a secondary action that resolves to dismiss and leaves id, icon and rewards at their
// defaults.
DialogueAction action(const QString& title)
{
    return DialogueAction{.title = title, .style = DialogueActionStyle::secondary, .onExecute = [] {
                              return DialogueResolution::dismiss();
                          }};
}

// Matches an uppercase UUID: version digit 4, and a variant digit of 8, 9, A or B.
bool isUpperCaseUuidV4(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

TEST(DialogueCategoryTest, RawValuesAndIconsInOrder)
{
    // The order must match kAllDialogueCategories index for index.
    const std::pair<const char*, const char*> expected[] = {
        {"standUp", "figure.stand"},         {"eyeRest", "eye.fill"},         {"posture", "figure.walk"},
        {"wristRelief", "hand.raised.fill"}, {"hydration", "drop.fill"},      {"pomodoroFocus", "timer"},
        {"petNeed", "heart.fill"},           {"dailyRitual", "sun.max.fill"}, {"calendarEvent", "calendar.badge.clock"},
        {"reminderTask", "checklist"}};
    // ASSERT before the loop, so a size mismatch cannot index past the expected array.
    ASSERT_EQ(std::size(expected), kAllDialogueCategories.size());
    for (size_t i = 0; i < kAllDialogueCategories.size(); ++i) {
        const DialogueCategory category = kAllDialogueCategories[i];
        EXPECT_EQ(rawValue(category), QLatin1String(expected[i].first));
        EXPECT_EQ(defaultIcon(category), QLatin1String(expected[i].second));
        // Each category must round-trip through its raw value and through its JSON form.
        EXPECT_EQ(dialogueCategoryFromRawValue(rawValue(category)), category);
        EXPECT_EQ(dialogueCategoryFromJson(toJson(category)), category);
    }
}

TEST(DialogueCategoryTest, RejectsAnyOtherText)
{
    // Parsing is exact: any other case, separator, leading space or empty text gives nullopt.
    for (const char* text : {"StandUp", "stand_up", "standup", " standUp", ""})
        EXPECT_FALSE(dialogueCategoryFromRawValue(QString::fromLatin1(text)).has_value()) << text;
    // JSON decoding throws JsonDecodeError for wrong-case text, for a number and for a null value.
    EXPECT_THROW(dialogueCategoryFromJson(QJsonValue(QStringLiteral("Hydration"))), JsonDecodeError);
    EXPECT_THROW(dialogueCategoryFromJson(QJsonValue(3)), JsonDecodeError);
    EXPECT_THROW(dialogueCategoryFromJson(QJsonValue()), JsonDecodeError);
}

TEST(DialogueCategoryTest, UsableAsHashKey)
{
    QSet<DialogueCategory> keys;
    for (DialogueCategory category : kAllDialogueCategories)
        keys.insert(category);
    // Inserting a duplicate leaves ten distinct keys.
    keys.insert(DialogueCategory::hydration);
    EXPECT_EQ(keys.size(), 10);
    // A category hashes like its raw value string with the same seed.
    EXPECT_EQ(qHash(DialogueCategory::posture, 7), qHash(QStringLiteral("posture"), 7));
    EXPECT_NE(qHash(DialogueActionStyle::primary, 0), qHash(DialogueActionStyle::timer, 0));
}

TEST(DialogueResolutionTest, EqualWhenSameCaseAndValues)
{
    const QString praise = QStringLiteral("Awesome!");
    const auto timer = DialogueResolution::startTimer(60, QStringLiteral("1m Stand Timer"), praise);
    EXPECT_EQ(timer, DialogueResolution::startTimer(60, QStringLiteral("1m Stand Timer"), praise));
    // Every value of the resolution takes part in equality, including letter case and a trailing
    // space in the praise.
    EXPECT_NE(timer, DialogueResolution::startTimer(61, QStringLiteral("1m Stand Timer"), praise));
    EXPECT_NE(timer, DialogueResolution::startTimer(60, QStringLiteral("1m stand timer"), praise));
    EXPECT_NE(timer, DialogueResolution::startTimer(60, QStringLiteral("1m Stand Timer"), praise + u' '));
    EXPECT_NE(DialogueResolution::snooze(5), DialogueResolution::snooze(15));
    EXPECT_EQ(DialogueResolution::snooze(15), DialogueResolution::snooze(15));
    EXPECT_EQ(DialogueResolution::dismiss(), DialogueResolution::dismiss());
    // Dismissing with empty praise is a different case from a plain dismiss.
    EXPECT_NE(DialogueResolution::dismissWithPraise(QString()), DialogueResolution::dismiss());
    EXPECT_NE(DialogueResolution::dismissWithPraise(praise), DialogueResolution::dismissWithPraise(QString()));
    // value() exposes the underlying variant, so the case can be tested with holds_alternative.
    EXPECT_TRUE(std::holds_alternative<DialogueResolution::Snooze>(DialogueResolution::snooze(5).value()));
}

TEST(DialogueActionTest, DefaultsAndFreshIdentifiers)
{
    // Two actions built with the same values still get different generated ids.
    const DialogueAction first = action(QStringLiteral("Later"));
    const DialogueAction second = action(QStringLiteral("Later"));
    EXPECT_TRUE(isUpperCaseUuidV4(first.id)) << first.id.toStdString();
    EXPECT_NE(first.id, second.id);
    EXPECT_TRUE(first.icon.isEmpty());
    EXPECT_EQ(first.rewardXP, 0);
    EXPECT_EQ(first.rewardCoins, 0);
    // With no rewards given, both default to 0, and invoking onExecute runs the stored lambda.
    EXPECT_EQ(first.onExecute(), DialogueResolution::dismiss());

    // A given id replaces the generated one, and a negative coin reward is stored as given.
    const DialogueAction given{.id = QStringLiteral("join"),
                               .title = QStringLiteral("Join"),
                               .icon = QStringLiteral("video.fill"),
                               .style = DialogueActionStyle::primary,
                               .rewardXP = 10,
                               .rewardCoins = -2,
                               .onExecute = [] { return DialogueResolution::snooze(5); }};
    EXPECT_EQ(given.id, QStringLiteral("join"));
    EXPECT_EQ(given.icon, QStringLiteral("video.fill"));
    EXPECT_EQ(given.rewardXP, 10);
    EXPECT_EQ(given.rewardCoins, -2);
    EXPECT_EQ(given.onExecute(), DialogueResolution::snooze(5));
}

TEST(DialogueMessageTest, BadgeIconFallsBackOnlyWhenAbsent)
{
    // With no badge icon given, badgeIcon falls back to the category default.
    const DialogueMessage absent(DialogueCategory::hydration, QStringLiteral("B"), std::nullopt, QStringLiteral("T"),
                                 {}, std::nullopt);
    EXPECT_EQ(absent.badgeIcon(), QStringLiteral("drop.fill"));
    const DialogueMessage given(DialogueCategory::reminderTask, QStringLiteral("B"), QStringLiteral("checklist"),
                                QStringLiteral("T"), {}, 30.0);
    EXPECT_EQ(given.badgeIcon(), QStringLiteral("checklist"));
    // An empty string counts as a given icon and is kept, so no fallback happens.
    const DialogueMessage empty(DialogueCategory::standUp, QStringLiteral("B"), QString(), QStringLiteral("T"), {},
                                std::nullopt);
    EXPECT_TRUE(empty.badgeIcon().isEmpty());
}

TEST(DialogueMessageTest, StoresItsValues)
{
    // Each message gets its own generated id, and the actions keep their order.
    const DialogueMessage fresh(DialogueCategory::petNeed, QStringLiteral("PET IS HUNGRY"), std::nullopt,
                                QStringLiteral("Feed me"), {action(QStringLiteral("A")), action(QStringLiteral("B"))},
                                std::nullopt);
    const DialogueMessage other(DialogueCategory::petNeed, QStringLiteral("PET IS HUNGRY"), std::nullopt,
                                QStringLiteral("Feed me"), {}, std::nullopt);
    EXPECT_TRUE(isUpperCaseUuidV4(fresh.id()));
    EXPECT_NE(fresh.id(), other.id());
    EXPECT_EQ(fresh.category(), DialogueCategory::petNeed);
    EXPECT_EQ(fresh.badgeText(), QStringLiteral("PET IS HUNGRY"));
    EXPECT_EQ(fresh.text(), QStringLiteral("Feed me"));
    ASSERT_EQ(fresh.actions().size(), 2);
    EXPECT_EQ(fresh.actions().at(1).title, QStringLiteral("B"));
    EXPECT_FALSE(fresh.timeoutSeconds().has_value());
    EXPECT_TRUE(other.actions().isEmpty());

    // This overload takes the id as its first argument instead of generating one; the badge icon
    // still falls back and the timeout is stored as given.
    const DialogueMessage named(QStringLiteral("daily-ritual"), DialogueCategory::dailyRitual, QString(), std::nullopt,
                                QString(), {}, 12.5);
    EXPECT_EQ(named.id(), QStringLiteral("daily-ritual"));
    EXPECT_EQ(named.badgeIcon(), QStringLiteral("sun.max.fill"));
    EXPECT_EQ(named.timeoutSeconds(), 12.5);
}

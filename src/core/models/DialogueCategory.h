#pragma once

#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

// What a speech-bubble prompt is about; its raw value is the case name.
enum class DialogueCategory
{
    standUp,
    eyeRest,
    posture,
    wristRelief,
    hydration,
    pomodoroFocus,
    petNeed,
    dailyRitual,
    calendarEvent,
    reminderTask
};

inline constexpr std::array<DialogueCategory, 10> kAllDialogueCategories{
    DialogueCategory::standUp,     DialogueCategory::eyeRest,     DialogueCategory::posture,
    DialogueCategory::wristRelief, DialogueCategory::hydration,   DialogueCategory::pomodoroFocus,
    DialogueCategory::petNeed,     DialogueCategory::dailyRitual, DialogueCategory::calendarEvent,
    DialogueCategory::reminderTask};

QString rawValue(DialogueCategory category);
// Exact, case-sensitive match of the ten raw values.
std::optional<DialogueCategory> dialogueCategoryFromRawValue(const QString& raw);
// Symbol name of the badge a prompt of this category shows when it names none.
QString defaultIcon(DialogueCategory category);

// Hashes the raw value.
size_t qHash(DialogueCategory category, size_t seed = 0) noexcept;

QJsonValue toJson(DialogueCategory category);
// Accepts the ten raw values only; throws JsonDecodeError otherwise.
DialogueCategory dialogueCategoryFromJson(const QJsonValue& value);

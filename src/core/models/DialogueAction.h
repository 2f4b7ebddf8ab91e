#pragma once

#include <QString>

#include <functional>
#include <variant>

// The look of a prompt button.
enum class DialogueActionStyle
{
    primary,
    secondary,
    timer
};

// Hashes the ordinal (0, 1, 2).
size_t qHash(DialogueActionStyle style, size_t seed = 0) noexcept;

// What a button's handler returns. Handlers perform their own effects and return dismiss(); the bubble
// discards the value.
class DialogueResolution
{
public:
    struct DismissWithPraise
    {
        QString text;
        bool operator==(const DismissWithPraise&) const = default;
    };
    struct StartTimer
    {
        qint64 seconds = 0;
        QString label;
        QString onFinishedPraise;
        bool operator==(const StartTimer&) const = default;
    };
    struct Snooze
    {
        qint64 minutes = 0;
        bool operator==(const Snooze&) const = default;
    };
    struct Dismiss
    {
        bool operator==(const Dismiss&) const = default;
    };
    using Value = std::variant<DismissWithPraise, StartTimer, Snooze, Dismiss>;

    static DialogueResolution dismissWithPraise(const QString& text) { return {DismissWithPraise{text}}; }
    static DialogueResolution startTimer(qint64 seconds, const QString& label, const QString& onFinishedPraise)
    {
        return {StartTimer{seconds, label, onFinishedPraise}};
    }
    static DialogueResolution snooze(qint64 minutes) { return {Snooze{minutes}}; }
    static DialogueResolution dismiss() { return {Dismiss{}}; }

    const Value& value() const { return m_value; }

    // Same case and equal associated values.
    bool operator==(const DialogueResolution&) const = default;

private:
    DialogueResolution(Value value) : m_value(std::move(value)) {}

    Value m_value;
};

// A fresh upper-case version-4 UUID text, the identity of a prompt or button built without one.
QString newDialogueIdentifier();

// One button of a prompt, built with designated initialisers. `title`, `style` and `onExecute` have no
// default, so leaving one out draws a missing-initialiser warning. The handler runs on the main thread and
// keeps what it captured alive for as long as the action (or a copy) exists.
struct DialogueAction
{
    QString id = newDialogueIdentifier();
    QString title;
    QString icon{}; // symbol name; empty for none
    DialogueActionStyle style;
    qint64 rewardXP = 0;    // informational; the handler grants the rewards
    qint64 rewardCoins = 0; // informational
    std::function<DialogueResolution()> onExecute;
    // False for a button shown for what it did (drawn faded, takes no press).
    bool isEnabled = true;
};

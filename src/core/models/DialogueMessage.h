#pragma once

#include "core/models/DialogueAction.h"
#include "core/models/DialogueCategory.h"

#include <QList>
#include <QString>

#include <optional>

// One speech-bubble prompt. Immutable once built; its texts keep the language they were built in.
class DialogueMessage
{
public:
    // An absent `badgeIcon` becomes the category's default icon; a given one (even empty) is kept.
    // `timeoutSeconds` is applied by the dialogue engine when present and above 0.
    DialogueMessage(QString id, DialogueCategory category, QString badgeText, std::optional<QString> badgeIcon,
                    QString text, QList<DialogueAction> actions, std::optional<double> timeoutSeconds);
    // The same with a fresh identifier.
    DialogueMessage(DialogueCategory category, QString badgeText, std::optional<QString> badgeIcon, QString text,
                    QList<DialogueAction> actions, std::optional<double> timeoutSeconds);

    const QString& id() const { return m_id; }
    DialogueCategory category() const { return m_category; }
    const QString& badgeText() const { return m_badgeText; }
    const QString& badgeIcon() const { return m_badgeIcon; }
    const QString& text() const { return m_text; }
    const QList<DialogueAction>& actions() const { return m_actions; }
    std::optional<double> timeoutSeconds() const { return m_timeoutSeconds; }

private:
    QString m_id;
    DialogueCategory m_category;
    QString m_badgeText;
    QString m_badgeIcon;
    QString m_text;
    QList<DialogueAction> m_actions;
    std::optional<double> m_timeoutSeconds;
};

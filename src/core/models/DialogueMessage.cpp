/*
 * Builds immutable prompts; the shorter constructor delegates to the full one with a fresh
 * identifier.
 */
#include "DialogueMessage.h"

DialogueMessage::DialogueMessage(QString id, DialogueCategory category, QString badgeText,
                                 std::optional<QString> badgeIcon, QString text, QList<DialogueAction> actions,
                                 std::optional<double> timeoutSeconds)
    : m_id(std::move(id)), m_category(category), m_badgeText(std::move(badgeText)),
      m_badgeIcon(badgeIcon ? std::move(*badgeIcon) : defaultIcon(category)), m_text(std::move(text)),
      m_actions(std::move(actions)), m_timeoutSeconds(timeoutSeconds)
{}

DialogueMessage::DialogueMessage(DialogueCategory category, QString badgeText, std::optional<QString> badgeIcon,
                                 QString text, QList<DialogueAction> actions, std::optional<double> timeoutSeconds)
    : DialogueMessage(newDialogueIdentifier(), category, std::move(badgeText), std::move(badgeIcon), std::move(text),
                      std::move(actions), timeoutSeconds)
{}

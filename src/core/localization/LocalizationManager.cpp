/*
 * Creates the single shared manager on first use, then stores and announces each language
 * assignment.
 */
#include "LocalizationManager.h"

LocalizationManager& LocalizationManager::shared()
{
    // Never deleted, so it outlives static destructors.
    static auto* instance = new LocalizationManager;
    return *instance;
}

void LocalizationManager::setCurrentLanguage(AppLanguage language)
{
    m_currentLanguage = language;
    Q_EMIT currentLanguageChanged(m_currentLanguage);
}

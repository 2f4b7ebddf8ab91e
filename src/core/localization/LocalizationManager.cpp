#include "LocalizationManager.h"

LocalizationManager& LocalizationManager::shared()
{
    static auto* instance = new LocalizationManager;
    return *instance;
}

void LocalizationManager::setCurrentLanguage(AppLanguage language)
{
    Q_EMIT willChange();
    Q_EMIT currentLanguageChanged(language);
    m_currentLanguage = language;
}

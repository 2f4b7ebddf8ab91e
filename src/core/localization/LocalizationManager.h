#pragma once

#include "core/models/AppLanguage.h"

#include <QObject>

// Holder of the current interface language. Main thread only.
// Every assignment stores the language, then announces it (currentLanguageChanged), even an equal one:
// inside the signal, currentLanguage() already gives the new language.
class LocalizationManager : public QObject
{
    Q_OBJECT
public:
    static LocalizationManager& shared();

    AppLanguage currentLanguage() const { return m_currentLanguage; }
    void setCurrentLanguage(AppLanguage language);
    void setLanguage(AppLanguage language) { setCurrentLanguage(language); }

Q_SIGNALS:
    void currentLanguageChanged(AppLanguage language);

private:
    LocalizationManager() = default;
    AppLanguage m_currentLanguage = AppLanguage::en;
};

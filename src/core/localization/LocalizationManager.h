#pragma once

#include "core/localization/AppLanguage.h"

#include <QObject>

// Holder of the current interface language. Main thread only.
// Every assignment announces itself (willChange, then currentLanguageChanged), even of an equal value.
class LocalizationManager : public QObject
{
    Q_OBJECT
public:
    static LocalizationManager& shared();

    AppLanguage currentLanguage() const { return m_currentLanguage; }
    void setCurrentLanguage(AppLanguage language);
    void setLanguage(AppLanguage language) { setCurrentLanguage(language); }

Q_SIGNALS:
    void willChange();
    // Delivered before the value is stored, like the other observable fields.
    void currentLanguageChanged(AppLanguage language);

private:
    LocalizationManager() = default;
    AppLanguage m_currentLanguage = AppLanguage::en;
};

// The language text functions use when none is given.
inline AppLanguage currentLanguage()
{
    return LocalizationManager::shared().currentLanguage();
}

#pragma once

#include "core/localization/AppLanguage.h"

#include <QString>

namespace L10n {

// Indonesian for `id`, English for every other language.
inline QString pick(AppLanguage language, QString english, QString indonesian)
{
    return language == AppLanguage::id ? indonesian : english;
}

} // namespace L10n

/*
 * Maps each sound effect to its raw text and its named sound through two tables indexed by the
 * enum's integer value, so both tables must follow the enum's declaration order.
 */
#include "SoundEffect.h"

namespace {
const char16_t* const kRawValues[] = {u"pop",   u"dialogue",  u"pomodoroComplete", u"meetingAlert", u"coin",
                                      u"cheer", u"breatheIn", u"breatheOut",       u"purr"};
const char16_t* const kSoundNames[] = {u"Pop", u"Glass", u"Hero", u"Ping", u"Purr", u"Hero", u"Tink", u"Blow", u"Purr"};
} // namespace

QString rawValue(SoundEffect effect)
{
    return QString::fromUtf16(kRawValues[int(effect)]);
}

std::optional<SoundEffect> soundEffectFromRawValue(const QString& raw)
{
    // Linear scan over all nine effects; an unmatched string yields nullopt.
    for (SoundEffect effect : kAllSoundEffects) {
        if (raw == QStringView(kRawValues[int(effect)]))
            return effect;
    }
    return std::nullopt;
}

QString systemSoundName(SoundEffect effect)
{
    return QString::fromUtf16(kSoundNames[int(effect)]);
}

/*
 * Converts pet actions to and from stored raw strings through one table indexed by enumerator
 * position. Lookup scans all actions for an exact, case-sensitive match.
 */
#include "PetAction.h"

namespace {
const char16_t* const kRawValues[] = {u"idle", u"walk",    u"run", u"climb", u"sit",  u"sleep",
                                      u"fall", u"dragged", u"eat", u"cheer", u"work", u"pouting"};
}

QString rawValue(PetAction action)
{
    return QString::fromUtf16(kRawValues[int(action)]);
}

std::optional<PetAction> petActionFromRawValue(const QString& raw)
{
    for (PetAction action : kAllPetActions) {
        if (raw == QStringView(kRawValues[int(action)]))
            return action;
    }
    return std::nullopt;
}

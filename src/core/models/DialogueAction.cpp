/*
 * Hashes action styles by ordinal and makes fresh upper-case UUID identifiers without braces.
 */
#include "DialogueAction.h"

#include <QHashFunctions>
#include <QUuid>

size_t qHash(DialogueActionStyle style, size_t seed) noexcept
{
    return qHash(static_cast<int>(style), seed);
}

QString newDialogueIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The sound module: Qt Multimedia and its back ends, loaded by ModuleSoundFXProvider when the first sound
// plays rather than mapped at launch.
#include "platform/qt/QtSoundFXProvider.h"

#include "platform/SoundModule.h"

extern "C" Q_DECL_EXPORT SoundFXProviding* nookCreateSoundFXProvider()
{
    return new QtSoundFXProvider();
}

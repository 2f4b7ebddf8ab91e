#pragma once

class SoundFXProviding;

// The sound module's one entry point: a new provider that the caller owns.
using NookCreateSoundFXProvider = SoundFXProviding* (*)();
inline constexpr const char* kNookSoundModuleEntry = "nookCreateSoundFXProvider";
// The module's file name, without folder.
inline constexpr const char* kNookSoundModuleFile = "libnookling-sound.so";

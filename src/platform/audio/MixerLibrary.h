#pragma once
#include <SDL_mixer.h>

#include <memory>
#include <string>

#include "platform/system/SharedLibrary.h"

namespace dd {

// The SDL_mixer functions the sound device calls, opened only when a device can open:
// SDL_mixer links every codec it knows (MIDI synthesis, MP3, FLAC, Opus, modules and
// their own chains), which a start with no sound output would otherwise map and bind
// before its first frame.
struct MixerLibrary {
  // nullptr, with the reason in *error, when the library or one of its functions is missing.
  static std::unique_ptr<MixerLibrary> Open(const std::string& soname, std::string* error);

  std::unique_ptr<SharedLibrary> library;
  int (*QuerySpec)(int*, Uint16*, int*) = nullptr;
  int (*OpenAudioDevice)(int, Uint16, int, int, const char*, int) = nullptr;
  void (*CloseAudio)() = nullptr;
  int (*AllocateChannels)(int) = nullptr;
  void (*SetPostMix)(void (*)(void*, Uint8*, int), void*) = nullptr;
  int (*HaltChannel)(int) = nullptr;
  int (*Playing)(int) = nullptr;
  int (*Volume)(int, int) = nullptr;
  int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
};

}  // namespace dd

/*
 * Loads the mixer library at run time and fills a table of function pointers from it, handing the
 * table out only when every lookup has succeeded.
 */
#include "platform/audio/MixerLibrary.h"

namespace dd {

std::unique_ptr<MixerLibrary> MixerLibrary::Open(const std::string& soname, std::string* error) {
  auto mix = std::make_unique<MixerLibrary>();
  mix->library = SharedLibrary::Open(soname, error);
  if (!mix->library) return nullptr;
  const SharedLibrary& l = *mix->library;
  // The chain stops at the first name that fails, so later lookups cannot replace its error text.
  // On failure the local table is destroyed, along with the library handle it owns.
  bool found = l.Find("Mix_QuerySpec", mix->QuerySpec, error) &&
               l.Find("Mix_OpenAudioDevice", mix->OpenAudioDevice, error) &&
               l.Find("Mix_CloseAudio", mix->CloseAudio, error) &&
               l.Find("Mix_AllocateChannels", mix->AllocateChannels, error) &&
               l.Find("Mix_SetPostMix", mix->SetPostMix, error) && l.Find("Mix_HaltChannel", mix->HaltChannel, error) &&
               l.Find("Mix_Playing", mix->Playing, error) && l.Find("Mix_Volume", mix->Volume, error) &&
               l.Find("Mix_PlayChannelTimed", mix->PlayChannelTimed, error);
  return found ? std::move(mix) : nullptr;
}

}  // namespace dd

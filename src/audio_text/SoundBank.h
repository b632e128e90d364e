#pragma once
#include <future>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dd {

// Every clip of the game, synthesized once per engine at start-up and shared by the
// components that play them: the sound service takes the game sounds and the music,
// discs, dice and the camera take their effect variants.
struct SoundBank {
  // One clip per SoundManager::Sound value, in that order.
  std::vector<AudioClip::Ptr> gameSounds;
  std::vector<AudioClip::Ptr> checkerHits;
  std::vector<AudioClip::Ptr> railHits;
  // The tumble first, then the single clacks.
  std::vector<AudioClip::Ptr> diceSounds;
  AudioClip::Ptr cameraWhoosh;
  AudioClip::Ptr uiClick;
  // Layers of one loop, to be started together. Drawn on a thread of their own where
  // they can be heard (tens of milliseconds the first frame does not wait for), and
  // silence of the same lengths at once where nothing can be heard.
  std::shared_future<std::vector<AudioClip::Ptr>> musicLayers;

  static SoundBank Synthesize(bool audible);
  // Everything but the music. It needs no device, so a start can draw it on a worker
  // while the window opens, then add the music once it knows whether sound is heard.
  static SoundBank Effects();
  void AddMusic(bool audible);
};

}  // namespace dd

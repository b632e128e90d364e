#include "audio_text/SoundTrack.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"

namespace dd {

void SoundTrack::Play() {
  SetVolumes(0.0f);
  std::vector<AudioSource*> layers;
  for (auto& s : sources) layers.push_back(s.get());
  if (AudioDevice* device = engine().services().Get<AudioDevice>())
    device->PlayTogether(layers);
  else
    for (AudioSource* s : layers)
      if (s) s->Play();
  stage_ = Stage::FadeIn;
  timer_ = FadeLength();
  if (timer_ <= 0.0f) Finish();
}

void SoundTrack::Stop() {
  // Fade out from the level heard now: restarting at full length would first jump a
  // half-faded-in track up to full volume.
  bool playing = std::any_of(sources.begin(), sources.end(), [](auto& s) { return s && s->isPlaying(); });
  stage_ = Stage::FadeOut;
  timer_ = playing ? FadeLength() * level_ : 0.0f;
  if (timer_ <= 0.0f) Finish();
}

void SoundTrack::Update() {
  if (stage_ == Stage::None) return;
  float dt = engine().time().unscaledDeltaTime;
  timer_ -= std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
  if (timer_ <= 0.0f || FadeLength() <= 0.0f) {
    Finish();
    return;
  }
  float remaining = std::clamp(timer_ / FadeLength(), 0.0f, 1.0f);
  SetVolumes(stage_ == Stage::FadeOut ? remaining : 1.0f - remaining);
}

float SoundTrack::FadeLength() const { return std::isfinite(fadeTime) && fadeTime > 0.0f ? fadeTime : 0.0f; }

void SoundTrack::SetVolumes(float volume) {
  level_ = volume;
  for (auto& s : sources)
    if (s) s->SetVolume(volume);
}

void SoundTrack::Finish() {
  if (stage_ == Stage::FadeOut) {
    SetVolumes(0.0f);
    for (auto& s : sources)
      if (s) s->Stop();
  } else {
    SetVolumes(1.0f);
  }
  stage_ = Stage::None;
  timer_ = 0.0f;
}

}  // namespace dd

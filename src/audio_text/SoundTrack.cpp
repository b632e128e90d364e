/*
 * Plays the music layers in step and fades them by one shared level. Await stores the future, and
 * TakeReadyLayers, polled from Update, turns its clips into looping sources once they are ready.
 * Play and Stop only set the stage and the timer; Update counts the timer down and Finish settles
 * the end state. Because the fade runs without sources too, layers that arrive late join at the
 * current level.
 */
#include "audio_text/SoundTrack.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"

namespace dd {

void SoundTrack::Await(Layers layers, std::string group) {
  pending_ = std::move(layers);
  group_ = std::move(group);
  TakeReadyLayers();
}

void SoundTrack::TakeReadyLayers() {
  // A wait of zero seconds only polls, so the frame is never held up by music still being made.
  if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  std::vector<AudioClip::Ptr> clips = pending_.get();
  // The clips were copied out first; dropping the future makes later frames return at once.
  pending_ = {};
  AudioDevice* device = engine().services().Get<AudioDevice>();
  if (!device) return;
  std::vector<const AudioSource*> layers;
  for (const AudioClip::Ptr& clip : clips) {
    auto source = device->CreateSource();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetGroup(group_);
    source->SetVolume(level_);
    layers.push_back(source.get());
    sources.push_back(std::move(source));
  }
  // Resampled now, side by side, rather than on the frame the layers start.
  device->Prepare(layers);
  if (heard_) StartLayers();
}

void SoundTrack::StartLayers() {
  std::vector<AudioSource*> layers;
  for (auto& s : sources) layers.push_back(s.get());
  if (AudioDevice* device = engine().services().Get<AudioDevice>())
    device->PlayTogether(layers);
  else
    for (AudioSource* s : layers)
      if (s) s->Play();
}

void SoundTrack::Play() {
  // Silence comes before the start, or the layers would begin at their previous level.
  SetVolumes(0.0f);
  heard_ = true;
  StartLayers();
  stage_ = Stage::FadeIn;
  timer_ = FadeLength();
  if (timer_ <= 0.0f) Finish();
}

void SoundTrack::Stop() {
  // Fade out from the level heard now: restarting at full length would first jump a
  // half-faded-in track up to full volume.
  bool playing = std::any_of(sources.begin(), sources.end(), [](auto& s) { return s && s->isPlaying(); });
  stage_ = Stage::FadeOut;
  // At level 0.5 with a 2 second fade the timer starts at 1 second, so the next volume continues
  // from 0.5. With nothing playing it is 0, and Finish clears heard_ at once, which keeps layers
  // still pending from starting later.
  timer_ = playing ? FadeLength() * level_ : 0.0f;
  if (timer_ <= 0.0f) Finish();
}

void SoundTrack::Update() {
  TakeReadyLayers();
  if (stage_ == Stage::None) return;
  float dt = engine().time().unscaledDeltaTime;
  timer_ -= std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
  if (timer_ <= 0.0f || FadeLength() <= 0.0f) {
    Finish();
    return;
  }
  // Example for a fade-in of 2 seconds: with 1.5 left, remaining is 0.75 and the volume 0.25.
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
    heard_ = false;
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

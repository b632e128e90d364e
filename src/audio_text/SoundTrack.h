#pragma once
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

namespace dd {

// The background music: layers that start together (so they stay in step) and fade in
// and out together. Fades run on unscaled frame time, so they go on while a match is
// paused.
class SoundTrack : public Component {
 public:
  enum class Stage { None = 0, FadeIn = 1, FadeOut = 2 };

  using Layers = std::shared_future<std::vector<AudioClip::Ptr>>;

  // Music still being made elsewhere: on the first frame it is ready its layers become
  // looping sources in `group`, are prepared on the device and, when the track is meant
  // to be heard by then, start at the fade's level. Layers already made are taken now.
  void Await(Layers layers, std::string group);
  bool waiting() const { return pending_.valid(); }

  // Restarts every layer from its beginning at volume 0 and fades them in.
  void Play();
  // Fades the layers out from where they are now, then stops them.
  void Stop();

  Stage stage() const { return stage_; }
  // Seconds left in the current fade.
  float timer() const { return timer_; }
  // The volume every layer has now, 0..1.
  float level() const { return level_; }

  std::vector<std::unique_ptr<AudioSource>> sources;
  float fadeTime = 2.0f;

 protected:
  void Update() override;

 private:
  // fadeTime when it is a usable length, else 0: a fade time of 0 (or a broken one) is
  // instant rather than a 0 / 0 volume.
  float FadeLength() const;
  void SetVolumes(float volume);
  void Finish();
  void TakeReadyLayers();
  void StartLayers();

  Layers pending_;
  std::string group_;
  bool heard_ = false;  // between Play and the end of a fade-out
  Stage stage_ = Stage::None;
  float timer_ = 0.0f;
  float level_ = 1.0f;
};

}  // namespace dd

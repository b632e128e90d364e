/*
 * Keeps the group volumes in a vector whose first entry is the master, and moves them from one mix
 * to another over time. TransitionTo stores a start and an end volume in each group the snapshot
 * names; Update then recomputes the volumes from these and the elapsed time, until it sets
 * duration_ back to zero. Groups are only ever appended, so an index from AddGroup stays valid.
 * Changes reach the listener through Changed(), on the caller's stack.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace dd {
namespace {

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

AudioMixer::AudioMixer() { groups_.push_back({"Master"}); }

int AudioMixer::AddGroup(std::string_view name, float volume) {
  if (int existing = FindGroup(name); existing >= 0) return existing;
  float v = Clamp01(volume);
  groups_.push_back({std::string(name), v, v, v, false});
  Changed();
  return groupCount() - 1;
}

int AudioMixer::FindGroup(std::string_view name) const {
  for (int i = 0; i < groupCount(); ++i)
    if (groups_[i].name == name) return i;
  return -1;
}

const std::string& AudioMixer::GroupName(int group) const {
  return groups_[group >= 0 && group < groupCount() ? group : kMaster].name;
}

float AudioMixer::GroupVolume(int group) const {
  return group >= 0 && group < groupCount() ? groups_[group].volume : 0.0f;
}

float AudioMixer::GroupGain(int group) const {
  float master = groups_[kMaster].volume;
  // Master leaves here so that it is not multiplied by itself: with Master at 0.5 and a group at
  // 0.4, the group gives 0.2 and Master 0.5, not 0.25.
  if (group <= kMaster || group >= groupCount()) return master;
  return groups_[group].volume * master;
}

void AudioMixer::SetGroupVolume(int group, float volume) {
  if (group < 0 || group >= groupCount()) return;
  groups_[group].volume = Clamp01(volume);
  groups_[group].moving = false;
  Changed();
}

void AudioMixer::AddSnapshot(Snapshot snapshot) {
  for (auto& s : snapshots_) {
    if (s.name == snapshot.name) {
      s = std::move(snapshot);
      return;
    }
  }
  snapshots_.push_back(std::move(snapshot));
}

const AudioMixer::Snapshot* AudioMixer::FindSnapshot(std::string_view name) const {
  for (const auto& s : snapshots_)
    if (s.name == name) return &s;
  return nullptr;
}

void AudioMixer::TransitionTo(const Snapshot& snapshot, float seconds) {
  snapshotName_ = snapshot.name;
  // Groups that only the replaced transition was moving stop at the volume they have reached.
  for (auto& g : groups_) g.moving = false;
  for (const auto& gv : snapshot.volumes) {
    int i = FindGroup(gv.group);
    if (i < 0) continue;  // a snapshot may name groups this build does not have
    Group& g = groups_[i];
    g.from = g.volume;
    g.to = Clamp01(gv.volume);
    g.moving = true;
  }
  elapsed_ = 0.0f;
  duration_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  // Instant transitions land here, so a time of 0 never divides by zero.
  if (duration_ == 0.0f) {
    for (auto& g : groups_)
      if (g.moving) g.volume = g.to, g.moving = false;
  }
  Changed();
}

void AudioMixer::Update(float unscaledDt) {
  if (duration_ <= 0.0f) return;
  if (std::isfinite(unscaledDt) && unscaledDt > 0.0f) elapsed_ += unscaledDt;
  // From 1 to 0.5 over 2 seconds, an elapsed 0.5 gives t = 0.25 and a volume of 0.875. At t = 1
  // the target itself is assigned, so no rounding error remains.
  float t = std::min(1.0f, elapsed_ / duration_);
  for (auto& g : groups_)
    if (g.moving) g.volume = t >= 1.0f ? g.to : g.from + (g.to - g.from) * t;
  if (t >= 1.0f) {
    duration_ = 0.0f;
    for (auto& g : groups_) g.moving = false;
  }
  Changed();
}

void AudioMixer::Changed() {
  if (onChange_) onChange_();
}

}  // namespace dd

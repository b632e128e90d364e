#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

// The game's mixer: named output groups with volumes, and snapshots (a volume per
// group) it can move to over time. Group 0 is "Master" and every other group sits
// under it, so a group's gain is its own volume times Master's. Sources pick a group
// (AudioSource::SetGroup); the device multiplies each source by its group's gain.
//
// Use: add the groups once ("Music", "Effects", "UI"), add the menu and game
// snapshots, then TransitionTo(*FindSnapshot("Menu"), 2) and let the device's
// Update(unscaledDt) advance it. The time is the caller's unscaled frame time, so a
// transition started while the game is paused still finishes.
class AudioMixer {
 public:
  struct GroupVolume {
    std::string group;
    float volume = 1.0f;
  };
  // A named mix. Groups it does not name keep their volume when it is applied.
  struct Snapshot {
    std::string name;
    std::vector<GroupVolume> volumes;
  };

  static constexpr int kMaster = 0;

  AudioMixer();

  // Adds a group under Master (or returns the existing one of that name). Volumes are
  // clamped to [0, 1].
  int AddGroup(std::string_view name, float volume = 1.0f);
  // -1 when there is no such group.
  int FindGroup(std::string_view name) const;
  int groupCount() const { return static_cast<int>(groups_.size()); }
  const std::string& GroupName(int group) const;
  // The group's own current volume; 0 for an unknown index.
  float GroupVolume(int group) const;
  // Own volume times Master's: what a source in this group is multiplied by. An
  // unknown index is treated as Master.
  float GroupGain(int group) const;
  // Sets one group at once; a running transition leaves that group alone afterwards.
  void SetGroupVolume(int group, float volume);

  void AddSnapshot(Snapshot snapshot);
  // nullptr when there is none of that name.
  const Snapshot* FindSnapshot(std::string_view name) const;

  // Starts moving every group the snapshot names from its current volume to the
  // snapshot's, linearly over `seconds`. 0, negative or non-finite is instant. A new
  // transition replaces a running one, starting from wherever the groups are now.
  void TransitionTo(const Snapshot& snapshot, float seconds);
  bool isTransitioning() const { return duration_ > 0.0f; }
  // The name of the last snapshot transitioned to ("" before any).
  const std::string& snapshotName() const { return snapshotName_; }

  // Advances a running transition by the unscaled frame time. Negative or non-finite
  // time counts as 0.
  void Update(float unscaledDt);

  // Called after any volume change, so the device can re-apply playing sources' gains.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  struct Group {
    std::string name;
    float volume = 1.0f;
    // Transition from -> to; `moving` is false for groups the snapshot left out.
    float from = 1.0f;
    float to = 1.0f;
    bool moving = false;
  };
  void Changed();

  std::vector<Group> groups_;
  std::vector<Snapshot> snapshots_;
  std::string snapshotName_;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  std::function<void()> onChange_;
};

}  // namespace dd

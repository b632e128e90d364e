#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dd {

class Checker;

// Records how the pieces move during one shot and plays such a recording back on the
// other device, which moves its own pieces along the same path instead of simulating
// the shot. Time counts updates, not seconds: one recorded update per local update.
//
// Both devices keep each piece's reference pose in integer thousandths, rounded to
// nearest, and a key frame carries the exact integer change since the previous one.
// The replay adds the same integers the recorder did, so when the recorder puts its
// pieces at their references at the end of the shot and the replay ends, the two
// tables hold bit-identical poses.
class TurnPlayer : public Component {
 public:
  static constexpr float ACCURACY = 1000.0f;
  // The 16-bit time field carries no later update.
  static constexpr int32_t kMaxTime = 32767;

  enum class State { None = 0, Recording = 1, Playing = 2 };

  // Position x, y, z then rotation x, y, z, w, in thousandths.
  using Pose = std::array<int64_t, 7>;

  struct KeyFrame {
    static constexpr int VALUES = 7;
    static constexpr size_t kHeaderBytes = 4;

    int32_t actor = 0;
    int32_t time = 0;
    std::array<int16_t, VALUES> values{};  // changes in thousandths; absent ones are 0
    uint8_t mask = 0;                      // bit i: component i present
    int32_t count = 0;                     // present components

    // The non-zero components of `change` (each within the 16-bit range) are present.
    static KeyFrame Create(int32_t actor, int32_t time, const std::array<int16_t, VALUES>& change);
    // Appends the wire form: actor (low 8 bits), mask, time (signed 16-bit), then each
    // present component as a signed 16-bit value; big-endian.
    void Pack(std::vector<uint8_t>& out) const;
    size_t packedSize() const { return kHeaderBytes + 2 * static_cast<size_t>(count); }
    // Reads one wire form at `offset` and moves `offset` past it; nothing, with the
    // reason in *error, when the bytes end inside it or its mask is not one a recorder
    // writes (empty, or bits above the seventh component).
    static std::optional<KeyFrame> Unpack(std::span<const uint8_t> bytes, size_t& offset, std::string* error = nullptr);
    bool operator==(const KeyFrame&) const = default;
  };

  class Actor {
   public:
    int32_t id = 0;
    Pose reference{};    // where the piece was at its previous key frame
    float velocity = 0;  // while replaying: this update's speed, for the impact sounds
    std::vector<KeyFrame> frames;

    void Init();
    void GetData(std::vector<uint8_t>& bytes) const;
    Vector3 position() const;
    Quaternion rotation() const;
  };

  using Callback = std::function<void()>;

  int32_t actorIndex = 0;  // the struck piece of the last Record

  // The pieces of the round, in the same order on both devices; actor i is piece i.
  void Init(std::vector<Checker*> checkers);
  // The same with the references given (a kept turn's start): a piece placed at a
  // reference may read back a thousandth apart in its rotation, so they are not re-read.
  void Init(std::vector<Checker*> checkers, const std::vector<Pose>& references);
  // Starts recording the shot of `actorIndex`. Refused (false) while a replay runs or
  // waits: this device must not shoot before it has seen the other's shot.
  bool Record(int32_t actorIndex);
  // Ends a recording or a replay (without its callback) and drops what was queued.
  void Stop();
  void Release() { Stop(); }
  // The recording so far: every actor's key frames in actor order.
  std::vector<uint8_t> GetRecords();
  // Puts every piece at its reference pose, at rest: the recorder at the end of its
  // shot, so that its table is the one the replay leaves.
  void PlaceAtReferences();

  // Checks a recording whole and reads it: refused (nothing, with the reason in
  // *error) when it ends inside a key frame, names an actor beyond the pieces, or an
  // actor's times are negative or not strictly rising.
  std::optional<std::vector<std::vector<KeyFrame>>> Decode(std::span<const uint8_t> bytes,
                                                           std::string* error = nullptr) const;
  // The same against a number of pieces, without a player.
  static std::optional<std::vector<std::vector<KeyFrame>>> Decode(std::span<const uint8_t> bytes, size_t actors,
                                                                  std::string* error = nullptr);
  // Replays a recording once it has been checked; false, with a log line and nothing
  // changed, when it is refused. While a replay runs or waits the recording waits
  // behind it, in arrival order; `onBegin` runs when its own replay begins (the
  // references are then the shot's start) and `onEnd` when it has ended.
  bool Play(std::span<const uint8_t> bytes, Callback onEnd = {}, Callback onBegin = {});
  // Runs `action` once every recording queued before it has been replayed; at once
  // when nothing plays or waits. For commands that must wait for the replay.
  void AfterReplays(Callback action);

  State state() const { return state_; }
  bool isPlaying() const { return state_ == State::Playing; }
  int32_t time() const { return time_; }
  size_t queued() const { return queue_.size(); }
  const std::vector<Actor>& actors() const { return actors_; }

  // A coordinate in thousandths, rounded to nearest (halves away from zero); a value
  // that is not finite reads as 0.
  static int64_t ToThousandths(float value);
  static float FromThousandths(int64_t value);
  static Pose PoseOf(Vector3 position, Quaternion rotation);

 protected:
  void Update() override;

 private:
  struct Entry {
    std::vector<std::vector<KeyFrame>> frames;  // by actor
    Callback onEnd;
    Callback onBegin;
    Callback action;  // set for a held command instead of a recording
  };

  void RecordUpdate();
  void PlayUpdate();
  void Begin(Entry entry);
  void EndReplay();
  void RunQueue();
  void SetImpactHandlers(bool on);
  void OnCheckerHit(Checker& checker, bool table);

  State state_ = State::None;
  int32_t time_ = 0;
  int32_t lastTime_ = -1;  // of the replay: the latest key frame of any actor
  bool overrunLogged_ = false;
  std::vector<Ref<Checker>> checkers_;
  std::vector<Actor> actors_;
  std::vector<size_t> cursors_;  // per actor: the next key frame to apply
  std::vector<uint8_t> data_;
  Callback onEnd_;
  std::deque<Entry> queue_;
};

}  // namespace dd

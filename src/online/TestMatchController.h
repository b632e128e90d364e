#pragma once
#include <cstddef>

#include "match/RoundDriver.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class TurnPlayer;

// A development driver that no game path creates: it plays one shot of a local match
// on the table's current layout while the turn recorder records it, and says how many
// bytes the recording is, which is what a turn-replay message costs. It starts at once
// (no countdown, no die, side 0 first) and stops after the one shot has rested: no turn
// outcome follows.
class TestMatchController : public RoundDriver {
 public:
  Ref<TurnPlayer> turnPlayer;
  // The shot's recording came to rest: its length in bytes.
  Event<size_t> onRecorded;

  TestMatchController();

  // Prepares the match and starts it with side 0 to shoot; refused (reported Aborted)
  // as the local driver refuses, or without a turn recorder.
  void Init(const Config& config, Ref<Playground> playground, Callback callback, Players players,
            MatchObserver* observer = nullptr);

  // The length of the last shot's recording once it rested; nothing before.
  std::optional<size_t> recordedBytes() const { return recordedBytes_; }

 protected:
  void NextTurn() override;
  void OnRoundLaidOut() override;
  void OnShot(int side, int checkerId, Vector3 shot) override;
  void OnRested() override;

 private:
  std::optional<size_t> recordedBytes_;
};

}  // namespace dd

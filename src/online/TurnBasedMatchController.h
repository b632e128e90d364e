#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "online/OnlineRoundDriver.h"
#include "online/TurnRecord.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class TurnPlayer;

// The turn-replay online match, for every level without mines or moving elements.
// Nothing travels while pieces move: the shooter simulates its shot while recording it
// (TurnPlayer), puts its pieces on the recording's integer references when they rest,
// sends the whole recording, and after the turn delay sends its decision to both
// devices. The other device checks each recording whole and replays it; decisions and
// later recordings wait behind a replay in the order they arrived, so both devices
// show the same turns and apply the same decisions on the same poses.
//
// A recording the other device cannot replay (refused by the gate or the replay's own
// check) ends the match as if its sender had left: the tables would be apart otherwise.
class TurnBasedMatchController : public OnlineRoundDriver {
 public:
  Ref<TurnPlayer> turnPlayer;

  // A turn as a player may keep it: on the shooter when its shot rested, on the other
  // device when the replay begins (its pieces then stand at the shot's start).
  Event<const TurnRecord&> onTurnRecorded;
  // The other side's shot begins and ends on this table: (struck piece's actor index).
  Event<int> onReplayStart;
  Event<int> onReplayEnd;

  TurnBasedMatchController();

  void Init(const Config& config, Ref<Playground> playground, Ref<NetworkingController> networking, Players players,
            Callback callback, MatchObserver* observer = nullptr) override;
  void FinishMatch(State state) override;
  uint64_t TableHash() const override;

  // Recordings and decisions that arrived and wait for this table (a replay still
  // running, or the next round not yet laid out here).
  bool holdsArrivals() const;

 protected:
  void NextTurn() override;
  void OnShot(int side, int checkerId, Vector3 shot) override;
  void OnRested() override;
  void BeforeDecision() override;
  void OnCheckerLeft(Checker& checker, bool thisRound) override;
  void OnRoundLaidOut() override;
  void OnCommandReceived(int32_t code, int32_t value, uint32_t sender) override;
  void OnDataReceived(int32_t metadata, const std::vector<uint8_t>& bytes, uint32_t sender) override;
  bool BusyWithArrived() const override { return holdsArrivals(); }
  void OnReleased() override;

 private:
  // A recording or a decision as it arrived.
  struct Arrival {
    bool recording = false;
    int32_t code = 0;   // a decision's command
    int32_t value = 0;  // a decision's value, or the recording's struck piece
    std::vector<uint8_t> bytes;
    int turn = 0;  // the turn it belongs to, as counted when it arrived
  };
  // What the next arrival may be, in arrival order (ahead of this table while a
  // replay runs): whose turn, and what of it has arrived.
  struct Expected {
    int shooter = -1;  // -1: nothing more (before the start, after FINISH)
    int roundStart = -1;
    bool decided = false;
    bool recorded = false;
    int turn = 0;      // decisions arrived since the start
    int ownTurn = -1;  // the latest turn this device shoots in
  };

  void Expect(int32_t code, int32_t value);
  // Routes an arrival to the turn player (a replay, or a decision held behind the
  // replays) or, while the next round is not laid out here, parks it.
  void Take(Arrival arrival);
  void Unpark();
  void StartReplay(int32_t actor, const std::vector<uint8_t>& bytes, int turn);
  void OnReplayBegun(int32_t actor, const std::vector<uint8_t>& bytes);
  void ApplyDecision(int32_t code, int32_t value);
  // Tells the sender which of its turns could not be replayed, then ends the match as
  // if it had left.
  void RefuseRecording(const std::string& why, int turn);
  std::vector<Checker*> Pieces() const;
  Gate::Situation Situation() const;

  Expected expected_;
  std::deque<Arrival> parked_;
  bool parking_ = false;   // a NEXT_ROUND arrived and its round is not laid out yet
  bool ownShot_ = false;   // this device struck in this turn: its pieces stay listed
  int laidOutPieces_ = 0;  // both sides, as every round of the match lays them out
  TurnRecord shot_;        // this device's shot, from its start
};

}  // namespace dd

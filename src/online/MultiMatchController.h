#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "online/DataSynchronizer.h"
#include "online/MultiMatchCommandGate.h"
#include "online/OnlineRoundDriver.h"
#include "online/SyncStream.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class Mine;

// The streamed online match: two devices, one table each, kept together while pieces
// move. The side in turn (the shooter) simulates its shot, streams the moving pieces
// and the layout's moving elements, and decides the turn; the other device (the
// follower) follows the stream and applies what the shooter decided, never judging.
//
// Decisions travel as commands to both devices (the shooter applies its own echo, so
// both apply the same command in the same order); every command and record received is
// judged by MultiMatchCommandGate first and dropped with one log line when refused.
//
// At rest, before its decisive command, the shooter sends one SYNC_CHECKER record for
// every piece still counted and places its own pieces at exactly the values sent; the
// follower places its copies there too, counts a piece out only on such a record, and
// stops reading the stream for the rest of the turn. So both tables begin every turn
// on the same poses, whatever the unreliable stream did in between.
class MultiMatchController : public OnlineRoundDriver, public SynchronizerUser {
 public:
  MultiMatchController();

  void Init(const Config& config, Ref<Playground> playground, Ref<NetworkingController> networking, Players players,
            Callback callback, MatchObserver* observer = nullptr) override;
  void SetSynchronizer(DataSynchronizer& synchronizer) override;

  void FinishMatch(State state) override;

  // The round's pieces and moving elements as streamed; none before the driver wakes.
  const SyncStream* stream() const { return stream_.get(); }
  // By sync index, the last rest record of each piece this round, as sent (shooter) or
  // received (follower): the same values on both devices once a turn is decided.
  const std::vector<RigidbodyData>& restRecords() const { return restRecords_; }
  uint64_t TableHash() const override;

 protected:
  void Awake() override;
  void Update() override;
  void NextTurn() override;
  void OnShot(int side, int checkerId, Vector3 shot) override;
  void OnRested() override;
  void BeforeDecision() override;
  void OnCheckerLeft(Checker& checker, bool thisRound) override;
  void OnLayoutElement(PlaygroundElement& element) override;
  void OnRoundLaidOut() override;
  void OnCommandReceived(int32_t code, int32_t value, uint32_t sender) override;
  void OnDataReceived(int32_t metadata, const std::vector<uint8_t>& bytes, uint32_t sender) override;
  void OnReleased() override;

 private:
  struct MineLink {
    Ref<Mine> mine;
    int token = 0;
  };

  void OnMineExploded(Mine& mine, const std::vector<Checker*>& targets);
  void ApplyDecision(int32_t code, int32_t value);
  void HoldRestPoses();
  void ApplyHit(int32_t index);
  void ApplyExploded(int32_t value);
  void ApplyRestRecord(const RigidbodyData& record);
  // The shooter's end of a turn: a record of every piece still counted (and of any
  // taken off and not yet told), its own pieces placed at what was sent.
  void SendRestRecords();
  void SendRecord(int index, bool inPlay);
  void SetMinesArmed(bool armed);
  void ClearRound();
  Gate::Situation Situation() const;

  Ref<DataSynchronizer> synchronizer_;
  std::unique_ptr<SyncStream> stream_;
  std::vector<MineLink> mines_;
  std::vector<bool> minesExploded_;
  std::vector<bool> announcedOut_;
  std::vector<RigidbodyData> restRecords_;  // by sync index: an out record went to the follower
  int roundNumber_ = 0;
  bool decisionTaken_ = false;  // this turn's decisive command arrived
  bool hitTaken_ = false;       // this turn's strike arrived
  bool streamClosed_ = false;   // the shooter's rest records arrived: the stream is stale
};

}  // namespace dd

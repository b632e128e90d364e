#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "match/RoundDriver.h"
#include "online/DataSynchronizer.h"
#include "online/MultiMatchCommandGate.h"
#include "online/SyncStream.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/net/protocol/Message.h"

namespace dd {

class BoosterController;
class Mine;
class MultiplayerDiceController;
class NetworkingController;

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
class MultiMatchController : public RoundDriver, public SynchronizerUser {
 public:
  using Gate = MultiMatchCommandGate;
  static constexpr int32_t START_MATCH = Gate::START_MATCH;
  static constexpr int32_t NEXT_TURN = Gate::NEXT_TURN;
  static constexpr int32_t HIT = Gate::HIT;
  static constexpr int32_t NEXT_ROUND = Gate::NEXT_ROUND;
  static constexpr int32_t FINISH = Gate::FINISH;
  static constexpr int32_t EXPLODED = Gate::EXPLODED;
  static constexpr int32_t BOOSTER = Gate::BOOSTER;
  static constexpr int32_t SYNC_CHECKER = Gate::SYNC_CHECKER;

  // What this device sent, for the figures of a match.
  struct Traffic {
    int commands = 0;
    int records = 0;  // SYNC_CHECKER records
    size_t recordBytes = 0;
    int streamUpdates = 0;
    size_t streamBytes = 0;  // counts, element values and records of the stream
  };

  float turnDelay = 1.0f;  // seconds between the rest and the turn's decision
  // Added to the follower's wait for a word from the shooter (time limit, shot cap and
  // turn delay) before the opponent is taken to have left.
  float watchdogGrace = 5.0f;
  // The networked die that decides the first side; none: the master draws it.
  Ref<MultiplayerDiceController> diceController;
  // The booster button of the other side's turns, on the connection of this match
  // (its announcement reaches the shooter, whose table applies the kick); optional.
  Ref<BoosterController> boosterController;

  // The turn's decision as both devices apply it, after the follower placed its pieces
  // and before the next turn begins: (command, value).
  Event<int32_t, int32_t> onDecision;

  MultiMatchController();
  ~MultiMatchController() override;

  // Prepares a match once both players are in the room; the side ids come from the
  // room as it stands now (the master plays 0). Refused (reported Aborted) without a
  // connection in a room, or with a time limit of 0 or less: a turn that never runs
  // out would leave the follower waiting for ever.
  void Init(const Config& config, Ref<Playground> playground, Ref<NetworkingController> networking, Players players,
            Callback callback, MatchObserver* observer = nullptr);
  void SetSynchronizer(DataSynchronizer& synchronizer) override;
  void StartMatch(int firstPlayer);

  void Release() override;
  void FinishMatch(State state) override;

  int id() const { return id_; }
  bool isViewOwner() const { return isViewOwner_; }
  bool started() const { return started_; }
  // The round's pieces and moving elements as streamed; none before the driver wakes.
  const SyncStream* stream() const { return stream_.get(); }
  const Traffic& traffic() const { return traffic_; }
  // By sync index, the last rest record of each piece this round, as sent (shooter) or
  // received (follower): the same values on both devices once a turn is decided.
  const std::vector<RigidbodyData>& restRecords() const { return restRecords_; }

 protected:
  void Awake() override;
  void Update() override;
  void NextTurn() override;
  void OnShot(int side, int checkerId, Vector3 shot) override;
  void OnRested() override;
  void OnTurnComplete() override;
  void OnTurnTimedOut() override;
  void OnCheckerLeft(Checker& checker, bool thisRound) override;
  void OnLayoutElement(PlaygroundElement& element) override;
  void OnRoundLaidOut() override;
  void OnMatchDecided() override;
  void OnQuit() override;

 private:
  struct MineLink {
    Ref<Mine> mine;
    int token = 0;
  };

  void Listen();
  void StopListening();
  void OnStartDelay();
  void OnCommandReceived(int32_t code, int32_t value, uint32_t sender);
  void OnDataReceived(int32_t metadata, const std::vector<uint8_t>& bytes, uint32_t sender);
  void OnOpponentLeft();
  void OnDisconnected();
  void OnRefused(const std::string& what);
  void OnWatchdog();
  void EndAbandoned(int winner, const char* why);
  void AbortMatch();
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
  void SendDecision(const TurnJudge::Outcome& outcome);
  void Send(int32_t code, int32_t value, bool toAll);
  void SetMinesArmed(bool armed);
  void ClearRound();
  void ArmWatchdog();
  Gate::Situation Situation() const;
  void Log(const std::string& line) const;

  Ref<NetworkingController> networking_;
  Ref<DataSynchronizer> synchronizer_;
  std::unique_ptr<SyncStream> stream_;
  std::vector<MineLink> mines_;
  std::vector<bool> minesExploded_;
  std::vector<bool> announcedOut_;
  std::vector<RigidbodyData> restRecords_;  // by sync index: an out record went to the follower
  Traffic traffic_;
  uint32_t masterActor_ = 0;
  int id_ = 0;
  int roundNumber_ = 0;
  bool started_ = false;
  bool isViewOwner_ = false;
  bool decisionTaken_ = false;  // this turn's decisive command arrived
  bool hitTaken_ = false;       // this turn's strike arrived
  bool streamClosed_ = false;   // the shooter's rest records arrived: the stream is stale
  bool listening_ = false;
  Event<int32_t, int32_t, uint32_t>::Token commandToken_ = 0;
  Event<int32_t, const std::vector<uint8_t>&, uint32_t>::Token dataToken_ = 0;
  Event<>::Token leftToken_ = 0;
  Event<>::Token disconnectToken_ = 0;
  Event<net::MessageType, net::RefuseCode, const std::string&>::Token refusedToken_ = 0;
};

}  // namespace dd

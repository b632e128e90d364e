#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "match/RoundDriver.h"
#include "online/MultiMatchCommandGate.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/net/protocol/Message.h"

namespace dd {

class BoosterController;
class Checker;
class MultiplayerDiceController;
class NetworkingController;

// What both online drivers (streamed and turn replay) share on top of the round cycle:
// the room, the side fixed at Init from the room as it stands, the start countdown and
// the master's die, the four networking events, the follower's watchdog, the decisions
// sent to both devices, and the ways a match ends when the other device goes away.
//
// A decision is applied on both devices from what arrives (the shooter applies its own
// echo), so both apply the same commands in the same order.
class OnlineRoundDriver : public RoundDriver {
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
  static constexpr int32_t REPLAY_REFUSED = Gate::REPLAY_REFUSED;

  // What this device sent, for the figures of a match.
  struct Traffic {
    int commands = 0;
    int records = 0;  // SYNC_CHECKER records
    size_t recordBytes = 0;
    int streamUpdates = 0;
    size_t streamBytes = 0;  // counts, element values and records of the stream
    int recordings = 0;      // turn recordings
    size_t recordingBytes = 0;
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

  // The turn's decision as both devices apply it, once both tables stand where the
  // shooter's did and before the next turn begins: (command, value).
  Event<int32_t, int32_t> onDecision;

  ~OnlineRoundDriver() override;

  // Prepares a match once both players are in the room; the side ids come from the
  // room as it stands now (the master plays 0). Refused (reported Aborted) without a
  // connection in a room, or with a time limit of 0 or less: a turn that never runs
  // out would leave the follower waiting for ever.
  virtual void Init(const Config& config, Ref<Playground> playground, Ref<NetworkingController> networking,
                    Players players, Callback callback, MatchObserver* observer = nullptr) = 0;
  void StartMatch(int firstPlayer);
  void Release() override;

  int id() const { return id_; }
  bool started() const { return started_; }
  // This device is in turn: it shoots and decides (and, streamed, owns the stream).
  bool isViewOwner() const { return isViewOwner_; }
  const Traffic& traffic() const { return traffic_; }
  // Every piece's pose where this turn left it, in integer thousandths, with its
  // in-play flag, folded into one number: equal on both devices at every decision.
  virtual uint64_t TableHash() const = 0;

 protected:
  // `elements` and `counting` as the driver's table needs them: a streamed table runs
  // its layout's elements and rests when the pieces in play do; a replayed one leaves
  // them and waits for falling pieces too.
  OnlineRoundDriver(std::string name, RoundTable::Elements elements = RoundTable::Elements::Run,
                    RoundTable::Counting counting = RoundTable::Counting::InPlay);

  // The common part of a driver's Init: false when the match was refused. The
  // countdown to the start runs once it returns true.
  bool PrepareOnline(const Config& config, Ref<Playground> playground, Ref<NetworkingController> networking,
                     Players players, Callback callback, MatchObserver* observer);
  virtual void OnCommandReceived(int32_t code, int32_t value, uint32_t sender) = 0;
  virtual void OnDataReceived(int32_t metadata, const std::vector<uint8_t>& bytes, uint32_t sender) = 0;
  // The follower is busy with what already arrived (a replay): its watchdog waits on.
  virtual bool BusyWithArrived() const { return false; }
  // What a driver lets go of on Release besides the room (mines, boosters).
  virtual void OnReleased() {}

  // The shooter's turn outcome after its rest, and its time running out: sent to both
  // devices once, after BeforeDecision.
  void OnTurnComplete() override;
  void OnTurnTimedOut() override;
  // What the shooter sends before its decision (the streamed rest records).
  virtual void BeforeDecision() {}
  void OnMatchDecided() override;
  void OnQuit() override;

  // The booster button belongs to whoever does not shoot this turn.
  void OfferBooster(int shooter);
  // A strike met this turn's booster: the kick on the shooter's table, its effect on
  // the other's.
  void BoostStrike(Checker& struck);
  void CloseBoosterTurn();

  void StopListening();
  void ArmWatchdog();
  void OnOpponentLeft();
  void OnDisconnected();
  void OnRefused(const std::string& what);
  void EndAbandoned(int winner, const std::string& why);
  void SendDecision(const TurnJudge::Outcome& outcome);
  void Send(int32_t code, int32_t value, bool toAll);
  void Log(const std::string& line) const;
  // Drops a command the gate refused, with one log line; true when it was accepted.
  bool Admit(const Gate::Verdict& verdict, int32_t code, int32_t value, uint32_t sender) const;
  // The fields of the gate's situation every driver fills alike.
  Gate::Situation BaseSituation() const;

  NetworkingController* networking() const { return networking_.get(); }

  Traffic traffic_;
  int id_ = 0;
  bool started_ = false;
  bool isViewOwner_ = false;  // this device is in turn: it shoots, simulates and decides

 private:
  void Listen();
  void OnStartDelay();
  void OnWatchdog();
  void AbortMatch();

  std::string name_;
  Ref<NetworkingController> networking_;
  uint32_t masterActor_ = 0;
  bool listening_ = false;
  bool inRoom_ = false;  // the room is this match's until Release leaves it
  Event<int32_t, int32_t, uint32_t>::Token commandToken_ = 0;
  Event<int32_t, const std::vector<uint8_t>&, uint32_t>::Token dataToken_ = 0;
  Event<>::Token leftToken_ = 0;
  Event<>::Token disconnectToken_ = 0;
  Event<net::MessageType, net::RefuseCode, const std::string&>::Token refusedToken_ = 0;
};

}  // namespace dd

/*
 * Carries one online match from the room to its result. PrepareOnline checks the room, fixes this
 * device's side, subscribes to the network events and schedules the start; side 0 then sends
 * START_MATCH while side 1 arms a watchdog. During play only the view owner judges a turn and
 * sends the decision to both devices. An opponent leaving, a drop, a refusal, a quit and a decided
 * match all go through Release, which stops listening before it quits the room.
 */
#include "online/OnlineRoundDriver.h"

#include <algorithm>

#include "online/MultiplayerDiceController.h"
#include "online/NetworkingController.h"
#include "online/OnlineTraffic.h"
#include "platform/engine/Engine.h"
#include "table/BoosterController.h"

namespace dd {

OnlineRoundDriver::OnlineRoundDriver(std::string name, RoundTable::Elements elements, RoundTable::Counting counting)
    : RoundDriver(name, Choices{.pauses = false, .roundsToWin = 1, .elements = elements, .counting = counting}),
      name_(std::move(name)) {
  shotCap = OnlineTraffic::kShotCapSeconds;
  // Delayed calls are scheduled by name, so each name here must match the one given to Invoke and
  // CancelInvoke.
  RegisterMethod("OnStartDelay", [this] { OnStartDelay(); });
  RegisterMethod("OnWatchdog", [this] { OnWatchdog(); });
  RegisterMethod("AbortMatch", [this] { AbortMatch(); });
}

// The subscriptions capture a raw pointer to this driver, so they must end before it does.
OnlineRoundDriver::~OnlineRoundDriver() { StopListening(); }

void OnlineRoundDriver::Log(const std::string& line) const { engine().log().Warning(name_ + ": " + line); }

bool OnlineRoundDriver::PrepareOnline(const Config& config, Ref<Playground> table, Ref<NetworkingController> networking,
                                      Players sides, Callback callback, MatchObserver* observer) {
  // Subscriptions of an earlier match go first, while networking_ still names the controller they
  // were made on.
  StopListening();
  BeginMatch(config, table, std::move(callback), std::move(sides), observer, false);
  networking_ = networking;
  started_ = false;
  isViewOwner_ = false;
  traffic_ = {};
  NetworkingController* n = networking_.get();
  if (!n || !n->client().InRoom() || !n->client().Room()) {
    Refuse("no room to play in");
    return false;
  }
  // Written as a negation so that NaN is refused along with zero and negative limits.
  if (!(config.timeLimit > 0.0f)) {
    Refuse("an online time limit of " + std::to_string(config.timeLimit) + " s never runs out");
    return false;
  }
  if (!AcceptMatch()) return false;
  // The side is fixed now, from the room as it stands: a master handed on later (the
  // other player leaving) must not turn this device into the other side.
  masterActor_ = n->client().Room()->master;
  id_ = n->isMasterClient() ? 0 : 1;
  Listen();
  inRoom_ = true;
  Invoke("OnStartDelay", std::max(0.0f, config.startDelay));
  return true;
}

void OnlineRoundDriver::Listen() {
  NetworkingController* n = networking_.get();
  // A second round of subscriptions would overwrite the tokens, and the first could then no longer
  // be removed.
  if (!n || listening_) return;
  listening_ = true;
  commandToken_ = n->onCommandReceived.Subscribe(
      [this](int32_t code, int32_t value, uint32_t sender) { OnCommandReceived(code, value, sender); });
  dataToken_ = n->onDataReceived.Subscribe([this](int32_t metadata, const std::vector<uint8_t>& bytes,
                                                  uint32_t sender) { OnDataReceived(metadata, bytes, sender); });
  leftToken_ = n->onPlayerLeft.Subscribe([this] { OnOpponentLeft(); });
  disconnectToken_ = n->onDisconnected.Subscribe([this] { OnDisconnected(); });
  refusedToken_ = n->onRefused.Subscribe([this](net::MessageType request, net::RefuseCode, const std::string& why) {
    OnRefused(std::string(net::MessageTypeName(request)) + ": " + why);
  });
}

void OnlineRoundDriver::StopListening() {
  if (!listening_) return;
  listening_ = false;
  if (NetworkingController* n = networking_.get()) {
    n->onCommandReceived.Unsubscribe(commandToken_);
    n->onDataReceived.Unsubscribe(dataToken_);
    n->onPlayerLeft.Unsubscribe(leftToken_);
    n->onDisconnected.Unsubscribe(disconnectToken_);
    n->onRefused.Unsubscribe(refusedToken_);
  }
}

void OnlineRoundDriver::OnStartDelay() {
  if (finished() || started_) return;
  if (id_ != 0) {
    if (MultiplayerDiceController* dice = diceController.get()) dice->Emulate();
    ArmWatchdog();  // the master's die and START_MATCH must come
    return;
  }
  Ref<OnlineRoundDriver> self(this);
  const int serial = matchSerial();
  // The die may answer late. The reference and the serial let its result be dropped when the
  // driver is gone, another match has begun, or this one has already started or finished.
  auto send = [self, serial](int value) {
    OnlineRoundDriver* d = self.get();
    if (!d || d->matchSerial() != serial || d->finished() || d->started_) return;
    d->Send(START_MATCH, std::clamp(value, 0, 1), true);
  };
  if (MultiplayerDiceController* dice = diceController.get()) return dice->Init(send);
  send(engine().random().Range(0, Match::sides));
}

void OnlineRoundDriver::StartMatch(int firstPlayer) {
  CancelInvoke("OnWatchdog");
  started_ = true;
  SetMenuShown(true);
  StartRound(firstPlayer);
}

void OnlineRoundDriver::OfferBooster(int shooter) {
  // The booster is active while the other side shoots: on side 0 it is on during side 1's turn and
  // off during its own.
  if (BoosterController* b = boosterController.get()) b->SetActive(shooter != id_);
}

void OnlineRoundDriver::BoostStrike(Checker& struck) {
  if (BoosterController* b = boosterController.get()) b->Check(struck);
}

void OnlineRoundDriver::CloseBoosterTurn() {
  if (BoosterController* b = boosterController.get()) b->CloseTurn();
}

void OnlineRoundDriver::ArmWatchdog() {
  // Covers a full turn limit, the longest shot and the turn delay, with a grace on top. Cancelling
  // first keeps a single wait pending, counted from the latest call.
  const float wait = config().timeLimit + shotCap + turnDelay + watchdogGrace;
  CancelInvoke("OnWatchdog");
  Invoke("OnWatchdog", wait);
}

void OnlineRoundDriver::OnWatchdog() {
  if (finished() || isViewOwner_) return;
  // What arrived is still being shown: the shooter did speak, so the wait starts again.
  if (BusyWithArrived()) return ArmWatchdog();
  Log("no word from the opponent in time; the match ends as if it left");
  OnOpponentLeft();
}

void OnlineRoundDriver::OnTurnComplete() {
  // ClaimDecision is tested last, so a device that does not own the view never claims the
  // decision.
  if (finished() || roundCompleted() || !isViewOwner_ || !ClaimDecision()) return;
  BeforeDecision();
  SendDecision(JudgeTurn());
  TurnCompleted();
}

void OnlineRoundDriver::OnTurnTimedOut() {
  const int side = match()->round()->player;
  // Comes before the ownership test, so the turn is closed on either device. Only the owner goes
  // on to send NEXT_TURN, with side 1 when side 0 ran out of time.
  players()[static_cast<size_t>(side)]->FinishTurn();
  if (!isViewOwner_ || !ClaimDecision()) return;
  BeforeDecision();
  Send(NEXT_TURN, Match::Opponent(side), true);
}

void OnlineRoundDriver::SendDecision(const TurnJudge::Outcome& outcome) {
  using Kind = TurnJudge::Outcome::Kind;
  switch (outcome.kind) {
    case Kind::NextTurn:
      return Send(NEXT_TURN, outcome.side, true);
    case Kind::Won:
      return Send(FINISH, outcome.side, true);
    case Kind::Draw:
      // After a draw the other side opens: a round begun by side 0 is followed by one begun by
      // side 1.
      return Send(NEXT_ROUND, Match::Opponent(match()->round()->start), true);
  }
}

void OnlineRoundDriver::Send(int32_t code, int32_t value, bool toAll) {
  NetworkingController* n = networking_.get();
  if (!n) return;
  ++traffic_.commands;
  toAll ? n->SendToAll(code, value) : n->SendToOthers(code, value);
}

bool OnlineRoundDriver::Admit(const Gate::Verdict& verdict, int32_t code, int32_t value, uint32_t sender) const {
  if (verdict) return true;
  Log("dropped " + Gate::Name(code) + " " + std::to_string(value) + " from actor " + std::to_string(sender) + ": " +
      verdict.why);
  return false;
}

MultiMatchCommandGate::Situation OnlineRoundDriver::BaseSituation() const {
  Gate::Situation s;
  if (const NetworkingController* n = networking_.get()) s.localActor = n->client().LocalActor();
  s.masterActor = masterActor_;
  s.localSide = id_;
  s.started = started_;
  s.finished = finished();
  s.checkersPerSide = config().checkers;
  return s;
}

// ---------------------------------------------------------------- leaving

void OnlineRoundDriver::OnOpponentLeft() { EndAbandoned(id_, "the opponent left"); }

// Here this device is the one that dropped out, so the other side wins: on side 0 the round goes
// to side 1.
void OnlineRoundDriver::OnDisconnected() { EndAbandoned(Match::Opponent(id_), "the connection dropped"); }

void OnlineRoundDriver::OnRefused(const std::string& what) {
  // What the service refused never reached the other device, which would wait on it
  // until its watchdog: this device ends now, as if its connection had dropped.
  Log("the service refused " + what);
  EndAbandoned(Match::Opponent(id_), "a message did not get through");
}

void OnlineRoundDriver::EndAbandoned(int winner, const std::string& why) {
  // Several causes can arrive for one ending, such as a refusal and then a drop; once the match is
  // finished, later ones are ignored and the winner stands.
  if (finished() || matchFinished()) return;
  Log(why + "; the match ends");
  for (const auto& p : players())
    if (p) p->MatchAborted();
  if (Match* m = match()) {
    m->FinishRound(winner);
    MatchAbort(*m);
  }
  Release();
  Invoke("AbortMatch", roundDelay);
}

void OnlineRoundDriver::AbortMatch() {
  if (!matchFinished()) FinishMatch(State::Aborted);
}

void OnlineRoundDriver::OnQuit() {
  // Quitting gives the round to the other side, and this is recorded before the room is left.
  if (Match* m = match()) m->FinishRound(Match::Opponent(id_));
  Release();
  RoundDriver::OnQuit();
}

void OnlineRoundDriver::OnMatchDecided() {
  RoundDriver::OnMatchDecided();
  Release();  // the result stands; the room is left, the report follows after the delay
}

void OnlineRoundDriver::Release() {
  RoundDriver::Release();
  CancelInvoke("OnWatchdog");
  CancelInvoke("OnStartDelay");
  // Must come before Quit below, or events raised by leaving the room could reach this driver's
  // handlers during its own teardown.
  StopListening();
  isViewOwner_ = false;
  if (BoosterController* b = boosterController.get()) b->Release();
  OnReleased();
  if (inRoom_) {
    // Cleared before Quit, so that a repeated Release, as when the player quits after the match
    // was decided, does not leave the room twice.
    inRoom_ = false;
    if (NetworkingController* n = networking_.get()) n->Quit();
  }
}

}  // namespace dd

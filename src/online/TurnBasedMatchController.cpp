#include "online/TurnBasedMatchController.h"

#include "online/NetworkingController.h"
#include "online/PoseHash.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd {

TurnBasedMatchController::TurnBasedMatchController()
    : OnlineRoundDriver("TurnBasedMatchController", RoundTable::Elements::Leave, RoundTable::Counting::Listed) {}

void TurnBasedMatchController::Init(const Config& config, Ref<Playground> table, Ref<NetworkingController> networking,
                                    Players sides, Callback callback, MatchObserver* observer) {
  if (TurnPlayer* player = turnPlayer.get()) player->Stop();
  expected_ = {};
  parked_.clear();
  parking_ = ownShot_ = false;
  laidOutPieces_ = 0;
  if (!turnPlayer.get()) {
    BeginMatch(config, table, std::move(callback), std::move(sides), observer, false);
    return Refuse("no turn player");
  }
  PrepareOnline(config, table, networking, std::move(sides), std::move(callback), observer);
}

std::vector<Checker*> TurnBasedMatchController::Pieces() const {
  std::vector<Checker*> list;
  for (const Ref<Checker>& c : table().elements()) list.push_back(c.get());
  return list;
}

bool TurnBasedMatchController::holdsArrivals() const {
  const TurnPlayer* player = turnPlayer.get();
  return !parked_.empty() || (player && (player->isPlaying() || player->queued() > 0));
}

// ---------------------------------------------------------------- rounds and turns

void TurnBasedMatchController::OnRoundLaidOut() {
  laidOutPieces_ = static_cast<int>(table().elements().size());
  turnPlayer->Init(Pieces());
  parking_ = false;  // what waited for this round is taken once its first turn is open
}

void TurnBasedMatchController::NextTurn() {
  PlaySound(SoundManager::Sound::NextTurn);
  ownShot_ = false;
  CancelInvoke("OnWatchdog");
  const int side = match()->round()->player;
  OfferBooster(side);
  if (side == id_) {
    isViewOwner_ = true;
    ArmTurn(side);
  } else {
    isViewOwner_ = false;
    NewTurn();
    StartTurn(*players()[static_cast<size_t>(side)]);
    ArmWatchdog();
  }
  if (!parking_ && !parked_.empty()) Unpark();
}

void TurnBasedMatchController::OnShot(int side, int checkerId, Vector3 shot) {
  if (side != id_ || !isViewOwner_) return;
  Checker* struck = Strike(side, checkerId, shot, [this](Checker& piece) {
    TurnPlayer& player = *turnPlayer;
    if (!player.Record(table().IndexOf(piece))) Log("the shot could not be recorded");
    shot_ = TurnRecord::Begin(config().type, player, Pieces());
    ownShot_ = true;
  });
  // The kick is part of the shot this table records.
  if (struck) BoostStrike(*struck);
}

void TurnBasedMatchController::BeforeDecision() { CloseBoosterTurn(); }

void TurnBasedMatchController::OnRested() {
  TurnPlayer& player = *turnPlayer;
  player.Stop();
  std::vector<uint8_t> bytes = player.GetRecords();
  // This table ends where the replay will: on the recording's integer references.
  player.PlaceAtReferences();
  // A piece whose rounded pose crossed the edge leaves here too, as it does there.
  if (Playground* board = playground().get())
    for (Checker* c : Pieces())
      if (c && c->inGame() && !board->CheckPoint(c->position())) c->Move(c->position(), c->rotation());
  ++traffic_.recordings;
  traffic_.recordingBytes += bytes.size();
  if (NetworkingController* n = networking()) n->SendDataToOthers(player.actorIndex, bytes);
  shot_.recording = std::move(bytes);
  onTurnRecorded.Invoke(shot_);
  Invoke("OnTurnComplete", turnDelay);
}

void TurnBasedMatchController::OnCheckerLeft(Checker& checker, bool thisRound) {
  // The shooter's own pieces stay listed until its turn is judged; a replayed piece
  // that leaves is out at once. The follower never decides: the shooter's word does.
  if (thisRound && !finished() && !ownShot_) pieces().Drop(checker);
  CheckerRemoved(checker);
}

uint64_t TurnBasedMatchController::TableHash() const {
  std::vector<TurnPlayer::Pose> poses;
  if (const TurnPlayer* player = turnPlayer.get())
    for (const TurnPlayer::Actor& a : player->actors()) poses.push_back(a.reference);
  std::vector<bool> inPlay(poses.size(), false);
  for (int side = 0; side < Match::sides; ++side)
    for (const auto& c : GetCheckers(side))
      if (const int i = c.get() ? table().IndexOf(*c) : -1; i >= 0 && static_cast<size_t>(i) < inPlay.size())
        inPlay[static_cast<size_t>(i)] = true;
  return PoseHash(poses, inPlay);
}

// ---------------------------------------------------------------- what arrives

MultiMatchCommandGate::Situation TurnBasedMatchController::Situation() const {
  Gate::Situation s = BaseSituation();
  // Judged against what has arrived so far, which may run ahead of this table.
  s.roundLaidOut = started_ && expected_.shooter >= 0;
  s.shooter = expected_.shooter;
  s.decisionTaken = expected_.decided;
  s.hitTaken = expected_.recorded;
  s.pieceCount = laidOutPieces_;
  s.turn = expected_.turn;
  s.ownTurn = expected_.ownTurn;
  return s;
}

void TurnBasedMatchController::OnCommandReceived(int32_t code, int32_t value, uint32_t sender) {
  if (code == BOOSTER) return;  // the booster controller's own
  const bool known =
      code == START_MATCH || code == NEXT_TURN || code == NEXT_ROUND || code == FINISH || code == REPLAY_REFUSED;
  const Gate::Verdict verdict = known ? Gate::Command(Situation(), code, value, sender)
                                      : Gate::Verdict{false, "not a command of the turn replay"};
  if (!Admit(verdict, code, value, sender)) return;
  if (code == START_MATCH) {
    expected_ = {.shooter = value, .roundStart = value, .ownTurn = value == id_ ? 0 : -1};
    return StartMatch(value);
  }
  if (code == REPLAY_REFUSED)
    return EndAbandoned(Match::Opponent(id_),
                        "the opponent could not replay this device's turn " + std::to_string(value));
  Expect(code, value);
  if (code == FINISH) {
    // The result stands from here: the other device leaves the room once it applied
    // it, which must not read as abandoning a match this table is still replaying.
    StopListening();
    CancelInvoke("OnWatchdog");
  }
  Take({false, code, value, {}, expected_.turn});
}

void TurnBasedMatchController::Expect(int32_t code, int32_t value) {
  if (code == FINISH) {
    expected_.shooter = -1;
    return;
  }
  if (code == NEXT_ROUND) {
    expected_.roundStart = Match::Opponent(expected_.roundStart);
    value = expected_.roundStart;
  }
  expected_.shooter = value;
  expected_.decided = expected_.recorded = false;
  ++expected_.turn;
  if (value == id_) expected_.ownTurn = expected_.turn;
}

void TurnBasedMatchController::OnDataReceived(int32_t metadata, const std::vector<uint8_t>& bytes, uint32_t sender) {
  const Gate::Verdict verdict = Gate::Recording(Situation(), metadata, bytes, sender);
  if (!verdict) {
    Log("refused a recording of " + std::to_string(bytes.size()) + " bytes for piece " + std::to_string(metadata) +
        " from actor " + std::to_string(sender) + ": " + verdict.why);
    return RefuseRecording(verdict.why, expected_.turn);
  }
  expected_.recorded = true;
  ArmWatchdog();  // the shooter spoke
  Take({true, 0, metadata, bytes, expected_.turn});
}

void TurnBasedMatchController::RefuseRecording(const std::string& why, int turn) {
  if (finished() || matchFinished()) return;
  // Sent before this device leaves, so the sender hears why and does not read the
  // leaving as its opponent giving up.
  Send(REPLAY_REFUSED, turn, false);
  EndAbandoned(id_, "the opponent's recording cannot be replayed (" + why + ")");
}

void TurnBasedMatchController::Take(Arrival arrival) {
  if (finished()) return;
  if (parking_) {
    parked_.push_back(std::move(arrival));
    return;
  }
  if (arrival.recording) return StartReplay(arrival.value, arrival.bytes, arrival.turn);
  // What follows a drawn round belongs to the next one, which is laid out only after
  // this decision and the round delay.
  if (arrival.code == NEXT_ROUND) parking_ = true;
  Ref<TurnBasedMatchController> self(this);
  turnPlayer->AfterReplays([self, code = arrival.code, value = arrival.value] {
    if (TurnBasedMatchController* d = self.get()) d->ApplyDecision(code, value);
  });
}

void TurnBasedMatchController::Unpark() {
  std::deque<Arrival> waiting;
  waiting.swap(parked_);
  for (Arrival& a : waiting) Take(std::move(a));
}

void TurnBasedMatchController::StartReplay(int32_t actor, const std::vector<uint8_t>& bytes, int turn) {
  Ref<TurnBasedMatchController> self(this);
  const bool taken = turnPlayer->Play(
      bytes,
      [self, actor] {
        if (TurnBasedMatchController* d = self.get()) d->onReplayEnd.Invoke(actor);
      },
      [self, actor, bytes] {
        if (TurnBasedMatchController* d = self.get()) d->OnReplayBegun(actor, bytes);
      });
  if (!taken) RefuseRecording("the replay refused it", turn);
}

void TurnBasedMatchController::OnReplayBegun(int32_t actor, const std::vector<uint8_t>& bytes) {
  PlaySound(SoundManager::Sound::Hit);
  const auto& list = table().elements();
  if (static_cast<size_t>(actor) < list.size())
    if (Checker* struck = list[static_cast<size_t>(actor)].get()) {
      FinishTurn(*struck);
      BoostStrike(*struck);  // its effect only: the kick is in the recording
    }
  onReplayStart.Invoke(actor);
  TurnRecord kept = TurnRecord::Begin(config().type, *turnPlayer, Pieces());
  kept.actorIndex = actor;
  kept.recording = bytes;
  onTurnRecorded.Invoke(kept);
}

void TurnBasedMatchController::ApplyDecision(int32_t code, int32_t value) {
  using Kind = TurnJudge::Outcome::Kind;
  if (finished() || !match() || !match()->round()) return;
  // The replay took its pieces out as they left; what the shooter swept is swept here.
  pieces().Sweep();
  CloseBoosterTurn();
  onDecision.Invoke(code, value);
  if (code == NEXT_TURN) return Apply({Kind::NextTurn, value});
  if (code == NEXT_ROUND) return Apply({Kind::Draw, Match::Round::draw});
  Apply({Kind::Won, value});
}

// ---------------------------------------------------------------- leaving

void TurnBasedMatchController::OnReleased() {
  // Nothing more is shown or recorded: a replay or a held decision ends here.
  if (TurnPlayer* player = turnPlayer.get()) player->Stop();
  parked_.clear();
  parking_ = false;
}

void TurnBasedMatchController::FinishMatch(State state) {
  if (!matchFinished()) {
    StopListening();
    OnReleased();
  }
  RoundDriver::FinishMatch(state);
}

}  // namespace dd

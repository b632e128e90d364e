#include "online/MultiMatchController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "match/Timer.h"
#include "online/MultiplayerDiceController.h"
#include "online/NetworkingController.h"
#include "online/PoseHash.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "table/Checker.h"
#include "table/Mine.h"
#include "table/Playground.h"
#include "table/PlaygroundSyncElement.h"

namespace dd {
namespace {

// The record's values as they arrive on the other device: the wire form's thousandths.
// Decoded from the very bytes that travel: rounding a decoded value again may give
// another thousandth (-4.029 is stored as -4.02899..., which truncates to -4.028).
RigidbodyData Decoded(const std::vector<uint8_t>& bytes, const RigidbodyData& fallback) {
  return RigidbodyData::Deserialize(bytes).value_or(fallback);
}

RigidbodyData AsSent(const RigidbodyData& record) { return Decoded(RigidbodyData::Serialize(record), record); }

void PlaceAt(Checker& checker, const RigidbodyData& record) {
  if (Rigidbody* b = checker.body.get()) {
    b->SetVelocity(Vector3::zero());
    b->SetAngularVelocity(Vector3::zero());
  }
  checker.Place(record.position, record.rotation);
}

}  // namespace

MultiMatchController::MultiMatchController() : OnlineRoundDriver("MultiMatchController") {}

void MultiMatchController::Awake() {
  // The stream logs through the engine, which a component has only once it is added.
  if (!stream_) stream_ = std::make_unique<SyncStream>(engine().log());
}

void MultiMatchController::Init(const Config& config, Ref<Playground> table, Ref<NetworkingController> networking,
                                Players sides, Callback callback, MatchObserver* observer) {
  Awake();
  ClearRound();
  decisionTaken_ = hitTaken_ = streamClosed_ = false;
  if (!PrepareOnline(config, table, networking, std::move(sides), std::move(callback), observer)) return;
  if (id_ == 0) networking->InitSynchronizer();
  if (DataSynchronizer* s = DataSynchronizer::Find(engine())) SetSynchronizer(*s);
}

void MultiMatchController::SetSynchronizer(DataSynchronizer& synchronizer) {
  synchronizer_ = &synchronizer;
  Ref<MultiMatchController> self(this);
  synchronizer.SetObservers(
      [self](net::StreamWriter& w) {
        MultiMatchController* d = self.get();
        if (!d || !d->stream_ || d->finished() || !d->isViewOwner_ || !d->stream_->laidOut()) return;
        d->stream_->OnSynchronizerWriting(w);
        const auto& records = d->stream_->syncElementsList;
        const size_t values = d->stream_->syncPlaygroundList.size();
        if (records.empty() && values == 0) return;
        size_t bytes = 2 + 4 * values;
        for (const RigidbodyData& r : records) bytes += RigidbodyData::Serialize(r).size();
        ++d->traffic_.streamUpdates;
        d->traffic_.streamBytes += bytes;
      },
      [self](net::StreamReader& r, uint32_t sender) {
        MultiMatchController* d = self.get();
        // The shooter simulates its own table; a follower that has the shooter's rest
        // records already would only be pulled back by late updates.
        if (!d || !d->stream_ || d->finished() || d->isViewOwner_ || d->streamClosed_ || !d->match() ||
            !d->match()->round())
          return;
        if (!Gate::PlaysSide(d->Situation(), sender, d->match()->round()->player)) return;
        d->stream_->OnSynchronizerReading(r);
      });
}

// ---------------------------------------------------------------- rounds and turns

void MultiMatchController::OnLayoutElement(PlaygroundElement& element) {
  Mine* mine = dynamic_cast<Mine*>(&element);
  if (!mine) return;
  Ref<MultiMatchController> self(this);
  const int token = mine->onExploded().Subscribe([self](Mine& m, const std::vector<Checker*>& targets) {
    if (MultiMatchController* d = self.get()) d->OnMineExploded(m, targets);
  });
  mine->SetDeactivated(true);  // armed only on the device in turn
  mines_.push_back({Ref<Mine>(mine), token});
}

void MultiMatchController::OnRoundLaidOut() {
  ++roundNumber_;
  std::vector<Checker*> list;
  for (const Ref<Checker>& c : pieces().elements()) list.push_back(c.get());
  std::vector<float> values;
  for (const RoundTable::MovingElement& e : pieces().movingElements())
    values.push_back(e.owner.get() && e.element ? e.element->Refresh(0.0f) : 0.0f);
  stream_->LayOut(list, std::move(values));
  minesExploded_.assign(mines_.size(), false);
  announcedOut_.assign(stream_->elements.size(), false);
  restRecords_.clear();
  for (const SyncElement& e : stream_->elements) restRecords_.push_back(AsSent(e.data()));
}

void MultiMatchController::NextTurn() {
  PlaySound(SoundManager::Sound::NextTurn);
  decisionTaken_ = hitTaken_ = streamClosed_ = false;
  const int side = match()->round()->player;
  CancelInvoke("OnWatchdog");
  OfferBooster(side);
  if (side == id_) {
    if (DataSynchronizer* s = synchronizer_.get()) s->RequestOwnership();
    isViewOwner_ = true;
    SetMinesArmed(true);
    return ArmTurn(side);
  }
  isViewOwner_ = false;
  SetMinesArmed(false);
  NewTurn();
  StartTurn(*players()[static_cast<size_t>(side)]);
  ArmWatchdog();
}

void MultiMatchController::SetMinesArmed(bool armed) {
  for (MineLink& link : mines_)
    if (Mine* m = link.mine.get()) m->SetDeactivated(!armed);
}

void MultiMatchController::OnShot(int side, int checkerId, Vector3 shot) {
  if (side != id_ || !isViewOwner_) return;
  Checker* struck = Strike(side, checkerId, shot);
  if (!struck) return;
  Send(HIT, pieces().IndexOf(*struck), false);
  BoostStrike(*struck);
}

void MultiMatchController::OnRested() { Invoke("OnTurnComplete", turnDelay); }

void MultiMatchController::BeforeDecision() {
  CloseBoosterTurn();
  SendRestRecords();
}

void MultiMatchController::SendRestRecords() {
  for (int side = 0; side < Match::sides; ++side)
    for (const Ref<Checker>& ref : pieces().checkers(side))
      if (Checker* c = ref.get()) SendRecord(pieces().IndexOf(*c), c->inGame());
  // Taken off earlier without a word (a moving element's push outside a shot).
  for (size_t i = 0; i < stream_->elements.size(); ++i) {
    Checker* c = stream_->elements[i].checker();
    if (c && !c->inGame() && !announcedOut_[i]) SendRecord(static_cast<int>(i), false);
  }
}

void MultiMatchController::SendRecord(int index, bool inPlay) {
  if (index < 0 || static_cast<size_t>(index) >= stream_->elements.size()) return;
  Checker* c = stream_->elements[static_cast<size_t>(index)].checker();
  Playground* board = playground().get();
  if (!c || !board) return;
  RigidbodyData record;
  record.index = static_cast<uint8_t>(index);
  c->Fill(record);
  record.velocity = record.angularVelocity = Vector3::zero();
  std::vector<uint8_t> bytes = RigidbodyData::Serialize(record);
  RigidbodyData sent = Decoded(bytes, record);
  // The follower reads "out" from the pose alone, so the pose must say what this table
  // says: a piece out of play that came to lie on the table is sent below it, and one
  // in play whose rounded pose crossed the edge leaves here too.
  if (!inPlay && board->CheckPoint(sent.position)) {
    record.position.y = board->bounds.min().y - 1.0f;
    bytes = RigidbodyData::Serialize(record);
    sent = Decoded(bytes, record);
  }
  if (inPlay && !board->CheckPoint(sent.position)) {
    c->Move(sent.position, sent.rotation);
    inPlay = c->inGame();
  }
  PlaceAt(*c, sent);
  stream_->elements[static_cast<size_t>(index)].Update();  // nothing more to stream of it
  if (!inPlay) announcedOut_[static_cast<size_t>(index)] = true;
  restRecords_[static_cast<size_t>(index)] = sent;
  ++traffic_.records;
  traffic_.recordBytes += bytes.size();
  if (NetworkingController* n = networking()) n->SendDataToOthers(SYNC_CHECKER, bytes);
}

void MultiMatchController::OnCheckerLeft(Checker& checker, bool thisRound) {
  // Outside a shot only the view owner may take a piece off: it tells the follower at
  // once, and its side's last piece decides the match for the other side.
  if (thisRound && !finished() && !roundCompleted() && isViewOwner_ && !inAction() && !turnDecided()) {
    const int index = pieces().IndexOf(checker);
    SendRecord(index, false);
    if (pieces().Drop(checker) && pieces().count(checker.type()) == 0 && ClaimDecision())
      Send(FINISH, Match::Opponent(checker.type()), true);
  }
  CheckerRemoved(checker);
}

void MultiMatchController::OnMineExploded(Mine& mine, const std::vector<Checker*>& targets) {
  if (!isViewOwner_ || finished()) return;
  const auto it = std::find_if(mines_.begin(), mines_.end(), [&](const MineLink& l) { return l.mine.get() == &mine; });
  if (it == mines_.end()) return;
  uint32_t mask = 0;
  for (Checker* c : targets) {
    const int index = c ? pieces().IndexOf(*c) : -1;
    if (index >= 0 && index < Gate::kMaskBits) mask |= 1u << index;
  }
  Send(EXPLODED, Gate::Exploded(static_cast<uint32_t>(it - mines_.begin()), mask), false);
}

// ---------------------------------------------------------------- what arrives

MultiMatchCommandGate::Situation MultiMatchController::Situation() const {
  Gate::Situation s = BaseSituation();
  s.roundLaidOut = stream_ && stream_->laidOut() && !roundCompleted();
  s.shooter = s.roundLaidOut && match() && match()->round() ? match()->round()->player : -1;
  s.decisionTaken = decisionTaken_;
  s.hitTaken = hitTaken_;
  s.pieceCount = stream_ ? static_cast<int>(stream_->elements.size()) : 0;
  s.mineCount = static_cast<int>(mines_.size());
  s.minesExploded = minesExploded_;
  return s;
}

void MultiMatchController::OnCommandReceived(int32_t code, int32_t value, uint32_t sender) {
  if (code == BOOSTER) return;  // the booster controller's own
  if (!Admit(Gate::Command(Situation(), code, value, sender), code, value, sender)) return;
  switch (code) {
    case START_MATCH:
      return StartMatch(value);
    case HIT:
      return ApplyHit(value);
    case EXPLODED:
      return ApplyExploded(value);
    default:
      return ApplyDecision(code, value);
  }
}

void MultiMatchController::ApplyHit(int32_t index) {
  hitTaken_ = true;
  PlaySound(SoundManager::Sound::Hit);
  Checker* c = stream_->elements[static_cast<size_t>(index)].checker();
  if (!c) return;
  FinishTurn(*c);
  // The press on this device shows its effect on the struck piece; the kick is the
  // shooter's to simulate.
  BoostStrike(*c);
}

void MultiMatchController::ApplyExploded(int32_t value) {
  const uint32_t mine = Gate::MineOf(value), mask = Gate::MaskOf(value);
  minesExploded_[mine] = true;
  std::vector<Checker*> targets;
  for (size_t i = 0; i < stream_->elements.size() && i < static_cast<size_t>(Gate::kMaskBits); ++i)
    if (mask & (1u << i))
      if (Checker* c = stream_->elements[i].checker()) targets.push_back(c);
  if (Mine* m = mines_[mine].mine.get()) m->Explode(targets);
}

void MultiMatchController::ApplyDecision(int32_t code, int32_t value) {
  using Kind = TurnJudge::Outcome::Kind;
  decisionTaken_ = true;
  CloseBoosterTurn();
  HoldRestPoses();
  onDecision.Invoke(code, value);
  if (code == NEXT_TURN) return Apply({Kind::NextTurn, value});
  if (code == NEXT_ROUND) {
    Apply({Kind::Draw, Match::Round::draw});
    // The round is over: its mines and pieces are laid out afresh with the next one.
    return ClearRound();
  }
  Apply({Kind::Won, value});
}

void MultiMatchController::OnDataReceived(int32_t metadata, const std::vector<uint8_t>& bytes, uint32_t sender) {
  RigidbodyData record;
  const Gate::Verdict verdict = Gate::Data(Situation(), metadata, bytes, sender, &record);
  if (!verdict) {
    Log("dropped data " + std::to_string(metadata) + " of " + std::to_string(bytes.size()) + " bytes from actor " +
        std::to_string(sender) + ": " + verdict.why);
    return;
  }
  ApplyRestRecord(record);
}

void MultiMatchController::ApplyRestRecord(const RigidbodyData& record) {
  // After the strike, records are the shooter's rest: the stream is stale from here.
  if (hitTaken_) streamClosed_ = true;
  SyncElement& element = stream_->elements[record.index];
  Checker* c = element.checker();
  Playground* board = playground().get();
  if (!c || !board) return;
  const bool inPlay = board->CheckPoint(record.position);
  if (inPlay && !c->inGame()) {
    // This copy fell off where the shooter's did not: it comes back, as it is there.
    Log("piece " + std::to_string(record.index) + " left this table only; put back");
    Ref<MultiMatchController> self(this);
    const int round = roundNumber_;
    const size_t side = static_cast<size_t>(c->type());
    c->Init(c->id, c->type(), side < players().size() ? players()[side]->skin : 0, *board,
            [self, round](Checker& left) {
              if (MultiMatchController* d = self.get()) d->OnCheckerLeft(left, round == d->roundNumber_);
            });
  }
  element.Sync(record);
  PlaceAt(*c, record);
  restRecords_[record.index] = record;
  if (!inPlay) {
    if (c->inGame()) c->Move(record.position, record.rotation);  // leaves: reported as any departure
    pieces().Drop(*c);
  }
}

void MultiMatchController::HoldRestPoses() {
  // The records arrive over several frames when the network is slow, and the follower's
  // table runs on meanwhile: a piece placed early can be nudged by one still moving
  // towards its own record. At the decision every piece in play stands where the
  // shooter's record put it, on both devices, so the next turn starts from one table.
  for (size_t i = 0; i < stream_->elements.size() && i < restRecords_.size(); ++i)
    if (Checker* c = stream_->elements[i].checker(); c && c->inGame()) PlaceAt(*c, restRecords_[i]);
}

// ---------------------------------------------------------------- leaving

void MultiMatchController::OnReleased() { SetMinesArmed(false); }

void MultiMatchController::FinishMatch(State state) {
  if (!matchFinished()) {
    StopListening();
    ClearRound();
  }
  RoundDriver::FinishMatch(state);
}

void MultiMatchController::ClearRound() {
  for (MineLink& link : mines_)
    if (Mine* m = link.mine.get()) m->onExploded().Unsubscribe(link.token);
  mines_.clear();
  minesExploded_.clear();
  announcedOut_.clear();
  restRecords_.clear();
  if (stream_) stream_->Clear();
}

uint64_t MultiMatchController::TableHash() const {
  // The rest records are the poses both devices placed their pieces at.
  std::vector<TurnPlayer::Pose> poses;
  std::vector<bool> inPlay(restRecords_.size(), false);
  for (const RigidbodyData& r : restRecords_) {
    TurnPlayer::Pose pose{};
    for (size_t layer = 0; layer < pose.size(); ++layer)
      pose[layer] = std::lround(r.GetParam(static_cast<int>(layer)) * 1000.0f);
    poses.push_back(pose);
  }
  for (int side = 0; side < Match::sides; ++side)
    for (const auto& c : GetCheckers(side))
      if (const int i = c.get() ? table().IndexOf(*c) : -1; i >= 0 && static_cast<size_t>(i) < inPlay.size())
        inPlay[static_cast<size_t>(i)] = true;
  return PoseHash(poses, inPlay);
}

void MultiMatchController::Update() {
  const float dt = engine().time().deltaTime;
  if (!(dt > 0.0f) || !stream_) return;
  SampleRest(dt);
  const auto& moving = pieces().movingElements();
  for (size_t i = 0; i < moving.size() && i < stream_->syncPlaygroundList.size(); ++i) {
    if (!moving[i].owner.get() || !moving[i].element) continue;
    // The view owner drives the elements; the follower takes the streamed values.
    if (isViewOwner_ || !started_)
      stream_->syncPlaygroundList[i] = moving[i].element->Refresh(dt);
    else
      moving[i].element->Sync(stream_->syncPlaygroundList[i], dt);
  }
}

}  // namespace dd

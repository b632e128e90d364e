/*
 * Sends one deliberately invalid message per match on top of ordinary play, so that the other
 * device's refusal can be checked. A table gives each kind its moment and the log text expected of
 * a streamed receiver. Update polls for that moment and then calls Send, except for the repeated
 * mine explosion, which goes out from a mine's own event. Both paths share sent_, which keeps a
 * second message from following. Init has to run first: without a driver nothing ever comes due.
 */
#include "online/PeerMisbehaviour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "match/RoundDriver.h"
#include "online/DataSynchronizer.h"
#include "online/MultiMatchCommandGate.h"
#include "online/NetworkingController.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/net/protocol/StreamWriter.h"
#include "table/Checker.h"
#include "table/Mine.h"
#include "table/RigidbodyData.h"

namespace dd {
namespace {

using Gate = MultiMatchCommandGate;
using Kind = PeerMisbehaviour::Kind;
using Moment = PeerMisbehaviour::Moment;

// The refusal texts in Kinds spell these numbers out, all but kNoActor, so changing one here means
// changing its text there.
constexpr int32_t kNoSide = 5;
constexpr int32_t kPastTheTable = 99;
constexpr uint32_t kNoMine = 200;  // above 127: a signed reading would see a negative mine
constexpr int32_t kNoBooster = 5;
constexpr int32_t kNoCommand = 42;
constexpr int32_t kNoData = 9;
constexpr int32_t kNoActor = 200;

}  // namespace

const std::vector<PeerMisbehaviour::KindInfo>& PeerMisbehaviour::Kinds() {
  // Built on the first call and kept, so the references Info returns stay valid.
  static const std::vector<KindInfo> kinds = {
      {Kind::BadSide, "bad-side", Moment::AfterOwnStrike, "dropped NEXT_TURN 5"},
      {Kind::PieceOutOfRange, "piece-out-of-range", Moment::OwnTurn, "dropped HIT 99"},
      {Kind::WrongSidesPiece, "wrong-side-piece", Moment::OwnTurn, "is not the shooter's"},
      {Kind::SecondStrike, "second-strike", Moment::AfterOwnStrike, "a second strike in one turn"},
      {Kind::MineOutOfRange, "mine-out-of-range", Moment::AfterOwnStrike, "mine 200"},
      {Kind::MineTwice, "mine-twice", Moment::OwnMine, "exploded already"},
      {Kind::RecordLength, "record-length", Moment::AfterOwnStrike, "where the mask announces"},
      {Kind::RecordMask, "record-mask", Moment::AfterOwnStrike, "mask sets bits above"},
      {Kind::NonFiniteStream, "non-finite-stream", Moment::AfterOwnStrike, "dropped a stream update"},
      {Kind::FromNonShooter, "from-non-shooter", Moment::OpponentTurn, "not the shooter"},
      {Kind::StartTwice, "start-twice", Moment::Started, "dropped START_MATCH"},
      {Kind::BoosterKind, "booster-kind", Moment::OpponentTurn, "booster of kind 5"},
      {Kind::UnknownCommand, "unknown-command", Moment::Started, "dropped command 42"},
      {Kind::UnknownData, "unknown-data", Moment::AfterOwnStrike, "dropped data 9"},
      // The streamed driver takes no recordings at all: each is dropped as unknown data.
      {Kind::RecordingLength, "recording-length", Moment::AfterOwnStrike, "dropped data"},
      {Kind::RecordingActor, "recording-actor", Moment::AfterOwnStrike, "dropped data"},
      {Kind::RecordingTimes, "recording-times", Moment::AfterOwnStrike, "dropped data"},
      {Kind::RecordingPiece, "recording-piece", Moment::AfterOwnStrike, "dropped data"},
  };
  return kinds;
}

const PeerMisbehaviour::KindInfo& PeerMisbehaviour::Info(Kind kind) {
  for (const KindInfo& k : Kinds())
    if (k.kind == kind) return k;
  // A kind without a row would borrow the last row's name and moment, so a new enumerator needs
  // its own entry in the table.
  return Kinds().back();
}

std::optional<PeerMisbehaviour::Kind> PeerMisbehaviour::Parse(std::string_view name) {
  for (const KindInfo& k : Kinds())
    if (name == k.name) return k.kind;
  return std::nullopt;
}

std::string PeerMisbehaviour::Names() {
  std::string all;
  for (const KindInfo& k : Kinds()) all += (all.empty() ? "" : ", ") + std::string(k.name);
  return all;
}

PeerMisbehaviour::~PeerMisbehaviour() {
  // The driver or a mine may be gone before this component, so each reference is checked before
  // unsubscribing.
  if (RoundDriver* d = driver_.get()) d->onShotTaken.Unsubscribe(shotToken_);
  for (MineWatch& w : mines_)
    if (Mine* m = w.mine.get()) m->onExploded().Unsubscribe(w.token);
}

void PeerMisbehaviour::Init(Kind kind, NetworkingController& networking, RoundDriver& driver, int localSide) {
  kind_ = kind;
  networking_ = &networking;
  driver_ = &driver;
  localSide_ = localSide;
  // The handler holds a Ref instead of a bare this, so a shot reported after this component is
  // gone finds null and does nothing.
  Ref<PeerMisbehaviour> self(this);
  shotToken_ = driver.onShotTaken.Subscribe([self](int side, int checkerId, Vector3) {
    PeerMisbehaviour* p = self.get();
    RoundDriver* d = p ? p->driver_.get() : nullptr;
    if (!d || side != p->localSide_) return;
    const Checker* c = d->table().Find(side, checkerId);
    // Kept as the table-wide index, the form that HIT and the recording metadata carry. A piece
    // that is not found gives -1, which keeps the AfterOwnStrike kinds from coming due.
    p->struckIndex_ = c ? d->table().IndexOf(*c) : -1;
  });
}

bool PeerMisbehaviour::Due() const {
  const RoundDriver* d = driver_.get();
  const Match* m = d ? d->match() : nullptr;
  if (!m || !m->round() || d->finished() || d->decided()) return false;
  const int shooter = m->round()->player;
  switch (Info(kind_).moment) {
    case Moment::Started:
      return true;
    case Moment::OwnTurn:
    case Moment::OwnMine:
      return shooter == localSide_ && d->turnOpen();
    case Moment::AfterOwnStrike:
      // The window runs from the recorded strike to the turn's decision; turnOpen is not asked
      // here, unlike for the kinds sent before a strike.
      return shooter == localSide_ && struckIndex_ >= 0 && !d->turnDecided();
    case Moment::OpponentTurn:
      return shooter != localSide_;
  }
  return false;
}

void PeerMisbehaviour::Update() {
  // Without the watchingMines_ test, each further Update in an open own turn would subscribe to
  // every mine again.
  if (sent_ > 0 || watchingMines_ || !Due()) return;
  if (Info(kind_).moment == Moment::OwnMine) return WatchMines();
  Send();
}

std::vector<uint8_t> PeerMisbehaviour::OwnRecord() const {
  RigidbodyData record;
  const RoundDriver* d = driver_.get();
  // Before any strike the record names the first piece of this side. That fallback reads the
  // driver's config, so callers must have checked the driver, as Send does.
  record.index = static_cast<uint8_t>(struckIndex_ >= 0 ? struckIndex_ : localSide_ * d->config().checkers);
  record.position = {0.25f, 0.5f, -0.75f};
  return RigidbodyData::Serialize(record);
}

void PeerMisbehaviour::Send() {
  NetworkingController* n = networking_.get();
  RoundDriver* d = driver_.get();
  if (!n || !d) return;
  const int opponent = Match::Opponent(localSide_);
  switch (kind_) {
    case Kind::BadSide:
      // Goes to all, as a real decision does, so this device receives it too.
      n->SendToAll(Gate::NEXT_TURN, kNoSide);
      break;
    case Kind::PieceOutOfRange:
      n->SendToOthers(Gate::HIT, kPastTheTable);
      break;
    case Kind::WrongSidesPiece:
      // Pieces are numbered side by side: with 8 a side, side 1 starts at index 8 and side 0 at 0,
      // so this is the opponent's first piece.
      n->SendToOthers(Gate::HIT, opponent * d->config().checkers);
      break;
    case Kind::SecondStrike:
      n->SendToOthers(Gate::HIT, struckIndex_);
      break;
    case Kind::MineOutOfRange:
      n->SendToOthers(Gate::EXPLODED, Gate::Exploded(kNoMine, 1));
      break;
    case Kind::MineTwice:
      return;  // sent from the explosion itself
    case Kind::RecordLength: {
      std::vector<uint8_t> bytes = OwnRecord();
      // The mask stays as it was, so it now announces one byte more than the record holds.
      bytes.pop_back();
      n->SendDataToOthers(Gate::SYNC_CHECKER, bytes);
      break;
    }
    case Kind::RecordMask: {
      std::vector<uint8_t> bytes = OwnRecord();
      bytes[1] |= 0x80;  // the mask's top bit: no layer of a record
      n->SendDataToOthers(Gate::SYNC_CHECKER, bytes);
      break;
    }
    case Kind::NonFiniteStream:
      // Returning here skips the count below, so Update tries again until the update goes out.
      if (!SendNonFiniteStream()) return;  // the stream is not this device's yet
      break;
    case Kind::FromNonShooter:
      // The side named is a real one; only the sender is wrong, since the kind comes due in the
      // opponent's turn.
      n->SendToAll(Gate::NEXT_TURN, localSide_);
      break;
    case Kind::StartTwice:
      n->SendToAll(Gate::START_MATCH, 0);
      break;
    case Kind::BoosterKind:
      n->SendToOthers(Gate::BOOSTER, kNoBooster);
      break;
    case Kind::UnknownCommand:
      n->SendToOthers(kNoCommand, 0);
      break;
    case Kind::UnknownData:
      n->SendDataToOthers(kNoData, OwnRecord());
      break;
    case Kind::RecordingLength:
    case Kind::RecordingActor:
    case Kind::RecordingTimes:
    case Kind::RecordingPiece: {
      // Sent as the turn-replay driver sends a shot: the struck piece as metadata.
      const int32_t theirs = opponent * d->config().checkers;
      // Only RecordingPiece gets foreign metadata; the other three name the piece really struck,
      // so that the fault lies in the bytes alone.
      n->SendDataToOthers(kind_ == Kind::RecordingPiece ? theirs : struckIndex_,
                          BrokenRecording(kind_, struckIndex_, theirs));
      break;
    }
  }
  ++sent_;
  engine().log().Info(std::string("PeerMisbehaviour: sent ") + Info(kind_).name);
}

std::vector<uint8_t> PeerMisbehaviour::BrokenRecording(Kind kind, int32_t struck, int32_t theirs) {
  // Each actor's key frames of a small nudge: {actor, time}.
  std::vector<std::pair<int32_t, int32_t>> frames = {{struck, 0}, {struck, 1}};
  size_t cut = 0;
  if (kind == Kind::RecordingLength) cut = 3;  // inside the last key frame
  if (kind == Kind::RecordingActor) frames[1].first = kNoActor;
  // Both times are valid by themselves, but they fall from 2 to 1.
  if (kind == Kind::RecordingTimes) frames = {{struck, 2}, {struck, 1}};
  if (kind == Kind::RecordingPiece) frames = {{theirs, 0}, {theirs, 1}};
  std::vector<uint8_t> bytes;
  std::array<int16_t, TurnPlayer::KeyFrame::VALUES> change{};
  change[0] = 5;
  for (const auto& [actor, time] : frames) TurnPlayer::KeyFrame::Create(actor, time, change).Pack(bytes);
  // A cut of 0 leaves the bytes whole, and the min keeps the subtraction from wrapping below zero.
  bytes.resize(bytes.size() - std::min(cut, bytes.size()));
  return bytes;
}

bool PeerMisbehaviour::SendNonFiniteStream() {
  // Only the stream object's owner is relayed, and ownership is asked for at the
  // turn's start on another channel than the stream: sent once it is granted.
  DataSynchronizer* sync = DataSynchronizer::Find(engine());
  RoundDriver* d = driver_.get();
  if (!sync || !sync->isMine() || !d) return false;
  net::StreamWriter writer;
  // As many element values as the table has (at least one), none of them a number.
  const size_t values = std::max<size_t>(1, d->table().movingElements().size());
  writer.WriteInt16(static_cast<int16_t>(values));
  for (size_t i = 0; i < values; ++i) writer.WriteFloat(std::numeric_limits<float>::quiet_NaN());
  net::Message::StateUpdate update;
  update.items.push_back({sync->viewId(), writer.take()});
  // The result reaches Send, where false leaves the message uncounted and open to another try.
  return networking_->client().SendRaw(net::Message{std::move(update)});
}

void PeerMisbehaviour::WatchMines() {
  // The streamed driver numbers mines in layout order, which is the order they were
  // made in, and so the order the engine lists them.
  watchingMines_ = true;
  Ref<PeerMisbehaviour> self(this);
  for (Mine* m : engine().FindObjectsOfType<Mine>()) {
    const int token = m->onExploded().Subscribe([self](Mine& mine, const std::vector<Checker*>& targets) {
      if (PeerMisbehaviour* p = self.get()) p->OnMineExploded(mine, targets);
    });
    // The place in this list later serves as the mine's number, so the order must stay as found.
    mines_.push_back({Ref<Mine>(m), token});
  }
}

void PeerMisbehaviour::OnMineExploded(Mine& mine, const std::vector<Checker*>& targets) {
  RoundDriver* d = driver_.get();
  NetworkingController* n = networking_.get();
  // Several mines may go off, but only the first explosion is repeated.
  if (sent_ > 0 || !d || !n || d->finished()) return;
  uint32_t index = 0;
  for (const MineWatch& w : mines_) {
    if (w.mine.get() == &mine) break;
    ++index;
  }
  uint32_t mask = 0;
  for (const Checker* c : targets) {
    const int i = c ? d->table().IndexOf(*c) : -1;
    // One bit per piece hit: pieces 1 and 4 give 2 + 16 = 18. Pieces not on the table, or past the
    // mask's width, are left out.
    if (i >= 0 && i < Gate::kMaskBits) mask |= 1u << i;
  }
  // The driver sent this very explosion a moment ago (it listens from the layout on).
  n->SendToOthers(Gate::EXPLODED, Gate::Exploded(index, mask));
  ++sent_;
  engine().log().Info(std::string("PeerMisbehaviour: sent ") + Info(kind_).name);
}

}  // namespace dd

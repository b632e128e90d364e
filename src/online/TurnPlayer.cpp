/*
 * Turns a shot into a byte recording of integer pose changes and plays such a recording back.
 * While recording, each update compares the pieces with their integer references, stores the
 * differences as key frames and advances the references by the same amounts. Replaying adds those
 * differences to references that must start out equal, so both ends reach the same integers. Play
 * and AfterReplays share one queue, which keeps replays and actions in the order they came. Init
 * comes first, since it fixes which piece an actor index means. Time is counted in updates, not
 * seconds.
 */
#include "online/TurnPlayer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "table/Checker.h"

namespace dd {

namespace {

constexpr int64_t kShortMax = std::numeric_limits<int16_t>::max();
constexpr int64_t kShortMin = std::numeric_limits<int16_t>::min();
// Far beyond any table; keeps the integer sums far from overflow.
constexpr double kMaxThousandths = 1e12;

// High byte first whatever the machine's own order: 300 is written as 1, then 44.
void PutShort(std::vector<uint8_t>& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u >> 8));
  out.push_back(static_cast<uint8_t>(u & 0xff));
}

// The caller has to make sure that two bytes remain at this position; nothing is checked here.
int16_t GetShort(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]));
}

void ZeroMotion(Checker& checker) {
  if (Rigidbody* b = checker.body.get()) {
    b->SetVelocity(Vector3::zero());
    b->SetAngularVelocity(Vector3::zero());
  }
}

}  // namespace

// ---- KeyFrame -----------------------------------------------------------------------

TurnPlayer::KeyFrame TurnPlayer::KeyFrame::Create(int32_t actor, int32_t time,
                                                  const std::array<int16_t, VALUES>& change) {
  // Only components that changed are kept, each marked by its bit: changes in values 0 and 2 give
  // mask 5 and count 2.
  KeyFrame k;
  k.actor = actor;
  k.time = time;
  for (int i = 0; i < VALUES; ++i) {
    if (change[static_cast<size_t>(i)] == 0) continue;
    k.values[static_cast<size_t>(i)] = change[static_cast<size_t>(i)];
    k.mask = static_cast<uint8_t>(k.mask | (1u << i));
    ++k.count;
  }
  return k;
}

// Writes a four-byte header and two bytes per changed component, so a frame with two changes takes
// eight bytes. Values go out in ascending bit order, the order Unpack reads them in.
void TurnPlayer::KeyFrame::Pack(std::vector<uint8_t>& out) const {
  out.push_back(static_cast<uint8_t>(actor & 0xff));
  out.push_back(mask);
  PutShort(out, static_cast<int16_t>(time));
  for (int i = 0; i < VALUES; ++i)
    if (mask & (1u << i)) PutShort(out, values[static_cast<size_t>(i)]);
}

// The offset moves past the frame only on success. On failure it still points at the frame's first
// byte, which is the position the error text gives.
std::optional<TurnPlayer::KeyFrame> TurnPlayer::KeyFrame::Unpack(std::span<const uint8_t> bytes, size_t& offset,
                                                                 std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<KeyFrame> {
    if (error) *error = "key frame at byte " + std::to_string(offset) + ": " + why;
    return std::nullopt;
  };
  if (offset > bytes.size() || bytes.size() - offset < kHeaderBytes) return fail("the bytes end inside its header");
  KeyFrame k;
  k.actor = bytes[offset];
  k.mask = bytes[offset + 1];
  k.time = GetShort(bytes, offset + 2);
  // Recording stores no frame without a change, so an empty mask cannot come from Pack on a
  // recorded frame.
  if (k.mask == 0) return fail("it carries no component");
  if (k.mask >> VALUES) return fail("its mask names components beyond the seventh");
  k.count = std::popcount(k.mask);
  if (bytes.size() - offset - kHeaderBytes < 2 * static_cast<size_t>(k.count))
    return fail("the bytes end inside its values");
  size_t at = offset + kHeaderBytes;
  for (int i = 0; i < VALUES; ++i)
    if (k.mask & (1u << i)) {
      k.values[static_cast<size_t>(i)] = GetShort(bytes, at);
      at += 2;
    }
  offset = at;
  return k;
}

// ---- Actor --------------------------------------------------------------------------

void TurnPlayer::Actor::Init() {
  // The reference is kept on purpose: a new recording or replay carries on from where the last one
  // left the piece.
  velocity = 0;
  frames.clear();
}

void TurnPlayer::Actor::GetData(std::vector<uint8_t>& bytes) const {
  for (const KeyFrame& k : frames) k.Pack(bytes);
}

Vector3 TurnPlayer::Actor::position() const {
  return {FromThousandths(reference[0]), FromThousandths(reference[1]), FromThousandths(reference[2])};
}

Quaternion TurnPlayer::Actor::rotation() const {
  const Quaternion q{FromThousandths(reference[3]), FromThousandths(reference[4]), FromThousandths(reference[5]),
                     FromThousandths(reference[6])};
  // Thousandths do not keep a quaternion unit; both devices normalise the same integers.
  return Quaternion::Dot(q, q) > 1e-12f ? q.normalized() : Quaternion::identity();
}

// ---- TurnPlayer ---------------------------------------------------------------------

int64_t TurnPlayer::ToThousandths(float value) {
  // NaN and infinity become 0, since neither clamping nor rounding would make a usable integer of
  // NaN.
  if (!std::isfinite(value)) return 0;
  // Scaled in double and then rounded to the nearest integer: 0.25 becomes 250, and -0.0126
  // becomes -13.
  const double scaled = std::clamp(static_cast<double>(value) * ACCURACY, -kMaxThousandths, kMaxThousandths);
  return std::llround(scaled);
}

float TurnPlayer::FromThousandths(int64_t value) { return static_cast<float>(static_cast<double>(value) / ACCURACY); }

TurnPlayer::Pose TurnPlayer::PoseOf(Vector3 p, Quaternion q) {
  return {ToThousandths(p.x), ToThousandths(p.y), ToThousandths(p.z), ToThousandths(q.x),
          ToThousandths(q.y), ToThousandths(q.z), ToThousandths(q.w)};
}

void TurnPlayer::Init(std::vector<Checker*> checkers) {
  Stop();
  checkers_.clear();
  actors_.clear();
  for (size_t i = 0; i < checkers.size(); ++i) {
    Checker* c = checkers[i];
    // A null piece keeps its slot, so the indices of the pieces after it do not shift.
    checkers_.emplace_back(c);
    Actor a;
    a.id = static_cast<int32_t>(i);
    if (c) a.reference = PoseOf(c->position(), c->rotation());
    actors_.push_back(std::move(a));
  }
  cursors_.assign(actors_.size(), 0);
}

void TurnPlayer::Init(std::vector<Checker*> checkers, const std::vector<Pose>& references) {
  // The poses read from the checkers are replaced where a reference is given; surplus references
  // are ignored, and pieces without one keep their own pose.
  Init(std::move(checkers));
  for (size_t i = 0; i < actors_.size() && i < references.size(); ++i) actors_[i].reference = references[i];
}

bool TurnPlayer::Record(int32_t index) {
  // A replay is moving the same references and frames that a recording would overwrite. Queued
  // work counts too, because it may start another replay.
  if (state_ == State::Playing || !queue_.empty()) {
    engine().log().Warning("TurnPlayer: no recording while the other side's shot is still being replayed");
    return false;
  }
  actorIndex = index;
  for (Actor& a : actors_) a.Init();
  state_ = State::Recording;
  time_ = 0;
  overrunLogged_ = false;
  return true;
}

// Queued replays and actions are dropped without their callbacks being called. Frames and
// references stay, so GetRecords and PlaceAtReferences still work after stopping.
void TurnPlayer::Stop() {
  if (state_ == State::Playing) SetImpactHandlers(false);
  state_ = State::None;
  onEnd_ = nullptr;
  queue_.clear();
}

std::vector<uint8_t> TurnPlayer::GetRecords() {
  data_.clear();
  // Frames are grouped by actor, not merged by time: everything of actor 0, then of actor 1. Times
  // therefore rise only within one actor, which is all that Decode asks for.
  for (const Actor& a : actors_) a.GetData(data_);
  return data_;
}

void TurnPlayer::PlaceAtReferences() {
  for (size_t i = 0; i < actors_.size(); ++i) {
    // The pose is computed from the integers, not taken from the simulated body, so a recorder and
    // a replayer with equal references place the piece alike.
    if (Checker* c = checkers_[i].get()) c->Place(actors_[i].position(), actors_[i].rotation());
    actors_[i].velocity = 0;
  }
}

std::optional<std::vector<std::vector<TurnPlayer::KeyFrame>>> TurnPlayer::Decode(std::span<const uint8_t> bytes,
                                                                                 std::string* error) const {
  return Decode(bytes, actors_.size(), error);
}

std::optional<std::vector<std::vector<TurnPlayer::KeyFrame>>> TurnPlayer::Decode(std::span<const uint8_t> bytes,
                                                                                 size_t actors, std::string* error) {
  // Empty input is valid and gives one empty list per actor; its replay ends at the first update.
  std::vector<std::vector<KeyFrame>> frames(actors);
  size_t offset = 0;
  while (offset < bytes.size()) {
    const size_t at = offset;
    auto k = KeyFrame::Unpack(bytes, offset, error);
    if (!k) return std::nullopt;
    auto fail = [&](const std::string& why) -> std::optional<std::vector<std::vector<KeyFrame>>> {
      if (error) *error = "key frame at byte " + std::to_string(at) + ": " + why;
      return std::nullopt;
    };
    if (k->actor >= static_cast<int32_t>(actors))
      return fail("actor " + std::to_string(k->actor) + " of " + std::to_string(actors) + " pieces");
    if (k->time < 0) return fail("negative time " + std::to_string(k->time));
    auto& list = frames[static_cast<size_t>(k->actor)];
    // PlayUpdate waits for a frame whose time equals the current one. A second frame at time 4
    // would still be waiting at 5 and would hold back all later frames of that actor.
    if (!list.empty() && k->time <= list.back().time)
      return fail("time " + std::to_string(k->time) + " of actor " + std::to_string(k->actor) + " is not after " +
                  std::to_string(list.back().time));
    list.push_back(*k);
  }
  return frames;
}

bool TurnPlayer::Play(std::span<const uint8_t> bytes, Callback onEnd, Callback onBegin) {
  std::string error;
  // Decoded before queueing, so a bad recording is refused at once even while another replay runs.
  // True means accepted, not finished.
  auto frames = Decode(bytes, &error);
  if (!frames) {
    engine().log().Warning("TurnPlayer: refused a recording of " + std::to_string(bytes.size()) + " bytes: " + error);
    return false;
  }
  Entry entry{std::move(*frames), std::move(onEnd), std::move(onBegin), {}};
  // The queue is checked as well as the state: during an end callback nothing is playing, yet
  // entries may be waiting, and a new one must not overtake them.
  if (state_ == State::Playing || !queue_.empty())
    queue_.push_back(std::move(entry));
  else
    Begin(std::move(entry));
  return true;
}

void TurnPlayer::AfterReplays(Callback action) {
  if (!action) return;
  if (state_ == State::Playing || !queue_.empty())
    queue_.push_back(Entry{{}, {}, {}, std::move(action)});
  else
    action();
}

void TurnPlayer::Begin(Entry entry) {
  // Stays -1 when no actor has a frame, so the first update, at time 0, already ends the replay.
  lastTime_ = -1;
  for (size_t i = 0; i < actors_.size(); ++i) {
    actors_[i].Init();
    if (i < entry.frames.size()) actors_[i].frames = std::move(entry.frames[i]);
    if (!actors_[i].frames.empty()) lastTime_ = std::max(lastTime_, actors_[i].frames.back().time);
  }
  cursors_.assign(actors_.size(), 0);
  onEnd_ = std::move(entry.onEnd);
  state_ = State::Playing;
  time_ = 0;
  SetImpactHandlers(true);
  // Called last, when the replay is fully set up but no key frame has been applied, so the
  // callback still sees the references of the shot's start.
  if (entry.onBegin) entry.onBegin();
}

void TurnPlayer::Update() {
  if (state_ == State::Recording) {
    RecordUpdate();
    ++time_;
  } else if (state_ == State::Playing) {
    PlayUpdate();
  }
}

void TurnPlayer::RecordUpdate() {
  if (time_ > kMaxTime) {
    // The pieces stay where the last key frame put their references; the recorder's
    // closing PlaceAtReferences puts them there, so both tables still agree.
    if (!overrunLogged_) engine().log().Warning("TurnPlayer: the shot outlasts the recording's time field");
    overrunLogged_ = true;
    return;
  }
  for (size_t i = 0; i < actors_.size(); ++i) {
    Checker* c = checkers_[i].get();
    if (!c) continue;
    Actor& a = actors_[i];
    const Pose now = PoseOf(c->position(), c->rotation());
    std::array<int16_t, KeyFrame::VALUES> change{};
    bool moved = false;
    for (size_t k = 0; k < change.size(); ++k) {
      // A jump beyond one key frame's range is carried over the following updates.
      const int64_t d = std::clamp(now[k] - a.reference[k], kShortMin + 1, kShortMax);
      change[k] = static_cast<int16_t>(d);
      // The reference advances by what was stored, not to the measured pose, so it matches what
      // the replay will add up. A jump of 40000 is stored as 32767 now and 7233 in the next
      // update, if the piece stays there.
      a.reference[k] += d;
      moved = moved || d != 0;
    }
    // A resting piece adds no bytes; a frame with no change would have an empty mask, which Unpack
    // refuses.
    if (moved) a.frames.push_back(KeyFrame::Create(a.id, time_, change));
  }
}

void TurnPlayer::PlayUpdate() {
  const float dt = engine().time().deltaTime;
  for (size_t i = 0; i < actors_.size(); ++i) {
    Actor& a = actors_[i];
    Vector3 step;
    size_t& cursor = cursors_[i];
    // An actor without a frame for this update keeps its reference and gets speed 0.
    if (cursor < a.frames.size() && a.frames[cursor].time == time_) {
      const KeyFrame& k = a.frames[cursor++];
      for (size_t v = 0; v < k.values.size(); ++v) a.reference[v] += k.values[v];
      step = {FromThousandths(k.values[0]), FromThousandths(k.values[1]), FromThousandths(k.values[2])};
    }
    // Speed comes from the key frame's position change: a step of (300, 0, 400) thousandths is 0.5
    // units, which over 0.02 seconds makes 25 per second. A zero frame time gives 0 instead of a
    // division by zero.
    a.velocity = dt > 0 ? step.magnitude() / dt : 0.0f;
    // Every piece is put back on its reference each update: a replayed body stays a
    // body, and what it met in the last physics step must not carry it off the path.
    if (Checker* c = checkers_[i].get()) {
      c->Move(a.position(), a.rotation());
      ZeroMotion(*c);
    }
  }
  // The last key frame is applied before the replay ends, in the same update.
  if (time_ >= lastTime_)
    EndReplay();
  else
    ++time_;
}

void TurnPlayer::EndReplay() {
  SetImpactHandlers(false);
  PlaceAtReferences();
  // The state is reset before the callback, which therefore sees the replay as over.
  state_ = State::None;
  // Taken out of the member first, so the callback can call Stop, which clears that member,
  // without destroying the function being run.
  Callback done = std::move(onEnd_);
  onEnd_ = nullptr;
  if (done) done();
  RunQueue();
}

void TurnPlayer::RunQueue() {
  // Actions run one after another until a replay begins; that replay's end then resumes the queue.
  while (state_ != State::Playing && !queue_.empty()) {
    Entry e = std::move(queue_.front());
    // Removed before it runs, because an action may call Stop and empty the queue.
    queue_.pop_front();
    if (e.action)
      e.action();
    else
      Begin(std::move(e));
  }
}

void TurnPlayer::SetImpactHandlers(bool on) {
  Ref<TurnPlayer> self(this);
  for (auto& ref : checkers_)
    if (Checker* c = ref.get()) {
      if (!on) {
        c->onHit = nullptr;
        continue;
      }
      // The player is looked up again at each hit through the Ref, so the handler does nothing if
      // the player is gone.
      c->onHit = [self](Checker& checker, Checker::Impact impact) {
        if (auto* s = self.get()) s->OnCheckerHit(checker, impact == Checker::Impact::Table);
      };
    }
}

void TurnPlayer::OnCheckerHit(Checker& checker, bool table) {
  if (state_ != State::Playing) return;
  for (size_t i = 0; i < checkers_.size(); ++i) {
    if (checkers_[i].get() != &checker) continue;
    // The body's own velocity is zeroed in each replay update and says nothing about the shot, so
    // the loudness follows the speed taken from the key frames. A piece that did not move in the
    // latest update makes no sound.
    const float speed = actors_[i].velocity;
    if (!(speed > 0.0f)) return;
    (table ? checker.tableCollision : checker.checkerCollision).Play(engine().random(), speed);
    return;
  }
}

}  // namespace dd

/*
 * Plays a side's turns by itself. Init hooks the bot to the side's events, and OnTurnStart keeps
 * the shot callback and schedules CalculateHit after a random delay. CalculateHit makes an Option
 * for each pair of own checker and target, probes and scores its line, sorts the options and draws
 * one from the best few. ChooseShot turns that into a force, aiming at a free spot from
 * FindRelocationPoint when an obstacle is in front. The casts share one hit buffer, so results
 * must be read before the next cast.
 */
#include "match/BotController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "match/MatchController.h"
#include "platform/engine/Engine.h"
#include "platform/math/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "table/Checker.h"
#include "table/Obstacle.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"

namespace dd {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Two checkers this close have no direction between them.
constexpr float kCoincident = 1e-5f;

// Negative means a comes first. Equal values give 0, and so do two infinite exit costs.
int Order(float a, float b) { return a < b ? -1 : (b < a ? 1 : 0); }
int Order(size_t a, size_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

bool IsChecker(const GameObject& go) { return go.CompareTag(Checker::TAG); }
bool IsObstacle(const GameObject& go) { return go.CompareTag(Obstacle::TAG) && go.GetComponent<Obstacle>(); }

// A probe slides along the cloth, which is neither a checker nor an obstacle: leaving
// its layer out spares an exact sweep against it in every probe.
constexpr int kProbeLayers = PhysicsWorld::kDefaultRaycastLayers & ~(1 << PlaygroundBuilder::TABLE_LAYER);

}  // namespace

// ---- Option -----------------------------------------------------------------------

float BotController::Option::distance() const {
  return checker && target ? Vector3::Distance(checker->position(), target->position()) : 0.0f;
}

// The world origin stands for "no exit", so a point closer to it than 1e-5 also counts as none.
bool BotController::Option::hasExit() const { return (exitPoint - Vector3::zero()).sqrMagnitude() >= 1e-10f; }

bool BotController::Option::CheckFrontObstacle() const {
  const Vector3 p = checker->position();
  const float d = distance();
  return std::any_of(obstacles.begin(), obstacles.end(), [&](Vector3 q) { return Vector3::Distance(q, p) < d; });
}

// Fills the three values PriorityComparer compares; lower is better in each. The direction must
// already have unit length and the probe must have filled both lists.
void BotController::Option::Score() {
  const Vector3 p = checker->position();
  const float d = distance();
  // A bound of 0 would divide by zero; such a disc scores as the smallest one.
  const float r = std::max(checker->bound, 1e-5f);
  // With a unit direction the cross product's length is the distance of q from the line. The
  // result is 1 on the line, 0 at one bound away and negative farther out: with a bound of 0.5, a
  // point 0.25 off gives 0.5.
  auto offLine = [&](Vector3 q) { return 1.0f - Vector3::Cross(direction, q - p).magnitude() / r; };

  obstacleScore = 0.0f;
  // An obstacle exactly on the line adds 2 in front of the target and 1 beyond it.
  for (Vector3 q : obstacles) obstacleScore += offLine(q) + (Vector3::Distance(q, p) < d ? 1.0f : 0.0f);

  // Own checkers hurt most, above all when they stand beyond the target (they are the
  // ones that follow it off); opposing checkers in front spoil the aim more than
  // those beyond.
  collisionScore = 0.0f;
  for (const Checker* k : collisions) {
    const Vector3 pk = k->position();
    const bool nearer = Vector3::Distance(pk, p) < d;
    // Half a bound off the line, an own checker beyond the target adds 500 and an opposing one
    // there 0.5; in front they add 50 and 5.
    const float w = k->type() == checker->type() ? (nearer ? 100.0f : 1000.0f) : (nearer ? 10.0f : 1.0f);
    collisionScore += w * offLine(pk);
  }

  // Without an exit the cost is infinite, so among lines with nothing on them such an option sorts
  // last.
  exitCost = hasExit() ? Vector3::Distance(p, exitPoint) + Vector3::Distance(target->position(), exitPoint) : kInfinity;
}

// Drops the pointers and empties the lists before the option goes to the pool. The direction, exit
// point and scores may stay, since CalculateHit sets them again for each option.
void BotController::Option::Release() {
  checker = nullptr;
  target = nullptr;
  collisions.clear();
  obstacles.clear();
}

int BotController::Option::PriorityComparer::Compare(const Option& a, const Option& b) const {
  // Obstacles decide before anything else: a line with one obstacle loses to a line with none and
  // four checkers on it. When both have equally many, only the obstacle score counts and checkers
  // are ignored.
  if (!a.obstacles.empty() || !b.obstacles.empty()) {
    if (a.obstacles.size() != b.obstacles.size()) return Order(a.obstacles.size(), b.obstacles.size());
    return Order(a.obstacleScore, b.obstacleScore);
  }
  // The count comes before the weights, so one own checker beyond the target, worth up to 1000,
  // still beats two opposing ones.
  if (a.collisions.size() != b.collisions.size()) return Order(a.collisions.size(), b.collisions.size());
  if (!a.collisions.empty()) return Order(a.collisionScore, b.collisionScore);
  return Order(a.exitCost, b.exitCost);
}

// ---- BotController ----------------------------------------------------------------

BotController::BotController() {
  RegisterMethod("CalculateHit", [this] { CalculateHit(); });
}

void BotController::Init(std::shared_ptr<Player> side) {
  PlayerController::Init(std::move(side));
  if (!player) return;
  // The side may outlive this bot (a mode hands it to another controller).
  Ref<BotController> self(this);
  // Wraps a call so that it goes through the Ref instead of a bare this; once the Ref is empty,
  // the event does nothing.
  auto with = [self](auto call) {
    return [self, call](auto&&... args) {
      if (BotController* bot = self.get()) call(*bot, args...);
    };
  };
  player->onMatchInit = with([](BotController& b, MatchController& c) { b.OnMatchInit(c); });
  player->onTurnFinish = with([](BotController& b) { b.CancelCalculation(); });
  // The empty handler replaces whatever an earlier controller of this side had set.
  player->onRoundStart = with([](BotController&, int) {});
  player->onTurnStart = with([](BotController& b, Player::ShotCallback cb, float limit) { b.OnTurnStart(cb, limit); });
  player->onRoundFinish = with([](BotController& b) { b.CancelCalculation(); });
  player->onMatchFinish = with([](BotController& b) { b.OnMatchEnd(); });
  player->onMatchAborted = with([](BotController& b) { b.OnMatchEnd(); });
}

void BotController::OnMatchInit(MatchController&) {
  // The in-match screen's turn timer would be hidden here; the bot needs nothing else
  // from the driver.
}

void BotController::OnTurnStart(Player::ShotCallback callback, float) {
  callback_ = std::move(callback);
  turnInProcess_ = true;
  // The driver's own turn timer keeps running; it ends the turn when no shot comes.
  Invoke("CalculateHit", calculateDelay.random(engine().random()));
}

void BotController::CancelCalculation() {
  // The flag is set when CalculateHit is scheduled and cleared when it shoots, so without it there
  // is no pending call to cancel.
  if (turnInProcess_) CancelInvoke("CalculateHit");
}

void BotController::OnMatchEnd() {
  CancelCalculation();
  Remove();
}

void BotController::Remove() { engine().Destroy(gameObject()); }

void BotController::ClearOptions() {
  for (auto& option : options_) {
    option->Release();
    pool_.push_back(std::move(option));
  }
  options_.clear();
}

// Reuses the option that has waited longest in the pool and allocates only when none is left, so
// later turns mostly recycle earlier ones.
std::unique_ptr<BotController::Option> BotController::GetEmptyOption() {
  if (pool_.empty()) return std::make_unique<Option>();
  std::unique_ptr<Option> option = std::move(pool_.front());
  pool_.pop_front();
  return option;
}

float BotController::Reach(const Playground& table) const {
  // "As far as it goes" made finite: no probe from inside the table needs more than
  // the diagonals of both areas.
  return table.bounds.size().magnitude() + table.maxArea.size().magnitude() + 1.0f;
}

// Sweeps a box of the checker's size along the line, past the target to the far side, so checkers
// that would follow it off are found too. The shooter and the target are left out of the
// collisions.
void BotController::Probe(Option& option, PhysicsWorld& physics, float reach) {
  Checker& c = *option.checker;
  const int n =
      physics.BoxCastAll(c.center(), c.extents(), option.direction, Quaternion::LookRotation(option.direction), reach,
                         hits_.data(), kBufferSize, kProbeLayers);
  for (int i = 0; i < n; ++i) {
    const RaycastHit& hit = hits_[static_cast<size_t>(i)];
    if (!hit.collider) continue;
    const GameObject& go = hit.collider->gameObject();
    if (IsChecker(go)) {
      Checker* k = go.GetComponent<Checker>();
      if (k && k != option.checker && k != option.target && k->inGame()) option.collisions.push_back(k);
    } else if (IsObstacle(go)) {
      // Keeps the point of contact rather than the obstacle's centre, so the scores measure where
      // the sweep touches it.
      option.obstacles.push_back(hit.point);
    }
  }
}

void BotController::CalculateHit() {
  // Options hold bare checker pointers that are meant for one calculation only, so last turn's are
  // released before any early return.
  ClearOptions();
  // The callback is empty before the first turn and after a shot, so a stray call cannot shoot
  // twice.
  if (!player || !callback_) return;
  Playground* table = player->playground().get();
  PhysicsWorld* physics = engine().services().Get<PhysicsWorld>();
  if (table && physics) {
    const float reach = Reach(*table);
    const MatchController::Checkers own = player->checkers();
    const MatchController::Checkers targets = player->targets();
    for (const Ref<Checker>& cRef : own) {
      Checker* c = cRef.get();
      if (!c) continue;
      for (const Ref<Checker>& tRef : targets) {
        Checker* t = tRef.get();
        if (!t) continue;
        const Vector3 delta = t->position() - c->position();
        const float length = delta.magnitude();
        if (length <= kCoincident) continue;  // no line of fire between them
        std::unique_ptr<Option> option = GetEmptyOption();
        option->checker = c;
        option->target = t;
        option->direction = delta / length;
        // A pooled option may still carry an old exit point; the reset makes hasExit report none
        // unless a new one is written.
        option->exitPoint = Vector3::zero();
        table->GetExitPoint(Ray(c->position(), option->direction), option->exitPoint);
        Probe(*option, *physics, reach);
        option->Score();
        options_.push_back(std::move(option));
      }
    }
  }
  if (options_.empty()) {
    // No shot is sent here and the callback is kept.
    engine().log().Info("No options");
    return;
  }
  std::sort(options_.begin(), options_.end(),
            [this](const auto& a, const auto& b) { return optionComparer_.Compare(*a, *b) < 0; });

  Random& random = engine().random();
  const int n = accuracy.option.random(random);
  // If the draw gives 3 and there are 8 options, the index is 0, 1 or 2; with 2 options it is 0 or
  // 1. A draw below 1 takes the best option.
  const int m = std::min(n, static_cast<int>(options_.size()));
  const int index = m < 1 ? 0 : random.Range(0, m);
  const Option& chosen = *options_[static_cast<size_t>(index)];
  Vector3 shot;
  // The result is not tested: when no free spot was found, shot is zero and the callback still
  // receives it.
  ChooseShot(chosen, shot);
  // The turn's state is cleared before the call, because the callback could lead straight into
  // another OnTurnStart, whose new state a later reset would wipe out.
  turnInProcess_ = false;
  Player::ShotCallback callback = std::move(callback_);
  // A move need not empty its source, and the check at the top relies on an empty callback_.
  callback_ = nullptr;
  callback(chosen.checker->id, shot);
}

bool BotController::ChooseShot(const Option& option, Vector3& shot) {
  const Vector3 p = option.checker->position();
  const Vector3 t = option.target->position();
  // Without an exit point the path is measured to the target itself, not to the world
  // origin that stands in for "none".
  const Vector3 ref = option.hasExit() ? option.exitPoint : t;
  Vector3 direction = option.direction;
  // A checker 6 from the exit with a target 2 from it gives 8. Without an exit the second term is
  // 0 and the plain distance to the target remains.
  float length = Vector3::Distance(p, ref) + Vector3::Distance(t, ref);
  if (!option.isPathClean()) {
    if (option.CheckFrontObstacle()) {
      Vector3 spot;
      if (!FindRelocationPoint(option, spot)) {
        shot = Vector3::zero();
        return false;
      }
      // The shot now only moves the checker to the spot, so its force follows that distance and
      // not the way to the exit.
      direction = (spot - p).normalized();
      length = Vector3::Distance(p, spot);
    } else {
      // Each checker on the line adds its own way to the exit, asking for more force: 8 plus one
      // checker 1.5 away gives 9.5.
      for (const Checker* k : option.collisions) length += Vector3::Distance(k->position(), ref);
    }
  }
  Random& random = engine().random();
  // Force is drawn before angle; swapping the two would change the shots of a seeded run.
  const float f = accuracy.force.random(random);
  const float a = accuracy.angle.random(random);
  shot = (Quaternion::AngleAxis(a, Vector3::up()) * direction) * (distanceToForce.Evaluate(length) * f);
  return true;
}

// Tries each free spot of the table and keeps the cheapest, judged by what lies on the way there
// and then on the line from there to the target. On equal cost the earlier spot stays. It returns
// false, with result untouched, when no spot is free.
bool BotController::FindRelocationPoint(const Option& option, Vector3& result) {
  PhysicsWorld* physics = engine().services().Get<PhysicsWorld>();
  Playground* table = player ? player->playground().get() : nullptr;
  if (!physics || !table || !option.checker || !option.target) return false;
  const Checker* c = option.checker;
  const Checker* t = option.target;
  const Vector3 p = c->position();
  const float reach = Reach(*table);
  float best = kInfinity;
  for (Vector3 s : table->GetSpots()) {
    if (!CheckSpot(s, table->grid.offset * 0.5f)) continue;
    // Trouble on the way to the spot weighs ten times that on the later shot. One checker on each
    // leg costs 10 + 1 = 11, still better than a single obstacle on the way, at 100.
    float cost = 0.0f;
    const Vector3 v = s - p;
    // A spot where the checker already stands has no direction to cast along, so this leg costs
    // nothing.
    if (v.magnitude() > kCoincident) {
      const int n = physics->BoxCastAll(p, c->extents(), v.normalized(), Quaternion::LookRotation(v), v.magnitude(),
                                        hits_.data(), kBufferSize, kProbeLayers);
      for (int i = 0; i < n; ++i) {
        const Collider* col = hits_[static_cast<size_t>(i)].collider;
        if (!col) continue;
        const GameObject& go = col->gameObject();
        if (IsChecker(go) && go.GetComponent<Checker>() != c)
          cost += 10.0f;
        else if (go.CompareTag(Obstacle::TAG))
          cost += 100.0f;
      }
    }
    const Vector3 w = t->position() - s;
    if (w.magnitude() > kCoincident) {
      // This cast runs the full reach, so checkers behind the target count as well.
      const int n = physics->BoxCastAll(s, c->extents(), w.normalized(), Quaternion::LookRotation(w), reach,
                                        hits_.data(), kBufferSize, kProbeLayers);
      for (int i = 0; i < n; ++i) {
        const Collider* col = hits_[static_cast<size_t>(i)].collider;
        if (!col) continue;
        const GameObject& go = col->gameObject();
        if (IsChecker(go)) {
          const Checker* k = go.GetComponent<Checker>();
          if (k && k != t && k->inGame()) cost += 1.0f;
        } else if (go.CompareTag(Obstacle::TAG)) {
          cost += 10.0f;
        }
      }
    }
    if (cost < best) {
      best = cost;
      result = s;
    }
  }
  // A free spot has a finite cost, so best stays infinite only if every spot was refused.
  return best < kInfinity;
}

bool BotController::CheckSpot(Vector3 point, float range) {
  PhysicsWorld* physics = engine().services().Get<PhysicsWorld>();
  if (!physics) return true;
  const int n = physics->OverlapSphere(point, range, colliders_.data(), kBufferSize);
  for (int i = 0; i < n; ++i) {
    const Collider* col = colliders_[static_cast<size_t>(i)];
    if (!col) continue;
    const GameObject& go = col->gameObject();
    // The moving checker is not exempt, so a spot its own collider overlaps is refused too.
    if (go.CompareTag(Checker::TAG) || go.CompareTag(Obstacle::TAG)) return false;
  }
  return true;
}

}  // namespace dd

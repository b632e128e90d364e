#pragma once
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "match/Player.h"
#include "match/PlayerController.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"
#include "shell/Range.h"

namespace dd {

class Checker;
class Collider;
class PhysicsWorld;
class Playground;

// The computer side. When its turn starts it thinks for a while, then probes the
// straight shot from each of its checkers to each opponent checker with box casts,
// ranks the candidates (obstacles in the way are worst, then own and opposing checkers
// in the way, then the cheapest clean knock-out), picks one of the best at random and
// spoils aim and power by its random errors. Every draw comes from the engine's shared
// source, so a seeded match repeats. Its tuning is designer data, template by template.
class BotController : public PlayerController {
 public:
  static constexpr int kBufferSize = 100;

  struct Accuracy {
    Range::Float angle{0.0f, 0.0f};  // degrees of turn about the vertical
    Range::Int option{1, 1};         // how many of the best candidates the pick draws from
    Range::Float force{1.0f, 1.0f};  // factor on the power
  };

  // One candidate shot, pooled from turn to turn.
  class Option {
   public:
    Checker* checker = nullptr;  // own checker to strike
    Checker* target = nullptr;   // opponent checker aimed at
    std::vector<Checker*> collisions;  // other checkers in play swept by the probe
    std::vector<Vector3> obstacles;    // where the probe touched obstacles
    Vector3 direction;                 // unit, checker towards target
    Vector3 exitPoint;                 // where the line of fire leaves the table; zero: none

    // Ranking figures, worked out once the probe is done (Score).
    float obstacleScore = 0.0f;
    float collisionScore = 0.0f;
    float exitCost = 0.0f;

    float distance() const;
    bool isPathClean() const { return obstacles.empty() && collisions.empty(); }
    bool hasExit() const;
    // An obstacle point nearer to the checker than the target is.
    bool CheckFrontObstacle() const;
    void Score();
    void Release();

    class PriorityComparer {
     public:
      // Negative puts a first: fewer obstacles, then fewer and lighter checkers in the
      // way, then the cheaper knock-out.
      int Compare(const Option& a, const Option& b) const;
    };
  };

  Range::Float calculateDelay{1.0f, 1.0f};  // thinking seconds before a shot
  AnimationCurve distanceToForce;           // path length → power (drag units, 0..1)
  Accuracy accuracy;

  BotController();

  void Init(std::shared_ptr<Player> player) override;

  // The decision: probes, ranks, picks and reports one shot through the turn callback.
  void CalculateHit();
  // The free grid spot that is cheapest to move the option's checker to and to shoot
  // from at its target; false when no spot is free.
  bool FindRelocationPoint(const Option& option, Vector3& result);
  // No checker and no obstacle within `range` of `point`.
  bool CheckSpot(Vector3 point, float range);

  const std::vector<std::unique_ptr<Option>>& options() const { return options_; }
  bool turnInProcess() const { return turnInProcess_; }

 private:
  void OnMatchInit(MatchController& controller);
  void OnTurnStart(Player::ShotCallback callback, float timeLimit);
  void CancelCalculation();
  void OnMatchEnd();
  void Remove();

  void ClearOptions();
  std::unique_ptr<Option> GetEmptyOption();
  void Probe(Option& option, PhysicsWorld& physics, float reach);
  bool ChooseShot(const Option& option, Vector3& shot);
  float Reach(const Playground& table) const;

  std::vector<std::unique_ptr<Option>> options_;
  std::deque<std::unique_ptr<Option>> pool_;
  std::array<RaycastHit, kBufferSize> hits_{};
  std::array<Collider*, kBufferSize> colliders_{};
  Option::PriorityComparer optionComparer_;
  Player::ShotCallback callback_;
  bool turnInProcess_ = false;
};

}  // namespace dd

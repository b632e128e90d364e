/*
 * Builds a physics world with a floor and a playground in the constructor, then lets a test add
 * discs and advance time in fixed frames. Checkers that leave play are reported through the
 * callback given to Init and collected in `removed`, while engine log lines go to `lines` for
 * Logged to search. Test fixtures inherit from it and use its members directly.
 */
#pragma once
// A small table for obstacle and mine tests: a floor, a playground and discs that are
// real checkers in play.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "table/Checker.h"
#include "table/ExplosionAnimation.h"
#include "table/Playground.h"

namespace dd::testing {

class ObstacleTestTable {
 public:
  static constexpr float kRadius = 0.3f;
  static constexpr float kHeight = 0.2f;
  static constexpr float kStep = 1.0f / 120;

  ObstacleTestTable() {
    PhysicsWorld::Install(engine);
    GameObject& floor = engine.CreateGameObject("Table");
    floor.SetTag(Checker::TABLE);
    // A slab 0.2 thick centred at -0.1 has its top at y = 0, so a disc 0.2 high rests with its
    // centre at 0.1, the playground's height.
    floor.transform().SetPosition({0, -0.1f, 0});
    floor.AddComponent<BoxCollider>(Vector3{20, 0.2f, 20});
    playground = &engine.CreateGameObject("Playground").AddComponent<Playground>();
    playground->bounds = Bounds(Vector3::zero(), Vector3{10, 4, 14});
    playground->height = kHeight / 2;
  }

  // A checker in play at (x, resting height, z).
  Checker& AddChecker(float x, float z) {
    GameObject& go = engine.CreateGameObject("Disc");
    go.SetTag(Checker::TAG);
    go.transform().SetPosition({x, kHeight / 2, z});
    auto& body = go.AddComponent<Rigidbody>(0.1f);
    body.SetDrag(0.5f);
    go.AddComponent<CylinderCollider>(kRadius, kHeight);
    auto& anim = go.AddComponent<ExplosionAnimation>();
    auto& k = go.AddComponent<Checker>();
    k.body = &body;
    k.explosionAnimation = &anim;
    k.bound = kRadius;
    // The first argument is the list's size before the push below, so the numbers run 0, 1, 2 in
    // order of adding.
    k.Init(static_cast<int>(checkers.size()), 0, 0, *playground, [this](Checker& c) { removed.push_back(&c); });
    checkers.push_back(&k);
    return k;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kStep);
  }
  bool Logged(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // Declared before the engine because the log sink writes here: the list must exist first and
  // outlive it.
  std::vector<std::string> lines;
  Engine engine{Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) { lines.push_back(l); }}};
  Playground* playground = nullptr;
  std::vector<Checker*> checkers;
  std::vector<Checker*> removed;
};

}  // namespace dd::testing

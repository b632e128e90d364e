/*
 * Initialises the obstacles and checkers under its object, then advances the obstacles by the
 * frame time. Obstacles come first because they need no table, while the checkers are skipped
 * without one.
 */
#include "online/TestEngine.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "table/Checker.h"
#include "table/MovingObstacle.h"
#include "table/Playground.h"

namespace dd {

void TestEngine::Start() {
  for (MovingObstacle* o : gameObject().GetComponentsInChildren<MovingObstacle>()) {
    o->Init();
    movingObstacles_.emplace_back(o);
  }
  Playground* table = playground.get();
  if (!table) {
    engine().log().Warning("TestEngine: no table; the checkers under it stay still");
    return;
  }
  for (Checker* c : gameObject().GetComponentsInChildren<Checker>()) {
    // The size is read before the checker is added, so ids run 0, 1, 2.
    c->Init(static_cast<int>(checkers_.size()), 0, 0, *table);
    checkers_.emplace_back(c);
  }
}

void TestEngine::Update() {
  const float dt = engine().time().deltaTime;
  if (!(dt > 0.0f)) return;
  for (const Ref<MovingObstacle>& o : movingObstacles_)
    if (MovingObstacle* m = o.get()) m->Refresh(dt);
}

}  // namespace dd

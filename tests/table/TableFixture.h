/*
 * Gives table tests a ready scene: the constructor sets up physics and the checker template, then
 * builds the table and activates its first layout. Tests place checkers, step frames and look at
 * the log or the removal count.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "table/Checker.h"
#include "table/CheckerTemplate.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"
#include "table/PlaygroundDesign.h"

namespace dd::test {

// An engine with physics, the default checker template and a table carrying the
// given layouts (the default classic one when none is given), layout 0 active.
struct TableFixture {
  std::vector<std::string> logLines;
  // The sink captures this and writes to logLines, so the lines are declared before the engine and
  // the fixture must stay at one address.
  Engine engine{Engine::Options{.seed = 7, .logSink = [this](Log::Level, const std::string& line) {
                                  logLines.push_back(line);
                                }}};
  Playground* table = nullptr;
  int removals = 0;

  explicit TableFixture(std::vector<PlaygroundDesign::Layout> layouts = {PlaygroundDesign::DefaultClassic()}) {
    PhysicsWorld::Install(engine);
    CheckerTemplate::Register(engine, CheckerTemplate::Design{});
    PlaygroundDesign design;
    design.layouts = std::move(layouts);
    table = &PlaygroundBuilder::Build(engine, design);
    table->InitScheme(0);
  }

  // All checkers placed here share one removal counter.
  Checker& Place(Vector3 position, int side = 0, int id = 0) {
    Checker* c = Checker::Instantiate(engine, *table->checker(), position, table->GetCheckerRotation(side));
    c->Init(id, side, 0, *table, [this](Checker&) { ++removals; });
    return *c;
  }

  void Run(float seconds) {
    // Partial frames are dropped: 0.51 s gives 30.6, so 30 frames run.
    for (int i = 0, n = static_cast<int>(seconds * 60.0f); i < n; ++i) engine.Frame(1.0f / 60.0f);
  }

  bool Logged(const std::string& part) const {
    for (const auto& l : logLines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace dd::test

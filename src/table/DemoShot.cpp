/*
 * Plays one shot without a player and writes what happens as JSON, one object per line. It builds
 * the table from the assets, sets up a layout, strikes a checker of side 0 towards the nearest one
 * of side 1 and steps frames of 1/60 s until the checkers in play are still or the time limit is
 * reached. Callbacks hung on the mines and checkers write events along the way; the closing line
 * carries the final positions and a hash of the physics state.
 */
#include "table/DemoShot.h"

#include "table/TableFromAssets.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "platform/engine/Collision.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "shell/AssetPaths.h"
#include "shell/GameSettings.h"
#include "table/Checker.h"
#include "table/CheckerTemplate.h"
#include "table/ClassicPlayground.h"
#include "table/ElementsController.h"
#include "table/LayoutLoader.h"
#include "table/Mine.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"
#include "table/PlaygroundElement.h"
#include "table/PlaygroundSyncElement.h"
#include "table/SkinManager.h"

namespace dd {

namespace {

using Json = nlohmann::json;

Json Vec(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
Json Id(const Checker& c) { return Json::array({c.type(), c.id}); }

// Writes a checker's collision beginnings as events. The table a disc rests on from the
// start says nothing, so table contacts are written only for discs out of play.
class CollisionReporter : public Component {
 public:
  std::ostream* out = nullptr;
  bool enabledOutput = true;

 protected:
  void OnCollisionEnter(const Collision& collision) override {
    if (!out || !enabledOutput || !collision.gameObject) return;
    const Checker* self = gameObject().GetComponent<Checker>();
    const GameObject& other = *collision.gameObject;
    const Checker* peer = other.GetComponent<Checker>();
    if (!self) return;
    if (other.CompareTag(Checker::TABLE) && self->inGame()) return;
    // A pair of checkers hears the contact twice; one line is enough.
    if (peer && (peer->type() * 1000 + peer->id) < (self->type() * 1000 + self->id)) return;
    // Of two checkers the one with the smaller key gets here: side 0, id 3 gives 3 and side 1, id
    // 2 gives 1002, so side 0 writes the line. Ids must stay below 1000 or keys of the two sides
    // could meet.
    Json line = {{"event", "collision"}, {"frame", engine().time().frameCount}, {"checker", Id(*self)},
                 {"tag", gameObject().tag()}, {"with", other.tag()}, {"point", Vec(collision.point)},
                 {"speed", collision.relativeVelocity.magnitude()}};
    if (peer) line["other"] = Id(*peer);
    *out << line.dump() << '\n';
  }
};

}  // namespace

DemoShotResult RunDemoShot(Engine& engine, const DemoShotOptions& options, std::ostream& jsonOut) {
  DemoShotResult result;
  const std::string dir = options.assetsDir.empty() ? AssetsPath() : options.assetsDir;
  const Log& log = engine.log();

  PhysicsWorld& world = PhysicsWorld::Install(engine);
  if (!engine.FindObjectOfType<ElementsController>())
    engine.CreateGameObject("ElementsController").AddComponent<ElementsController>();

  GameSettings settings = GameSettings::LoadFile(dir + "/settings.json", log);
  TableFromAssets built = TableFromAssets::Build(engine, settings, dir);
  Playground& table = *built.playground;
  const auto& needs = built.needs;

  if (options.layout < 0 || options.layout >= static_cast<int>(table.schemes.size())) {
    log.Error("demo-shot: no layout " + std::to_string(options.layout) + "; layouts are 0.." +
              std::to_string(table.schemes.size() - 1));
    // Exit code 2 marks a run that ended before the strike; the later early returns use it too.
    result.exitCode = 2;
    return result;
  }

  // Lay out the round as the local driver does.
  std::vector<PlaygroundSyncElement*> moving;
  for (PlaygroundElement* element : table.InitScheme(options.layout)) {
    element->Init();
    if (auto* sync = dynamic_cast<PlaygroundSyncElement*>(element)) moving.push_back(sync);
    // The handler captures references to this call's arguments, so they must stay alive for as
    // long as the mine can explode.
    if (auto* mine = dynamic_cast<Mine*>(element))
      mine->onExploded().Subscribe([&engine, &jsonOut, &options](Mine& m, const std::vector<Checker*>& hit) {
        if (!options.printEvents) return;
        Json ids = Json::array();
        for (const Checker* c : hit) ids.push_back(Id(*c));
        jsonOut << Json{{"event", "explosion"}, {"frame", engine.time().frameCount}, {"mine", Vec(m.position())},
                        {"checkers", ids}}.dump()
                << '\n';
      });
  }
  // By default the most any mode gives on this layout; a layout no mode uses gets all
  // its spots (classic rows stop at the designer's column count).
  int perSide = options.checkers;
  if (perSide <= 0) perSide = needs.Checkers(static_cast<size_t>(options.layout));
  if (perSide <= 0) {
    perSide = std::min(table.GetSpotCount(0), table.GetSpotCount(1));
    // A classic layout reports the largest int as its spot count, so the minimum above cannot
    // serve as a number of checkers here.
    if (auto* classic = dynamic_cast<ClassicPlayground*>(table.scheme()))
      perSide = classic->spots.empty() ? 1 : classic->spots[0].cols;
  }
  const Template* item = table.checker();
  if (!item) {
    result.exitCode = 2;
    return result;
  }
  std::vector<Checker*> sides[2];
  for (int side = 0; side < 2; ++side) {
    // Capped per side, so GetSpot is not asked for a spot the layout lacks: 8 wanted with 5 spots
    // places 5.
    const int count = std::min(perSide, table.GetSpotCount(side));
    for (int k = 0; k < count; ++k) {
      Checker* c = Checker::Instantiate(engine, *item, table.GetSpot(side, k, 0), table.GetCheckerRotation(side));
      if (!c) continue;
      // The side number is passed twice, as the side and as the skin index, so the sides look
      // different.
      c->Init(k, side, side, table, [&engine, &jsonOut, &options](Checker& gone) {
        if (!options.printEvents) return;
        jsonOut << Json{{"event", "removed"}, {"frame", engine.time().frameCount}, {"checker", Id(gone)},
                        {"position", Vec(gone.position())}}.dump()
                << '\n';
      });
      // Copies come from a pool and may still carry a reporter; adding a second one would write
      // each contact twice. The stream and switch are set anew either way.
      auto* reporter = c->gameObject().GetComponent<CollisionReporter>();
      if (!reporter) reporter = &c->gameObject().AddComponent<CollisionReporter>();
      reporter->out = &jsonOut;
      reporter->enabledOutput = options.printEvents;
      sides[side].push_back(c);
    }
  }
  if (options.printEvents)
    jsonOut << Json{{"event", "layout"}, {"frame", engine.time().frameCount}, {"layout", options.layout},
                    {"name", built.layoutNames[static_cast<size_t>(options.layout)]},
                    {"checkers", Json::array({sides[0].size(), sides[1].size()})}, {"elements", moving.size()}}.dump()
            << '\n';
  // The strike needs a checker on both sides: the draw below indexes sides[0], and front() on an
  // empty sides[1] is undefined.
  if (sides[0].empty() || sides[1].empty()) {
    log.Error("demo-shot: the layout placed no checker for a side");
    result.exitCode = 2;
    return result;
  }

  // Let the placed discs settle for a frame, then strike.
  const float dt = 1.0f / 60.0f;
  engine.Frame(dt);
  // The result is used as an index, so the upper end of Range must be exclusive. The pick follows
  // the state of the engine's random generator.
  Checker* striker = sides[0][static_cast<size_t>(engine.random().Range(0, static_cast<int>(sides[0].size())))];
  // Starts from the first checker and moves on only to a strictly nearer one, so a tie keeps the
  // earlier. Squared distances give the same order without a root.
  Checker* target = sides[1].front();
  for (Checker* c : sides[1])
    if ((c->position() - striker->position()).sqrMagnitude() < (target->position() - striker->position()).sqrMagnitude())
      target = c;
  Vector3 aim = target->position() - striker->position();
  // Flattened before normalizing, so the shot keeps its full length in the table plane and has no
  // upward or downward part.
  aim.y = 0.0f;
  const Vector3 shot = aim.normalized() * options.power;
  // The curve is read at the shot's length and scales it: if it gives 2 at power 10, the force is
  // 20 long.
  const Vector3 force = shot * settings.force.Evaluate(shot.magnitude());
  striker->Hit(force);
  if (options.printEvents)
    jsonOut << Json{{"event", "strike"}, {"frame", engine.time().frameCount}, {"checker", Id(*striker)},
                    {"target", Id(*target)}, {"force", Vec(force)}}.dump()
            << '\n';

  // Rest test every updateDelay, as the driver samples it; moving elements every frame.
  const int64_t firstStep = world.stepCount();
  // Taken after the settling frame and the strike, so steps and seconds count the shot alone.
  const double start = engine.time().time;
  float actionTimer = 0.0f;
  for (;;) {
    engine.Frame(dt);
    for (PlaygroundSyncElement* e : moving) e->Refresh(dt);
    actionTimer += dt;
    // Tested on every frame, ahead of the `continue` below, so a table that never comes to rest
    // still ends the loop.
    if (engine.time().time - start >= options.maxSeconds) {
      result.capped = true;
      break;
    }
    // With updateDelay 0.09 the timer stands at about 0.083 after five frames and 0.1 after six,
    // so every sixth frame is sampled. The reported time can therefore include a short stretch
    // after the last movement.
    if (actionTimer < options.updateDelay) continue;
    actionTimer = 0.0f;
    bool anyMoving = false;
    // A checker out of play may still be falling or flying; it does not hold up the end.
    for (auto& list : sides)
      for (Checker* c : list) anyMoving = anyMoving || (c->inGame() && c->isMoving());
    if (!anyMoving) break;
  }
  result.steps = world.stepCount() - firstStep;
  result.seconds = engine.time().time - start;
  result.stateHash = world.StateHash();

  Json list = Json::array();
  // `left` counts only checkers in play, while the list also keeps those that are out, with their
  // last position.
  for (int side = 0; side < 2; ++side)
    for (Checker* c : sides[side]) {
      if (c->inGame()) ++result.left[side];
      list.push_back({{"checker", Id(*c)}, {"inGame", c->inGame()}, {"position", Vec(c->position())}});
    }
  // 16 hex digits and the terminator. Zero padding keeps the width fixed, and text keeps all 64
  // bits in JSON readers that store numbers as doubles.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(result.stateHash));
  // Written even when printEvents is off, so a run that reaches the strike always reports its
  // outcome.
  jsonOut << Json{{"event", "rest"}, {"frame", engine.time().frameCount}, {"layout", options.layout},
                  {"seconds", result.seconds}, {"steps", result.steps}, {"capped", result.capped},
                  {"left", Json::array({result.left[0], result.left[1]})}, {"checkers", list}, {"hash", hash}}.dump()
          << '\n';
  return result;
}

}  // namespace dd

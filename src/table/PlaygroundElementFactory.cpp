/*
 * Holds the makers that turn element records into game objects, and the table that finds them by
 * type name. Each maker reads its values with fallbacks, creates its object under the given group
 * and adds collider, mesh and behaviour. Makers that can refuse a record check its settings before
 * creating anything, so a refused record leaves no half-built object in the scene. AddShape and
 * Paint are shared helpers.
 */
#include "table/PlaygroundElementFactory.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "table/DynamicObstacle.h"
#include "table/Mine.h"
#include "table/MovingObstacle.h"
#include "table/Obstacle.h"

namespace dd {

namespace {

using Element = PlaygroundDesign::Element;

std::shared_ptr<const Material> Paint(Color c, float specular = 0.35f) {
  Material m;
  m.color = c;
  m.specular = specular;
  return std::make_shared<const Material>(m);
}

// A wooden block or post; the shape also gives the collider.
void AddShape(GameObject& go, const Element& e, Color color) {
  // Only the exact text "cylinder" selects this branch; other text, misspellings included, makes a
  // box. Either way the same dimensions feed collider and mesh, so what is seen is what discs hit.
  if (e.Text("shape", "box") == "cylinder") {
    float r = e.Number("radius", 0.4f), h = e.Number("height", 0.6f);
    go.AddComponent<CylinderCollider>(r, h).SetBounciness(0.7f);
    go.AddComponent<MeshRenderer>(std::make_shared<const Mesh>(MeshBuilder::Cylinder(r, h)), Paint(color));
  } else {
    Vector3 size = e.Vec("size", Vector3(1.0f, 0.6f, 0.3f));
    go.AddComponent<BoxCollider>(size).SetBounciness(0.7f);
    go.AddComponent<MeshRenderer>(std::make_shared<const Mesh>(MeshBuilder::Box(size)), Paint(color));
  }
}

// Never refuses a record, so the error parameter goes unused: missing values fall back to a box at
// the group's origin.
bool MakeObstacle(GameObject& group, const Element& e, std::string*) {
  GameObject& go = group.engine().CreateGameObject("Obstacle", &group.transform());
  go.transform().SetLocalPosition(e.Vec("position"));
  go.transform().SetLocalRotation(Quaternion::Euler(e.Vec("rotation")));
  go.SetTag(Obstacle::TAG);
  AddShape(go, e, {0.45f, 0.25f, 0.12f});
  go.AddComponent<Obstacle>();
  return true;
}

// Builds two objects: a path that carries the rotation and a block that is its child. The block's
// start point is therefore in the path's turned frame: a start on the x axis with 90 degrees about
// y lands on the group's z axis. The record's "position" is not read; the start and end points
// place the obstacle.
bool MakeMovingObstacle(GameObject& group, const Element& e, std::string* error) {
  MovingObstacle::Settings s;
  // The settings' own default serves as the fallback here, so it is kept in one place.
  s.speed = e.Number("speed", s.speed);
  s.startPoint = e.Vec("startPoint");
  s.endPoint = e.Vec("endPoint");
  s.startPosition = e.Number("startPosition", 0.0f);
  s.maxOverlapRatio = e.Number("maxOverlapRatio", 0.25f);
  // An empty answer means the settings are usable; otherwise it is the reason that ends up in the
  // builder's warning.
  std::string why = MovingObstacle::Check(s);
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  Engine& engine = group.engine();
  GameObject& path = engine.CreateGameObject("MovingObstacle", &group.transform());
  path.transform().SetLocalRotation(Quaternion::Euler(e.Vec("rotation")));
  GameObject& block = engine.CreateGameObject("MovingBlock", &path.transform());
  block.SetTag(Obstacle::TAG);
  block.transform().SetLocalPosition(s.startPoint);
  auto& body = block.AddComponent<Rigidbody>(10.0f);
  // Kinematic, so contacts do not push the block off its path.
  body.SetKinematic(true);
  AddShape(block, e, {0.62f, 0.35f, 0.12f});
  auto& dyn = block.AddComponent<DynamicObstacle>();
  // Must follow AddShape, which adds the collider fetched here.
  dyn.obstacleCollider = block.GetComponent<Collider>();
  auto& mover = path.AddComponent<MovingObstacle>();
  mover.obstacle = &dyn;
  mover.Configure(s);
  return true;
}

// Checks power and range first, then wires the mine to the renderer and collider on its own
// object. The radius only sizes the shape and is not part of the checked settings.
bool MakeMine(GameObject& group, const Element& e, std::string* error) {
  Mine::Settings s;
  s.power = e.Number("power", s.power);
  s.range = e.Number("range", s.range);
  std::string why = Mine::Check(s);
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  Engine& engine = group.engine();
  GameObject& go = engine.CreateGameObject("Mine", &group.transform());
  go.SetTag(Obstacle::TAG);
  go.transform().SetLocalPosition(e.Vec("position"));
  const float radius = e.Number("radius", 0.25f);
  auto& collider = go.AddComponent<SphereCollider>(radius);
  auto& renderer = go.AddComponent<MeshRenderer>(std::make_shared<const Mesh>(MeshBuilder::Mine(radius)),
                                                 Paint({0.12f, 0.12f, 0.14f}, 0.8f));
  auto& mine = go.AddComponent<Mine>();
  mine.Configure(s);
  mine.view.renderer = &renderer;
  mine.view.collider = &collider;
  const std::string effect = e.Text("effect", "MineExplosion");
  // Looked up once, while the layout is built, so the template has to be registered by then.
  mine.explosionEffect = engine.templates().Find(effect);
  return true;
}

}  // namespace

// The names must match a record's type exactly, including case. The factory is returned by value,
// so a caller can add makers to its own copy or replace these.
PlaygroundElementFactory PlaygroundElementFactory::Default() {
  PlaygroundElementFactory f;
  f.Add("Obstacle", MakeObstacle);
  f.Add("MovingObstacle", MakeMovingObstacle);
  f.Add("Mine", MakeMine);
  return f;
}

// The pointer leads into the map: it stays good while the factory lives, and adding other types
// does not move it.
const PlaygroundElementFactory::Maker* PlaygroundElementFactory::Find(const std::string& type) const {
  auto it = makers_.find(type);
  return it == makers_.end() ? nullptr : &it->second;
}

}  // namespace dd

/*
 * Assembles a playable driver from engine objects: one carries the driver and its timer, a second
 * the dice controller, whose prefab is the registered die template. The template has to be
 * registered before the prefab lookup, because a driver that finds no prefab skips the throw and
 * draws the first side from the random source.
 */
#include "online/FakeMatchControllerSetup.h"

#include <memory>

#include "match/Timer.h"
#include "online/FakeMatchController.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "table/SimpleDice.h"
#include "table/SimpleDiceController.h"

namespace dd {
namespace {

// Given to both the mesh and the collider, so the die that is seen matches the one that lands.
constexpr float kDieSize = 0.5f;

}  // namespace

void FakeMatchControllerSetup::RegisterDie(Engine& engine) {
  if (engine.templates().Find(DIE_TEMPLATE)) return;
  auto mesh = std::make_shared<const Mesh>(
      MeshBuilder::Die(kDieSize, 0.12f, Color{0.95f, 0.95f, 0.92f, 1.0f}, Color{0.05f, 0.05f, 0.06f, 1.0f}));
  auto look = std::make_shared<const Material>();
  // The lambda holds mesh and look by shared pointer, so the dice it builds share them.
  engine.templates().Register({DIE_TEMPLATE, [mesh, look](GameObject& go) {
                                 auto& body = go.AddComponent<Rigidbody>(0.1f);
                                 go.AddComponent<BoxCollider>(Vector3(kDieSize, kDieSize, kDieSize));
                                 go.AddComponent<MeshRenderer>(mesh, look);
                                 auto& die = go.AddComponent<SimpleDice>();
                                 die.body = &body;
                                 // Opposite faces name opposite sides: every side has
                                 // three faces, so the die is fair.
                                 die.values = {{{0, 1, 0}, 0},  {{0, -1, 0}, 1}, {{1, 0, 0}, 1},
                                               {{-1, 0, 0}, 0}, {{0, 0, 1}, 0},  {{0, 0, -1}, 1}};
                               }});
}

FakeMatchController& FakeMatchControllerSetup::Build(Engine& engine) {
  RegisterDie(engine);
  GameObject& driverObject = engine.CreateGameObject("FakeMatchController");
  auto& driver = driverObject.AddComponent<FakeMatchController>();
  driver.timer = &driverObject.AddComponent<Timer>();
  auto& dice = engine.CreateGameObject("FakeMatchDice").AddComponent<SimpleDiceController>();
  dice.prefab = engine.templates().Find(DIE_TEMPLATE);
  dice.point = {0.0f, 2.0f, 0.0f};
  dice.torque = 3.0f;
  driver.diceController = &dice;
  // Screens, opponent panel and boosters stay unset here; the driver skips whichever is missing.
  return driver;
}

}  // namespace dd

#include "match/LocalDriver.h"

#include <memory>

#include "match/SingleMatchController.h"
#include "match/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "table/Dice.h"

namespace dd {
namespace {

constexpr float kDieSize = 0.5f;

}  // namespace

void LocalDriver::RegisterDie(Engine& engine) {
  if (engine.templates().Find(LocalDriver::DIE_TEMPLATE)) return;
  auto mesh = std::make_shared<const Mesh>(MeshBuilder::Die(kDieSize));
  auto look = std::make_shared<const Material>();
  engine.templates().Register({LocalDriver::DIE_TEMPLATE, [mesh, look](GameObject& go) {
                                 auto& body = go.AddComponent<Rigidbody>(0.1f);
                                 go.AddComponent<BoxCollider>(Vector3(kDieSize, kDieSize, kDieSize));
                                 auto& view = go.AddComponent<MeshRenderer>(mesh, look);
                                 auto& die = go.AddComponent<Dice>();
                                 die.body = &body;
                                 die.view.meshFilter = &view;
                                 die.values = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
                               }});
}

SingleMatchController& LocalDriver::Build(Engine& engine) {
  RegisterDie(engine);
  GameObject& driverObject = engine.CreateGameObject("SingleMatchController");
  auto& driver = driverObject.AddComponent<SingleMatchController>();
  driver.timer = &driverObject.AddComponent<Timer>();
  auto& dice = engine.CreateGameObject("DiceController").AddComponent<DiceController>();
  dice.dicePrefab = engine.templates().Find(DIE_TEMPLATE);
  dice.points = {{-1.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}};
  dice.torque = 3.0f;
  driver.diceController = &dice;
  return driver;
}

}  // namespace dd

#include "scene/BotMatchScene.h"

#include "platform/engine/Engine.h"
#include "scene/BotMatchMode.h"
#include "scene/TableRig.h"

namespace dd {

BotMatchMode& BotMatchScene::Build(Engine& engine, GameController& hub, const TableRig& table) const {
  // The screens and the driver are made when the mode wakes, outside the scene's build:
  // the UI builders rely on each component waking as it is added.
  auto& mode = engine.CreateGameObject("BotMatchMode").AddComponent<BotMatchMode>();
  mode.choice = {layout, rounds, checkers, 20.0f};
  mode.hub = &hub;
  mode.menuAnimation = table.menuAnimation;
  mode.parts.router = table.router;
  mode.parts.skinColors = table.skinColors;
  mode.parts.uiRoot = uiRoot;
  mode.startAtOnce = startAtOnce;
  return mode;
}

}  // namespace dd

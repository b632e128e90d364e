#pragma once
#include <vector>

#include "platform/math/Color.h"

namespace dd {

class Camera;
class DynamicCamera;
class ElementsController;
class Engine;
class GameSettings;
class MenuAnimation;
class Playground;

// The table part of the game scene: the table from the designer's files, the camera
// rig over it, the idle turn behind the menus and the touch router wired to the
// camera's rays and the physics.
struct TableRig {
  Playground* playground = nullptr;
  Camera* camera = nullptr;
  DynamicCamera* dynamicCamera = nullptr;
  MenuAnimation* menuAnimation = nullptr;
  ElementsController* router = nullptr;
  std::vector<Color> skinColors;  // the checkers' colours, by skin index

  static TableRig Build(Engine& engine, const GameSettings& settings);
};

}  // namespace dd

#pragma once
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "table/BoosterDesign.h"
#include "table/LayoutLoader.h"

namespace dd {

class Engine;
class GameSettings;
class Playground;

// The table as the designer's files describe it: effect, checker and skin templates
// registered, the layouts read (broken ones replaced and reported), the table built,
// and the booster kinds read for the modes that offer them.
// One place for the game scene, the demo and the headless harnesses.
struct TableFromAssets {
  Playground* playground = nullptr;
  LayoutLoader::Requirements needs;
  std::vector<std::string> layoutNames;  // by layout index
  std::vector<Color> skinColors;         // the checkers' colours, by skin index

  std::vector<BoosterDesign::Kind> boosters;  // by kind

  static TableFromAssets Build(Engine& engine, const GameSettings& settings, const std::string& assetsDir);
};

}  // namespace dd

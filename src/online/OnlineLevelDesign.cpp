/*
 * Compares the table layouts with the multiplayer settings and returns the conflicts as text.
 * Check works on data already loaded; CheckAssets reads that data from a directory and hands it
 * on. A level's index ties together its layout, its entry in the dynamic levels and its checker
 * count.
 */
#include "online/OnlineLevelDesign.h"

#include <algorithm>

#include "online/MultiMatchCommandGate.h"
#include "platform/engine/Log.h"
#include "shell/GameSettings.h"
#include "table/CheckerTemplate.h"
#include "table/LayoutLoader.h"
#include "table/PlaygroundDesign.h"

namespace dd {
namespace {

// The limit checked here and the width of the gate's mask are separate constants; changing one
// without the other stops the build.
static_assert(OnlineLevelDesign::kMaxPiecesWithMines == MultiMatchCommandGate::kMaskBits);

bool Has(const PlaygroundDesign::Layout& layout, const std::string& type) {
  return std::any_of(layout.elements.begin(), layout.elements.end(),
                     [&](const PlaygroundDesign::Element& e) { return e.type == type; });
}

}  // namespace

std::vector<std::string> OnlineLevelDesign::Check(const GameSettings& settings, const PlaygroundDesign& table,
                                                  const std::string& settingsFile, const std::string& layoutsFile) {
  std::vector<std::string> problems;
  const auto& online = settings.multiplayer;
  for (size_t level = 0; level < table.layouts.size(); ++level) {
    const PlaygroundDesign::Layout& layout = table.layouts[level];
    const bool mines = Has(layout, "Mine");
    const bool moving = Has(layout, "MovingObstacle");
    if (!mines && !moving) continue;
    const std::string name = layoutsFile + ": layouts[" + std::to_string(level) + "] (" + layout.name + ")";
    const bool streamed = std::find(online.dynamicLevels.begin(), online.dynamicLevels.end(),
                                    static_cast<int32_t>(level)) != online.dynamicLevels.end();
    if (!streamed)
      problems.push_back(name + ": has " + (mines ? "mines" : "moving elements") + ", so " + settingsFile +
                         ": multiplayer.dynamicLevels must list level " + std::to_string(level) +
                         " (a replayed turn carries neither)");
    // The setting counts one side, so the limit is tested on twice that: 12 a side makes 24 and
    // passes, 13 makes 26 and is reported. A missing entry counts as 0 and passes. This test does
    // not depend on the one above, so one level can yield both problems.
    const int perSide = level < online.checkers.size() ? online.checkers[level] : 0;
    if (mines && 2 * perSide > kMaxPiecesWithMines)
      problems.push_back(settingsFile + ": multiplayer.checkers[" + std::to_string(level) +
                         "]: " + std::to_string(perSide) + " a side puts " + std::to_string(2 * perSide) +
                         " pieces on " + name + ", which has mines: at most " + std::to_string(kMaxPiecesWithMines));
  }
  return problems;
}

std::vector<std::string> OnlineLevelDesign::CheckAssets(const GameSettings& settings, const std::string& assetsDir) {
  const Log quiet([](Log::Level, const std::string&) {});
  // The radius has to be read first, because the layout loader's settings are built from it.
  const float radius = CheckerTemplate::ParseFile(assetsDir + "/checker.json", quiet).radius;
  const std::string layouts = assetsDir + "/layouts.json";
  const PlaygroundDesign table = LayoutLoader::ParseFile(layouts, LayoutLoader::FromSettings(settings, radius), quiet);
  return Check(settings, table, assetsDir + "/settings.json", layouts);
}

}  // namespace dd

/*
 * Builds the table from the asset directory in an order set by what each step needs. Templates are
 * registered before the playground is built, and the checker is parsed first because its radius
 * feeds the layout requirements and its height the builder. The names, boosters and colours are
 * then copied out for the caller.
 */
#include "table/TableFromAssets.h"

#include "platform/engine/Engine.h"
#include "shell/GameSettings.h"
#include "table/CheckerTemplate.h"
#include "table/EffectTemplates.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"
#include "table/SkinManager.h"

namespace dd {

TableFromAssets TableFromAssets::Build(Engine& engine, const GameSettings& settings, const std::string& dir) {
  const Log& log = engine.log();
  // The layout factory looks the mine's blast up by name while it builds the layouts.
  EffectTemplates::Register(engine);
  CheckerTemplate::Design checker = CheckerTemplate::ParseFile(dir + "/checker.json", log);
  std::vector<std::string> skinProblems;
  SkinManager skins = SkinManager::Load(dir + "/skins.json", &skinProblems);
  for (const auto& p : skinProblems) log.Warning(p);
  CheckerTemplate::Register(engine, checker, &skins);

  TableFromAssets table;
  table.needs = LayoutLoader::FromSettings(settings, checker.radius);
  PlaygroundDesign design = LayoutLoader::ParseFile(dir + "/layouts.json", table.needs, log);
  PlaygroundBuilder::Options build;
  build.checkerHeight = checker.height;
  table.playground = &PlaygroundBuilder::Build(engine, design, build);
  for (const auto& layout : design.layouts) table.layoutNames.push_back(layout.name);
  // The checker file is read a second time, here for its booster kinds.
  table.boosters = BoosterDesign::ParseFile(dir + "/checker.json", log);
  // Follows the order of the loaded list, so a skin index picks the matching colour.
  for (const SkinManager::Skin& skin : skins.skins) table.skinColors.push_back(skin.look.color);
  return table;
}

}  // namespace dd

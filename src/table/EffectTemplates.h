#pragma once

namespace dd {

class Engine;

// The game's pooled effect templates, built in code:
//   "MineExplosion" — an orange blast that swells to about a mine's range and is gone
//                     after 0.6 s;
//   "BoosterFlash"  — a short pale flash for a boosted shot (0.35 s).
// Register them before layouts are built: mines look their effect up by name then.
class EffectTemplates {
 public:
  static constexpr const char* kMineExplosion = "MineExplosion";
  static constexpr const char* kBoosterFlash = "BoosterFlash";
  static void Register(Engine& engine);
};

}  // namespace dd

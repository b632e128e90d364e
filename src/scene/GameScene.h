#pragma once
#include "scene/SceneConfig.h"

namespace dd {

class Engine;
class GameSettings;

// Composes the game in code, where a designer would drag references in an editor:
// registers the application's templates and the two scenes (0: start-up, 1: game)
// and wires every reference of the game scene. `settings` must outlive the engine.
void RegisterGameScenes(Engine& engine, const SceneConfig& config, const GameSettings& settings);

}  // namespace dd

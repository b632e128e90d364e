#pragma once
#include <string>

namespace dd {

class Engine;

// Scene-level operations of one game instance: pause by time scale and asynchronous
// scene loading. Stateless; every call names the engine it acts on.
class Game {
 public:
  // Time scale 0 while paused: physics, scaled timers and delayed calls freeze, UI
  // events keep flowing.
  static void SetPause(Engine& engine, bool value);
  static void LoadScene(Engine& engine, int sceneIndex);
  static void LoadScene(Engine& engine, const std::string& sceneName);
  // Loads the active scene again, by its name.
  static void RestartScene(Engine& engine);
};

}  // namespace dd

/*
 * Passes pause and scene requests on to the given engine, and logs an error when the engine
 * refuses a scene.
 */
#include "shell/Game.h"

#include "platform/engine/Engine.h"

namespace dd {

void Game::SetPause(Engine& engine, bool value) { engine.SetTimeScale(value ? 0.0f : 1.0f); }

void Game::LoadScene(Engine& engine, int sceneIndex) {
  if (!engine.scenes().LoadSceneAsync(sceneIndex))
    engine.log().Error("LoadScene: no scene with build index " + std::to_string(sceneIndex));
}

void Game::LoadScene(Engine& engine, const std::string& sceneName) {
  if (!engine.scenes().LoadSceneAsync(sceneName)) engine.log().Error("LoadScene: no scene named \"" + sceneName + "\"");
}

// Takes the by-name path, so a refused restart is logged there too.
void Game::RestartScene(Engine& engine) { LoadScene(engine, engine.scenes().activeSceneName()); }

}  // namespace dd

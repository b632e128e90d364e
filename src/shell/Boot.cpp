/*
 * Hands over to the game by loading startSceneIndex on start.
 */
#include "shell/Boot.h"

#include "shell/Game.h"

namespace dd {

void Boot::Start() { Game::LoadScene(engine(), startSceneIndex); }

}  // namespace dd

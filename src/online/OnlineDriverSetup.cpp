/*
 * Chooses between the two networked match drivers and builds the chosen one on a new game object,
 * with its timer and, for replayed turns, its turn player already linked.
 */
#include "online/OnlineDriverSetup.h"

#include <algorithm>

#include "match/Timer.h"
#include "online/MultiMatchController.h"
#include "online/TurnBasedMatchController.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace dd {

bool OnlineDriverSetup::IsStreamedLevel(const std::vector<int32_t>& dynamicLevels, int32_t level) {
  return std::find(dynamicLevels.begin(), dynamicLevels.end(), level) != dynamicLevels.end();
}

OnlineRoundDriver& OnlineDriverSetup::Create(Engine& engine, bool streamed) {
  GameObject& go = engine.CreateGameObject(streamed ? "MultiMatchController" : "TurnBasedMatchController");
  OnlineRoundDriver* driver = nullptr;
  if (streamed) {
    driver = &go.AddComponent<MultiMatchController>();
  } else {
    auto& replayed = go.AddComponent<TurnBasedMatchController>();
    replayed.turnPlayer = &go.AddComponent<TurnPlayer>();
    driver = &replayed;
  }
  // Linked through the base type, so both drivers get a timer here, while the turn player belongs
  // to the replaying one.
  driver->timer = &go.AddComponent<Timer>();
  return *driver;
}

}  // namespace dd

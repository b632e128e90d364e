/*
 * Checks scene changes driven through Frame. A load call only files a request, and a later frame
 * builds the scene, drops the old scene's objects and marks the operation done. Loader chains one
 * load to the next from inside a running frame, and a Ref shows whether a persistent object
 * survives.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

using namespace dd;

namespace {
struct Marker : Component {};
// The target is a scene index, given by the order of the AddScene calls: 0 is Boot and 1 is Game.
struct Loader : Component {
  int target = 1;
  void Start() override { engine().scenes().LoadSceneAsync(target); }
};
}  // namespace

TEST(Scenes, LoadCompletesOnALaterFrameAndKeepsPersistentObjects) {
  Engine engine({.seed = 1});
  int gameBuilds = 0;
  engine.scenes().AddScene("Boot", [](Engine& e) { e.CreateGameObject("boot").AddComponent<Loader>(); });
  engine.scenes().AddScene("Game", [&](Engine& e) {
    ++gameBuilds;
    e.CreateGameObject("table").AddComponent<Marker>();
  });
  auto op = engine.scenes().LoadSceneAsync(0);
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->isDone);
  engine.Frame(0.01f);  // boot scene built, its Start asks for the game scene
  EXPECT_TRUE(op->isDone);
  // Created while Boot is active, so it is the persistent mark that carries it past the switch.
  GameObject& keeper = engine.CreateGameObject("keeper");
  engine.DontDestroyOnLoad(keeper);
  Ref<GameObject> keeperRef(&keeper);
  // The request made by Loader during the last frame has not run yet; it takes effect in the next
  // one.
  EXPECT_EQ(engine.scenes().activeSceneName(), "Boot");
  engine.Frame(0.01f);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  EXPECT_EQ(engine.Find("boot"), nullptr);
  EXPECT_TRUE(keeperRef);
  EXPECT_NE(engine.FindObjectOfType<Marker>(), nullptr);
  // Reloading by name rebuilds the scene from scratch.
  engine.scenes().LoadSceneAsync("Game");
  engine.Frame(0.01f);
  EXPECT_EQ(gameBuilds, 2);
  // One Marker, not two: the table of the first build is gone when the second is in place.
  EXPECT_EQ(engine.FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_TRUE(keeperRef);
}

// A refused load gives a null operation. With one scene added, index 3 is out of range, and the
// null builder does not matter because the scene is never loaded.
TEST(Scenes, UnknownSceneIsRefused) {
  Engine engine({.seed = 1});
  engine.scenes().AddScene("Only", nullptr);
  EXPECT_EQ(engine.scenes().LoadSceneAsync(3), nullptr);
  EXPECT_EQ(engine.scenes().LoadSceneAsync("Missing"), nullptr);
}

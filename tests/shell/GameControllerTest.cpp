#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/storage/MemoryPreferences.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/GameResources.h"
#include "shell/GameSettings.h"

using namespace dd;

namespace {

// A game instance with the hub in its one scene and the resources template registered,
// over a preferences store that outlives it (as the disk does between runs).
class Hub : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.startValues.money = 500;
    settings.startValues.boosters = {{0, 3}};
    settings.challenges.pointsTable = {10, 20, 30, 40};  // multiplier 4
    settings.challenges.moneyReward = 100;
  }

  // Runs a fresh engine (a new process, as far as the data is concerned) for a frame.
  std::unique_ptr<Engine> Launch(const std::string& version, bool autoSave = true) {
    auto engine = std::make_unique<Engine>(Engine::Options{.seed = 1});
    engine->services().Provide<PreferencesStore>(&prefs);
    GameResources::RegisterTemplate(*engine, autoSave);
    engine->scenes().AddScene("Game", [this, version](Engine& e) {
      auto& hub = e.CreateGameObject("GameController").AddComponent<GameController>();
      hub.gameSettings = &settings;
      hub.version = version;
      this->hub = &hub;
    });
    engine->scenes().LoadSceneAsync(0);
    engine->Frame(1.0f / 30);
    return engine;
  }

  GameData Stored() { return GameData::Load(prefs.GetString(GameResources::DATA_KEY)); }

  GameSettings settings;
  MemoryPreferences prefs;
  GameController* hub = nullptr;
};

}  // namespace

TEST_F(Hub, FirstRunStartsWithStartValuesAndWritesNothingUntilQuit) {
  auto engine = Launch("2");
  GameData& data = hub->data();
  EXPECT_EQ(data.player.money, 500);
  ASSERT_EQ(data.player.boosters.size(), 1u);
  EXPECT_EQ(data.player.boosters[0].count, 3);
  EXPECT_EQ(data.tutorial.state, GameData::Tutorial::State::Nope);
  EXPECT_EQ(data.version, "2");
  EXPECT_FALSE(prefs.HasKey(GameResources::DATA_KEY));
  EXPECT_NE(hub->storage(), nullptr);
  // The boosters are the player's own copy, never the settings' list.
  data.player.boosters[0].count = 0;
  EXPECT_EQ(settings.startValues.boosters[0].count, 3);
  engine->Shutdown();
  EXPECT_EQ(Stored().player.money, 500);
}

TEST_F(Hub, UpgradeRebuildsThePlayerFromChallengePointsAndSavesAtOnce) {
  GameData old;
  old.version = "1";
  old.player.money = 7;
  old.player.stars = 9;
  old.player.experience = 1234;
  old.player.unlockedSkins = {1, 2};
  old.challenges.list = {{0, 1.0f}, {1, 0.5f}, {2, 0.25f}};  // 4 + 2 + 1 points
  prefs.SetString(GameResources::DATA_KEY, old.Save());
  auto engine = Launch("2", /*autoSave=*/false);
  GameData stored = Stored();
  EXPECT_EQ(stored.version, "2");
  EXPECT_EQ(stored.player.money, 700);  // max(7 points x 100, 500 start money)
  EXPECT_EQ(stored.player.stars, 0);
  EXPECT_EQ(stored.player.experience, 0);
  EXPECT_TRUE(stored.player.unlockedSkins.empty());
  ASSERT_EQ(stored.player.boosters.size(), 1u);
  EXPECT_EQ(stored.tutorial.state, GameData::Tutorial::State::Skipped);
  EXPECT_EQ(stored.challenges.list.size(), 3u);
  EXPECT_EQ(hub->GetPoints(), 7);
}

TEST_F(Hub, SameVersionIsUsedUntouchedAndAbsentVersionMigrates) {
  GameData same;
  same.version = "2";
  same.player.money = 3;
  same.player.stars = 5;
  prefs.SetString(GameResources::DATA_KEY, same.Save());
  {
    auto engine = Launch("2", false);
    EXPECT_EQ(hub->data().player.money, 3);
    EXPECT_EQ(hub->GetPoints(), 5);  // no challenges: just the stars
  }
  GameData unversioned;
  unversioned.player.money = 3;
  prefs.SetString(GameResources::DATA_KEY, unversioned.Save());
  auto engine = Launch("2", false);
  EXPECT_EQ(Stored().player.money, 500);
  EXPECT_EQ(Stored().tutorial.state, GameData::Tutorial::State::Nope);
}

TEST_F(Hub, UnreadableStoredDataStartsFreshAndKeepsTheText) {
  struct Case {
    const char* what;
    std::function<void(PreferencesStore&)> store;
    std::string kept;  // the text the backup key must hold
  };
  // About 2 MB of nested arrays with a key after them: read as it is, the value
  // overflows the stack at every start.
  const std::string deep = "{\"player\":" + std::string(850000, '[') + std::string(850000, ']') + ",\"version\":\"2\"}";
  const Case cases[] = {
      {"not JSON", [](PreferencesStore& p) { p.SetString(GameResources::DATA_KEY, "{ not json"); }, "{ not json"},
      {"nested too deep", [&deep](PreferencesStore& p) { p.SetString(GameResources::DATA_KEY, deep); }, deep},
      {"stored as a number", [](PreferencesStore& p) { p.SetInt(GameResources::DATA_KEY, 42); }, "42"},
      {"stored as a float", [](PreferencesStore& p) { p.SetFloat(GameResources::DATA_KEY, 0.5f); }, "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs.DeleteAll();
    c.store(prefs);
    auto engine = Launch("2");
    EXPECT_EQ(hub->data().player.money, 500);
    engine->Shutdown();
    // The broken value is not lost: a backup key (named with the time it was found)
    // holds its text.
    int backups = 0;
    for (const auto& key : prefs.Keys()) {
      if (key.rfind(GameResources::BACKUP_KEY_PREFIX, 0) != 0) continue;
      ++backups;
      EXPECT_TRUE(prefs.GetString(key) == c.kept) << prefs.GetString(key).substr(0, 40);
    }
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(Stored().player.money, 500);
  }
}

TEST_F(Hub, PauseSavesOnlyWithAutoSaveAndAReloadedHubKeepsTheLiveData) {
  {
    auto engine = Launch("2", false);
    engine->SendApplicationPause(true);
    EXPECT_FALSE(prefs.HasKey(GameResources::DATA_KEY));
  }
  auto engine = Launch("2", true);
  hub->data().player.money = 42;
  Game::RestartScene(*engine);
  engine->Frame(1.0f / 30);
  EXPECT_EQ(hub->data().player.money, 42);  // found the persistent resources, no reload
  engine->SendApplicationPause(true);
  EXPECT_EQ(Stored().player.money, 42);
}

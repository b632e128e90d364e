// The leaderboard in the real game scene, headless, against a room service of the
// test's own: the hub signs in at start, a reported score reaches the board, and the
// board opened shows the player's row on the scene's overlay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "SceneSteps.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/services/RoomLeaderboard.h"
#include "platform/storage/MemoryPreferences.h"
#include "server/Node.h"
#include "services/SocialController.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "ui/UILeaderboardScreen.h"

using namespace dd;

namespace {

namespace fs = std::filesystem;

// Runs a room service and the whole game on one thread and follows a score from the hub to the
// service and back onto the board. SetUp starts the node first because the game needs its port,
// then installs the leaderboard ahead of the scene, whose hub signs in as it starts. Until steps
// the node and the engine in turn, so a test has to loop in it for a request to be answered.
// TearDown shuts the game down before the node it talks to, and removes the folder last.
class LeaderboardScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders; the
    // removal below clears what an earlier process with the same id left.
    folder = fs::temp_directory_path() / ("dd-board-scene-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    server::ServerOptions o;
    o.region = "eu";
    o.workers = 0;
    node = std::make_unique<server::Node>(o, nullptr);
    std::string error;
    ASSERT_TRUE(node->Start(error)) << error;

    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    // Read after Start, and captured by value below because the lambda outlives SetUp.
    const net::Endpoint service{"127.0.0.1", node->port()};
    RoomLeaderboard::Install(
        engine,
        {.findService = [service](bool) { return service; }, .dataFolder = folder.string(), .gameVersion = "1"});
    ASSERT_TRUE(test::StartHeadlessGame(engine, prefs, canvas, *audio, settings, renderer, input));
    // The test body dereferences the hub and its social controller unchecked, so both must exist
    // before SetUp returns.
    ASSERT_TRUE(Until([&] { return Hub() && Hub()->socialController; }));
  }
  void TearDown() override {
    engine.Shutdown();
    node.reset();
    fs::remove_all(folder);
  }
  GameController* Hub() { return engine.FindObjectOfType<GameController>(); }
  bool Until(const std::function<bool()>& done, double seconds = 5) {
    // The limit is real time, while each pass moves the game 1/30 s. With the 300 microsecond
    // sleep, 5 seconds allow at most about 16,600 passes, some 555 seconds of game time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      node->Step(0);
      engine.Frame(1.0f / 30);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }

  fs::path folder;
  Log quiet{[](Log::Level, const std::string&) {}};
  GameSettings settings;
  MemoryPreferences prefs;
  NullCanvasBackend canvas;
  std::unique_ptr<server::Node> node;
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine engine{Engine::Options{.seed = 3, .logSink = [](Log::Level, const std::string&) {}}};
  std::unique_ptr<Renderer> renderer;
  Input* input = nullptr;
};

TEST_F(LeaderboardScene, TheHubSignsInAndTheOpenedBoardShowsThePlayersRow) {
  SocialController& social = *Hub()->socialController;
  EXPECT_EQ(social.leaderboardId(), "rank") << "from assets/services.json";
  ASSERT_TRUE(Until([&] { return social.initiated(); })) << "signed in at start-up";
  social.PostScore(12.5f);
  ASSERT_TRUE(Until([&] { return !social.cachedScore(); })) << "acknowledged";
  social.ShowLeaderboard();
  UILeaderboardScreen* screen = engine.FindObjectOfType<UILeaderboardScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(Until([&] { return screen->show(); }));
  EXPECT_EQ(screen->rows[0].rank->text(), "1");
  EXPECT_EQ(screen->rows[0].score->text(), "12.50");
  EXPECT_TRUE(screen->rows[0].mark->enabled()) << "the player's own row among the top";
  EXPECT_EQ(screen->own.rank->text(), "1");
  EXPECT_EQ(screen->own.name->text(), screen->rows[0].name->text());
  // A player who chose no name is shown a steady one that gives away nothing of the id.
  std::ifstream idFile(folder / SecretFolder::kFolderName / RoomLeaderboard::kInstallIdFile);
  std::string id;
  std::getline(idFile, id);
  const std::string name = screen->own.name->text();
  EXPECT_EQ(name.rfind("Player ", 0), 0u) << name;
  // An id file that is missing or empty fails here too: searching for an empty string finds it at
  // position 0, not npos.
  EXPECT_EQ(name.find(id.substr(0, 4)), std::string::npos) << name << " / " << id;
}

}  // namespace

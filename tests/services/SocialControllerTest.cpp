// The player's leaderboard through the real provider and a room service of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/services/RoomLeaderboard.h"
#include "platform/storage/MemoryPreferences.h"
#include "server/Node.h"
#include "services/ServiceKeys.h"
#include "services/SocialController.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// One start of the game: an engine with the preferences and data folder that persist
// between starts, the leaderboard provider and the controller.
struct GameStart {
  // Members are destroyed in reverse order, so standing above `engine` keeps this counter alive
  // while the engine goes down with the search lambda that captures `this`. It is atomic because
  // the search runs on a thread of the provider.
  std::atomic<int> startsAllowed{0};  // searches that may have started a service; outlives the engine's search
  // `service` is asked at each search, so a test may move the service between them.
  GameStart(MemoryPreferences& prefs, const std::string& dataFolder,
            std::function<std::optional<net::Endpoint>()> service)
      : engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}) {
    engine.services().Provide<PreferencesStore>(&prefs);
    RoomLeaderboard::Install(engine, {.findService =
                                          [this, service](bool mayStart) {
                                            if (mayStart) ++startsAllowed;
                                            return service();
                                          },
                                      .dataFolder = dataFolder,
                                      .gameVersion = "1.0",
                                      .requestTimeoutSeconds = 5});
    ServiceKeys keys;
    // The id `rank` has to agree in three places: this key, the board StartServer() opens, and the
    // `rank.score` preference that holds a score not yet delivered.
    keys.Merge(R"({"leaderboard":{"googlePlayLeaderboardId":"rank"}})", "test", engine.log());
    social = &SocialController::AddTo(engine, keys);
    // Takes the place of a leaderboard screen: the table lands in `shown`, so a test waits for
    // has_value() and must reset it before it asks a second time.
    social->showLeaderboard = [this](const LeaderboardService::Table& t) { shown = t; };
    engine.Frame(1.0f / 60);
  }
  Engine engine;
  SocialController* social = nullptr;
  std::optional<LeaderboardService::Table> shown;
};

// Keeps one player's preferences and data folder while Start() replaces the game, which is how a
// test restarts it. The server lives in the test's own thread and moves on only when Pump() steps
// it, so a test that expects an answer has to pump.
class SocialControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes that run side by side out of each
    // other's folder. What an earlier run left under the same name is removed before use.
    dataFolder_ = fs::temp_directory_path() / ("dd-social-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataFolder_);
    fs::create_directories(dataFolder_);
  }
  void TearDown() override {
    // The game goes first, while the server it may be talking to still exists, and the folder goes
    // last, when neither is left to use it.
    game_.reset();
    node_.reset();
    fs::remove_all(dataFolder_);
  }
  // A board is its id with the lowest and highest value it takes, counted in hundredths: 100000000
  // stands for a score of 1000000.00.
  void StartServer(std::vector<server::ServerOptions::Board> boards = {{"rank", 0, 100000000}}) {
    server::ServerOptions o;
    o.region = "eu";
    o.workers = 0;
    o.boards = std::move(boards);
    node_ = std::make_unique<server::Node>(o, nullptr);
    std::string error;
    ASSERT_TRUE(node_->Start(error)) << error;
    // The options name no port, so the one in use is read back once the node has started. Searches
    // from now on return it.
    servicePort_ = node_->port();
  }
  // Starts the game; with a server when one runs, else against a port nobody serves.
  GameStart& Start(bool reachable = true) {
    // Assigning over the old game would build the new one first, and two games would then share
    // the preferences and the folder. Resetting first makes this a true restart.
    game_.reset();
    game_ =
        std::make_unique<GameStart>(prefs_, dataFolder_.string(), [this, reachable]() -> std::optional<net::Endpoint> {
          // Asked at each search, so a server started or moved later is found without a new game.
          // An unreachable start, or one before StartServer(), gets no endpoint at all.
          if (!reachable || servicePort_ == 0) return std::nullopt;
          return net::Endpoint{"127.0.0.1", servicePort_.load()};
        });
    return *game_;
  }
  // Steps the server and the game in turn until `done` holds, and returns false when the time runs
  // out. `done` is asked after the frame, so at least one frame normally runs even if it holds
  // from the start. Needs a game from Start(); the server may be absent.
  bool Pump(const std::function<bool()>& done, double seconds = 4) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (node_) node_->Step(0);
      game_->engine.Frame(1.0f / 60);
      if (done()) return true;
      // Leaves the provider's search thread time to run between frames and keeps the wait from
      // spinning.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }
  // For outcomes with no condition to wait for, such as a score that must stay cached. Each of the
  // `frames` is a slice of 2 ms that may hold several engine frames, so the default 60 lasts about
  // 0.12 s.
  void Settle(int frames = 60) {
    for (int i = 0; i < frames; ++i) Pump([] { return false; }, 0.002);
  }

  fs::path dataFolder_;
  MemoryPreferences prefs_;
  std::atomic<uint16_t> servicePort_{0};  // read by the provider's search thread
  std::unique_ptr<server::Node> node_;
  std::unique_ptr<GameStart> game_;
};

TEST(SocialControllerValues, ReportsHundredthsTruncatedAndNeverWhatIsNoScore) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Hundredths are cut, not rounded: 12.345 gives 1234 and 0.999 gives 99. Zero is a score, while
  // 1e20 times 100 lies far beyond int64_t and so gives nothing, like the negative and non-finite
  // values.
  const std::pair<float, std::optional<int64_t>> cases[] = {
      {12.345f, 1234},     {0.0f, 0},           {0.999f, 99},         {7.0f, 700},           {-0.01f, std::nullopt},
      {nan, std::nullopt}, {inf, std::nullopt}, {-inf, std::nullopt}, {1e20f, std::nullopt},
  };
  for (const auto& [value, reported] : cases) EXPECT_EQ(SocialController::ReportedValue(value), reported) << value;
}

TEST_F(SocialControllerTest, ACachedScoreIsDeliveredAtTheNextStartThatReachesAServer) {
  {
    // The block ends the life of this name before the next Start(), which destroys the game it
    // refers to.
    GameStart& offline = Start(false);
    offline.social->Init();
    Settle();
    EXPECT_FALSE(offline.social->initiated());
    offline.social->PostScore(3.0f);
    offline.social->PostScore(12.345f);  // two failed reports keep only the later
    Settle();
    EXPECT_EQ(offline.social->cachedScore(), 12.345f);
  }
  StartServer();
  GameStart& online = Start();
  EXPECT_EQ(online.social->cachedScore(), 12.345f) << "the cache survives the restart";
  // Nobody posts a score in this start, so signing in has to be enough to send the cached one.
  online.social->Init();
  ASSERT_TRUE(Pump([&] { return !prefs_.HasKey("rank.score"); })) << "acknowledged, so no longer kept";
  EXPECT_TRUE(online.social->initiated());
  EXPECT_EQ(online.startsAllowed, 0) << "the start-up sign-in brings no service up";

  online.social->ShowLeaderboard();
  ASSERT_TRUE(Pump([&] { return online.shown.has_value(); }));
  ASSERT_EQ(online.shown->rows.size(), 1u);
  EXPECT_EQ(online.shown->rows[0].score, 1234);
  ASSERT_TRUE(online.shown->own);
  EXPECT_EQ(online.shown->own->rank, 1u);
}

TEST_F(SocialControllerTest, AScoreIsKeptUntilTheServiceAcknowledgesIt) {
  StartServer({{"rank", 0, 1000}});  // 10.00 at most
  GameStart& game = Start();
  game.social->Init();
  ASSERT_TRUE(Pump([&] { return game.social->initiated(); }));
  // 25.0 is reported as 2500, above the board's 1000. A refusal must leave the score in the cache
  // just as a lost connection does.
  game.social->PostScore(25.0f);  // refused: out of the board's range
  Settle(120);
  EXPECT_EQ(game.social->cachedScore(), 25.0f);
  // 450 fits the board. Its acknowledgement empties the cache, and the older, higher 25.0 is not
  // held back for another try.
  game.social->PostScore(4.5f);
  ASSERT_TRUE(Pump([&] { return !game.social->cachedScore(); }));

  node_.reset();  // the service goes away with a score on its way
  game.social->PostScore(6.0f);
  Settle(120);
  EXPECT_EQ(game.social->cachedScore(), 6.0f);
}

TEST_F(SocialControllerTest, AServiceThatWentIsLookedForAgainAndFoundWhereItIsNow) {
  StartServer();
  GameStart& game = Start();
  game.social->ShowLeaderboard();
  ASSERT_TRUE(Pump([&] { return game.shown.has_value(); }));
  node_->Shutdown();  // says goodbye to its clients, as a service that exits does
  Settle(30);         // the goodbye arrives
  // The game stays the same one; it learns the new port because its search lambda reads
  // servicePort_ afresh.
  StartServer();      // back on another port
  // Without this the table from the first showing would satisfy the wait below at once.
  game.shown.reset();
  game.social->ShowLeaderboard();
  EXPECT_TRUE(Pump([&] { return game.shown.has_value(); })) << "the board opened against the service where it is now";
}

TEST_F(SocialControllerTest, ValuesThatAreNoScoreNeitherTravelNorReplaceTheCache) {
  // Init() is not called in this test: a score is cached even when no sign-in was ever asked for.
  GameStart& game = Start(false);
  game.social->PostScore(5.0f);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f})
    game.social->PostScore(bad);
  EXPECT_EQ(game.social->cachedScore(), 5.0f);
}

TEST_F(SocialControllerTest, ShowingTheBoardSignsInFirstAndTheInstallIdStaysPrivate) {
  StartServer();
  GameStart& game = Start();
  game.social->ShowLeaderboard();  // never signed in: it signs in, then shows
  ASSERT_TRUE(Pump([&] { return game.shown.has_value(); }));
  EXPECT_TRUE(game.social->initiated());
  EXPECT_EQ(game.startsAllowed, 1) << "the player asked: a service may be started for it";
  EXPECT_FALSE(game.shown->own) << "no score yet";

  const fs::path folder = dataFolder_ / SecretFolder::kFolderName;
  const fs::path id = folder / RoomLeaderboard::kInstallIdFile;
  ASSERT_TRUE(fs::exists(id));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries. Only the owner may enter the
  // folder, and only the owner may read or write the id file below.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(id.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const std::string& key : prefs_.Keys()) EXPECT_EQ(key.find("install"), std::string::npos) << key;
}

TEST_F(SocialControllerTest, ADamagedInstallIdStartsANewPlayerAndNothingElseBreaks) {
  StartServer();
  const fs::path folder = dataFolder_ / SecretFolder::kFolderName;
  fs::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the damaged id is on disk before
  // the game starts.
  std::ofstream(folder / RoomLeaderboard::kInstallIdFile) << "\x01not/an id\n";
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  GameStart& game = Start();
  game.social->Init();
  ASSERT_TRUE(Pump([&] { return game.social->initiated(); }));
  std::ifstream in(folder / RoomLeaderboard::kInstallIdFile);
  std::string id;
  std::getline(in, id);
  EXPECT_EQ(id.size(), 32u) << id;
  EXPECT_EQ(fs::status(folder).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
      << "a private folder others could read is closed again";
}

TEST(ServiceKeysTest, TheUsersFileOverridesAndPlaceholdersAreNotConfigured) {
  Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  ServiceKeys keys;
  keys.Merge(R"({"leaderboard":{"googlePlayLeaderboardId":"rank","iOSLeaderboardId":"REPLACE_ME_ios"}})", "shipped",
             engine.log());
  // A later merge wins key by key. The section `other` is a number instead of an object, and
  // neither it nor the broken text merged next may disturb the values already held.
  keys.Merge(R"({"leaderboard":{"googlePlayLeaderboardId":"weekly"},"other":7})", "user", engine.log());
  keys.Merge("[[[[not json", "broken", engine.log());
  EXPECT_EQ(keys.Get("leaderboard", "googlePlayLeaderboardId"), "weekly");
  EXPECT_FALSE(keys.Configured("leaderboard", "iOSLeaderboardId"));
  EXPECT_FALSE(keys.Configured("leaderboard", "missing"));
  EXPECT_FALSE(ServiceKeys::IsPlaceholder("rank"));
  EXPECT_TRUE(ServiceKeys::IsPlaceholder("0000"));
}

}  // namespace
}  // namespace dd

// The program's own paths, driven in-process: a headless run over a data folder, the
// data commands and the command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/CommandLine.h"
#include "app/DataCommands.h"
#include "app/DemoCommands.h"
#include "app/GameApp.h"
#include "platform/engine/Log.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/SqlitePreferences.h"
#include "progression/GameData.h"
#include "shell/GameResources.h"

using namespace dd;
namespace fs = std::filesystem;

namespace {

class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("discduel-app-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  int Run(std::vector<std::string> args) {
    std::vector<const char*> argv{"discduel"};
    for (auto& a : args) argv.push_back(a.c_str());
    CommandLine options;
    if (CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), options)) return 2;
    return RunGame(options);
  }
  int Headless(int frames) { return Run({"--headless", "--frames", std::to_string(frames), "--data-dir", dir}); }

  std::string StoredText() {
    auto prefs = SqlitePreferences::Open(dir);
    return prefs->GetString(GameResources::DATA_KEY);
  }
  void Store(const std::string& text) {
    auto prefs = SqlitePreferences::Open(dir);
    prefs->SetString(GameResources::DATA_KEY, text);
    prefs->Flush();
  }
  std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = (dir / name).string();
    fs::create_directories(dir);
    std::ofstream(path) << text;
    return path;
  }

  fs::path dir;
  Log quiet{[](Log::Level, const std::string&) {}};
};

}  // namespace

TEST_F(AppRun, FirstRunWritesItsRecordOnQuitAndTheSecondRunKeepsIt) {
  ASSERT_EQ(Headless(60), 0);
  std::string first = StoredText();
  ASSERT_FALSE(first.empty());
  GameData data = GameData::Load(first);
  EXPECT_GT(data.player.money, 0);
  EXPECT_EQ(data.version, "1");
  ASSERT_EQ(Headless(10), 0);
  EXPECT_EQ(StoredText(), first);
}

TEST_F(AppRun, AnotherStoredVersionMigratesAndSavesAtOnce) {
  for (const char* version : {"0", "99", ""}) {
    GameData old;
    old.version = version;
    old.player.stars = 12;
    Store(old.Save());
    ASSERT_EQ(Headless(3), 0);
    GameData migrated = GameData::Load(StoredText());
    EXPECT_EQ(migrated.version, "1") << version;
    EXPECT_EQ(migrated.player.stars, 0) << version;
  }
}

TEST_F(AppRun, ASecondGameOnTheSameFolderIsRefused) {
  fs::create_directories(dir);
  std::string error;
  auto held = FolderLock::TryAcquire(dir.string(), &error);
  ASSERT_TRUE(held);
  EXPECT_EQ(Headless(1), 1);
  EXPECT_EQ(ImportGameData(dir.string(), WriteFile("in.json", GameData().Save()), true, "1", quiet), 1);
}

TEST_F(AppRun, ExportPrintsTheStoredRecordAndImportRefusesBrokenFiles) {
  ASSERT_EQ(Headless(3), 0);
  std::string before = StoredText();
  std::string out = (dir / "export.json").string();
  ASSERT_EQ(ExportGameData(dir.string(), out, quiet), 0);
  std::ifstream in(out);
  std::string exported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(exported.rfind("{\"player\":{\"money\":", 0), 0u) << exported;

  struct Case { const char* name; std::string text; bool migrate; };
  GameData otherVersion;
  otherVersion.version = "7";
  const Case refused[] = {
      {"not json", "{ broken", false},
      {"array root", "[1, 2]", false},
      {"wrong kind", R"({"player":{"money":"lots"}})", false},
      {"other version", otherVersion.Save(), false},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(ImportGameData(dir.string(), WriteFile("in.json", c.text), c.migrate, "1", quiet), 2) << c.name;
    EXPECT_EQ(StoredText(), before) << c.name;
  }
  EXPECT_EQ(ImportGameData(dir.string(), (dir / "missing.json").string(), false, "1", quiet), 2);

  GameData rich = GameData::Load(before);
  rich.player.money = 4321;
  ASSERT_EQ(ImportGameData(dir.string(), WriteFile("in.json", rich.Save()), false, "1", quiet), 0);
  EXPECT_EQ(GameData::Load(StoredText()).player.money, 4321);
  ASSERT_EQ(ImportGameData(dir.string(), WriteFile("in.json", otherVersion.Save()), true, "1", quiet), 0);
  EXPECT_EQ(GameData::Load(StoredText()).version, "7");
}

TEST(CommandLine, BadUsageIsRefusedWithAMessage) {
  const std::vector<std::vector<const char*>> bad = {
      {"discduel", "--bogus"},
      {"discduel", "--frames"},
      {"discduel", "--frames", "-3"},
      {"discduel", "--seed", "x"},
      {"discduel", "data"},
      {"discduel", "data", "import"},
      {"discduel", "stray"},
      {"discduel", "--migrate"},
      {"discduel", "--screenshot", "a.png"},
      {"discduel", "--play", "x"},
      {"discduel", "--demo-shot"},
      {"discduel", "--server", "nope"},
      {"discduel", "--server", "h:0"},
      {"discduel", "--layout", "2"},
      {"discduel", "--speed", "max"},
      {"discduel", "--headless", "--play", "bot-vs-bot", "--rounds", "0"},
      {"discduel", "--headless", "--play", "bot-vs-bot", "--opponent", "wise"},
      {"discduel", "--headless", "--play", "bot-vs-bot", "--opponent"},
      {"discduel", "--play", "bot", "--opponent", "naive"},  // a person is the opponent there
  };
  for (const auto& args : bad) {
    CommandLine options;
    EXPECT_TRUE(CommandLine::Parse(static_cast<int>(args.size()), args.data(), options).has_value()) << args[1];
  }
  const char* good[] = {"discduel", "--headless", "--frames", "60", "--seed", "7", "--data-dir", "/tmp/x"};
  CommandLine options;
  EXPECT_FALSE(CommandLine::Parse(8, good, options).has_value());
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.frames, 60);
  EXPECT_EQ(options.seed, 7u);
  const char* harness[] = {"discduel", "--headless",      "--play",     "bot-vs-bot", "--layout",
                           "3",        "--rounds",        "2",          "--speed",    "max",
                           "--server", "127.0.0.1:27640", "--opponent", "naive"};
  CommandLine match;
  EXPECT_FALSE(CommandLine::Parse(14, harness, match).has_value());
  EXPECT_TRUE(match.naiveOpponent);
  EXPECT_EQ(match.play, CommandLine::PlayMode::BotVsBot);
  EXPECT_EQ(match.layout, 3);
  EXPECT_EQ(match.rounds, 2);
  EXPECT_TRUE(match.maxSpeed);
  EXPECT_EQ(match.server, "127.0.0.1:27640");
}

TEST(DemoShot, ALayoutShotComesToRestAndAnUnknownLayoutIsBadInput) {
  setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
  CommandLine options;
  options.command = CommandLine::Command::DemoShot;
  options.headless = true;
  options.layout = 1;
  EXPECT_EQ(RunDemoShotCommand(options), 0);
  options.layout = 99;
  EXPECT_EQ(RunDemoShotCommand(options), 2);
}

// Links reaching a running game: the real program twice on one data folder, as a
// desktop opens a discduel:// link while the game runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameProcess.h"
#include "platform/engine/Log.h"
#include "platform/math/Strings.h"
#include "platform/storage/TempDir.h"
#include "services/JoinLink.h"
#include "services/ServiceKeys.h"
#include "shell/GameSettings.h"

namespace {

namespace fs = std::filesystem;

using Game = dd::test::GameProcess;

class LinkHandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    setenv("XDG_RUNTIME_DIR", dir.Sub("run").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    fs::create_directories(dir.Sub("run"));
    fs::permissions(dir.Sub("run"), fs::perms::owner_all);
  }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
  std::vector<std::string> Running(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--frames", "100000000", "--data-dir", data()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  std::string data() const { return dir.Sub("data"); }

  dd::test::TempDir dir;
};

TEST_F(LinkHandOver, ASecondProgramOnTheFolderHandsItsLinkToTheRunningGameAndEnds) {
  Game running(Running());
  ASSERT_TRUE(running.WaitForLine({"\"screen\":\"MainMenuScreen\""}));
  Game second({"--link", "discduel://join?eu=ROOM42", "--data-dir", data()});
  EXPECT_EQ(second.Wait(), 0) << "delivered and acknowledged";
  EXPECT_TRUE(running.WaitForLine({"\"event\":\"link\"", "\"accepted\":true", "\"room\":\"ROOM42\""}));
  // A refused one reaches the game too, which tells the player the room is gone.
  Game third({"--link", "discduel://join?mars=ROOM42", "--data-dir", data()});
  EXPECT_EQ(third.Wait(), 0);
  EXPECT_TRUE(running.WaitForLine({"\"screen\":\"MessageDialog\"", "no longer available"}));
}

TEST_F(LinkHandOver, ALinkWhileAMatchRunsShowsFinishFirstAndChangesNothing) {
  // Paused in the match, so the match is surely still on when the link arrives.
  Game running(Running({"--ui", "press Custom Game; press Play; wait 0.5; back; wait 80000"}));
  ASSERT_TRUE(running.WaitForLine({"\"screen\":\"PauseScreen\""}));
  Game second({"--link", "discduel://join?eu=ROOM42", "--data-dir", data()});
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_TRUE(running.WaitForLine({"\"screen\":\"MessageDialog\"", "Finish your current match first"}));
}

TEST_F(LinkHandOver, AStaleSocketIsRemovedAndTheNewProgramBecomesTheGame) {
  {
    Game crashed(Running());
    ASSERT_TRUE(crashed.WaitForLine({"\"screen\":\"MainMenuScreen\""}));
  }  // killed: its socket file stays behind
  bool stale = false;
  for (const auto& entry : fs::directory_iterator(dir.Sub("run") + "/discduel")) stale = stale || entry.is_socket();
  ASSERT_TRUE(stale);
  fs::remove(data() + "/.lock");  // the lock of a killed game is released by the system anyway
  Game next(Running({"--link", "discduel://join?us=Abc"}));
  EXPECT_TRUE(next.WaitForLine({"\"event\":\"link\"", "\"room\":\"Abc\""})) << "its own launch link";
  Game second({"--link", "discduel://join?eu=Second", "--data-dir", data()});
  EXPECT_EQ(second.Wait(), 0) << "the new game listens on the same socket";
  EXPECT_TRUE(next.WaitForLine({"\"event\":\"link\"", "\"room\":\"Second\""}));
}

}  // namespace

// Refused links from the launch line name their reason on stderr; only the one with a
// query tells the player the room is gone, and the game goes on at its main menu.
TEST_F(LinkHandOver, ABadLaunchLinkIsRefusedWithItsReasonOnStderr) {
  struct Case {
    std::string link, reason;
    bool dialog;
  } cases[] = {
      {"eu=ROOM42", "not a discduel://join?REGION=ROOM link", false},
      {"discduel://join?a=b=c", "the query is not REGION=ROOM", true},
      {"discduel://join?eu=" + std::string(10 * 1024, 'A'), "longer than 256 bytes", true},
      {"discduel://join?mars=ROOM42", "unknown region", true},
  };
  for (const Case& c : cases) {
    Game game({"--headless", "--frames", "30", "--data-dir", data(), "--link", c.link}, true);
    EXPECT_TRUE(game.WaitForLine({"Link refused (" + c.reason})) << c.reason;
    EXPECT_TRUE(game.WaitForLine({c.dialog ? "\"screen\":\"MessageDialog\"" : "\"screen\":\"MainMenuScreen\""}))
        << c.reason;
    EXPECT_EQ(game.Wait(), 0);
  }
}

// The shared invitation carries the game's own link, which the game takes back.
TEST(InvitationMessage, CarriesALinkTheGameAccepts) {
  dd::Log quiet([](dd::Log::Level, const std::string&) {});
  dd::GameSettings settings = dd::GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
  dd::ServiceKeys keys = dd::ServiceKeys::Load(DD_SOURCE_DIR "/assets/services.json", "", quiet);
  std::string text = dd::Strings::Format(settings.multiplayer.invite.message, {"eu=ROOM42"});
  size_t at = text.find("discduel://");
  ASSERT_NE(at, std::string::npos) << text;
  dd::JoinLink link = dd::JoinLink::Check(text.substr(at, text.find(' ', at) - at),
                                          dd::Strings::Split(keys.Get("links", "regions"), ' '));
  EXPECT_TRUE(link.accepted()) << link.refusal;
  EXPECT_EQ(link.invitation(), "eu=ROOM42");
}

// Links reaching a running game: the real program twice on one data folder, as a
// desktop opens a discduel:// link while the game runs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/math/Strings.h"
#include "platform/services/ServiceKeys.h"
#include "platform/storage/TempDir.h"
#include "services/JoinLink.h"
#include "shell/GameSettings.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A discduel process started by the test, its stdout read line by line; stopped by its
// own process id when the test ends.
class Game {
 public:
  explicit Game(std::vector<std::string> args) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), DD_DISCDUEL_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, DD_DISCDUEL_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    fd_ = out[0];
  }
  ~Game() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    ::close(fd_);
  }
  // Reads until a line holding every part arrives (true) or the time is up.
  bool WaitForLine(const std::vector<std::string>& parts, std::chrono::seconds patience = std::chrono::seconds(20)) {
    auto end = Clock::now() + patience;
    for (;;) {
      for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        bool all = true;
        for (const auto& p : parts) all = all && line.find(p) != std::string::npos;
        if (all) return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
};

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


// The shared invitation carries the game's own link, which the game takes back.
TEST(InvitationMessage, CarriesALinkTheGameAccepts) {
  dd::Log quiet([](dd::Log::Level, const std::string&) {});
  dd::GameSettings settings = dd::GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
  dd::ServiceKeys keys = dd::ServiceKeys::Load(DD_SOURCE_DIR "/assets/services.json", "", quiet);
  std::string text = dd::Strings::Format(settings.multiplayer.invite.message, {"eu=ROOM42"});
  size_t at = text.find("discduel://");
  ASSERT_NE(at, std::string::npos) << text;
  dd::JoinLink link = dd::JoinLink::Check(text.substr(at, text.find(' ', at) - at), keys.linkRegions);
  EXPECT_TRUE(link.accepted()) << link.refusal;
  EXPECT_EQ(link.invitation(), "eu=ROOM42");
}

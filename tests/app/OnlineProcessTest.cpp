// Online matches between real processes: the room service and two headless games, one
// of which dies (kill -9) or misbehaves, or the service itself goes. Whoever is left
// must end its match in bounded time, never wait for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One program with its stdout read line by line and its stderr kept in a file.
class Process {
 public:
  Process(const std::vector<std::string>& args, const std::string& errorFile) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) ::dup2(err, 2);
      ::close(out[0]);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    fd_ = out[0];
    errorFile_ = errorFile;
  }
  ~Process() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }

  // The first line (read from now on, or already read) holding `text`, within `seconds`.
  std::optional<std::string> WaitFor(const std::string& text, double seconds) {
    for (const std::string& l : lines_)
      if (l.find(text) != std::string::npos) return l;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
      const auto got = ReadLine(end);
      if (!got) return std::nullopt;
      if (got->find(text) != std::string::npos) return got;
    }
    return std::nullopt;
  }
  void Signal(int signal) { ::kill(pid_, signal); }
  void Kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
  }
  // The exit code, waiting at most `seconds`; nothing if it is still running.
  std::optional<int> Exit(double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ReadLine(Clock::now() + std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }
  std::string Errors() const {
    std::ifstream in(errorFile_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  size_t ErrorLinesWith(const std::string& text) const {
    std::istringstream in(Errors());
    size_t n = 0;
    for (std::string l; std::getline(in, l);) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::optional<std::string> ReadLine(Clock::time_point until) {
    while (true) {
      if (const size_t eol = pending_.find('\n'); eol != std::string::npos) {
        lines_.push_back(pending_.substr(0, eol));
        pending_.erase(0, eol + 1);
        return lines_.back();
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0 || fd_ < 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return std::nullopt;
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  bool exited_ = false;
  std::string errorFile_;
  std::string pending_;
  std::vector<std::string> lines_;
};

std::string Field(const std::string& line, const std::string& key) {
  const std::string at = "\"" + key + "\":";
  const size_t i = line.find(at);
  if (i == std::string::npos) return "";
  size_t from = i + at.size(), to = from;
  if (line[from] == '"')
    to = line.find('"', ++from);
  else
    to = line.find_first_of(",}", from);
  return line.substr(from, to - from);
}

class OnlineProcesses : public ::testing::Test {
 protected:
  // The service notices a vanished game after this long.
  static constexpr double kVanishSeconds = 1.5;

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("discduel-online-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    server_.emplace(std::vector<std::string>{DD_SERVER_EXE, "--listen", "127.0.0.1:0", "--region", "eu", "--workers",
                                             "0", "--peer-timeout-ms", std::to_string(int(kVanishSeconds * 1000))},
                    (dir_ / "server.err").string());
    const auto listening = server_->WaitFor("\"listening\"", 5);
    ASSERT_TRUE(listening);
    address_ = "127.0.0.1:" + Field(*listening, "port");
  }
  void TearDown() override {
    host_.reset();
    guest_.reset();
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  // A host and its guest in one match, each with its own extra options; returns once
  // both have said match_ready.
  void Meet(const std::vector<std::string>& hostExtra = {}, const std::vector<std::string>& guestExtra = {}) {
    std::vector<std::string> host = {DD_GAME_EXE, "--headless", "--play", "online", "--host", "--server", address_};
    host.insert(host.end(), hostExtra.begin(), hostExtra.end());
    host_.emplace(host, (dir_ / "host.err").string());
    const auto ready = host_->WaitFor("room_ready", 10);
    ASSERT_TRUE(ready) << host_->Errors();
    std::vector<std::string> guest = {
        DD_GAME_EXE, "--headless", "--play", "online", "--join", Field(*ready, "invitation"), "--server", address_};
    guest.insert(guest.end(), guestExtra.begin(), guestExtra.end());
    guest_.emplace(guest, (dir_ / "guest.err").string());
    ASSERT_TRUE(guest_->WaitFor("match_ready", 10)) << guest_->Errors();
    ASSERT_TRUE(host_->WaitFor("match_ready", 10)) << host_->Errors();
  }

  // What the survivor says at the end: its match_end line within the vanish timeout
  // (and the round delay and the countdown that may still run), then its exit.
  std::string SurvivorEnds(Process& survivor, double seconds) {
    const auto end = survivor.WaitFor("match_end", seconds);
    EXPECT_TRUE(end) << survivor.Errors();
    EXPECT_EQ(survivor.Exit(5), 1) << "an abandoned match";
    return end.value_or("");
  }

  // The first of the two games to print `event` is killed there: the other must end the
  // match, abandoned and won, within the vanish timeout.
  void KillTheFirstToSayAndExpectTheOtherToWin(const std::string& event) {
    Process* first = nullptr;
    for (int tries = 0; tries < 400 && !first; ++tries)
      for (Process* p : {&*host_, &*guest_})
        if (p->WaitFor(event, 0.05)) {
          first = p;
          break;
        }
    ASSERT_NE(first, nullptr) << "nobody said " << event;
    first->Kill();
    Process& survivor = first == &*host_ ? *guest_ : *host_;
    const std::string survivorSide = Field(*survivor.WaitFor("match_ready", 0), "side");
    const std::string end = SurvivorEnds(survivor, kVanishSeconds + 3);
    EXPECT_EQ(Field(end, "state"), "aborted");
    EXPECT_EQ(Field(end, "winner"), survivorSide);
  }

  std::filesystem::path dir_;
  std::string address_;
  std::optional<Process> server_, host_, guest_;
};

// In the window, the friend host's invitation (the --share line) reaches whoever reads
// the game's output while the host still waits, so a second window can join by link.
TEST_F(OnlineProcesses, TheWindowedFriendHostTellsItsInvitationWhileItWaits) {
  host_.emplace(
      std::vector<std::string>{DD_GAME_EXE, "--data-dir", (dir_ / "host").string(), "--server", address_, "--share",
                               "shared", "--ui", "press Multiplayer; press Invite a Friend; wait 30"},
      (dir_ / "host.err").string());
  const auto shared = host_->WaitFor("\"share\"", 15);
  ASSERT_TRUE(shared) << host_->Errors();
  EXPECT_NE(Field(*shared, "text").find("discduel://join?eu="), std::string::npos) << *shared;
  EXPECT_EQ(host_->Exit(0), std::nullopt) << "the host is still waiting for its friend";
}

TEST_F(OnlineProcesses, AWindowTheBotPlaysReportsItsSearch) {
  host_.emplace(std::vector<std::string>{DD_GAME_EXE, "--data-dir", (dir_ / "host").string(), "--server", address_,
                                         "--autopilot", "bot", "--ui",
                                         "press Multiplayer; press Money Match; press Play; wait 30"},
                (dir_ / "host.err").string());
  const auto search = host_->WaitFor("\"search\"", 15);
  ASSERT_TRUE(search) << host_->Errors();
  EXPECT_EQ(Field(*search, "type"), "money") << *search;
}

TEST_F(OnlineProcesses, AGuestKilledDuringTheCountdownLeavesTheHostTheWinner) {
  Meet();
  guest_->Kill();  // the countdown of two seconds has only begun: the host may start alone
  const std::string end = SurvivorEnds(*host_, kVanishSeconds + 4);
  EXPECT_EQ(Field(end, "state"), "aborted");
  EXPECT_EQ(Field(end, "winner"), "0");
}

TEST_F(OnlineProcesses, AShooterKilledMidShotLeavesTheOtherTheWinner) {
  Meet();
  // Whichever side strikes first dies as its shot moves.
  KillTheFirstToSayAndExpectTheOtherToWin("\"shot\"");
}

TEST_F(OnlineProcesses, AGameKilledMidReplayLeavesTheShooterTheWinner) {
  Meet({"--level", "0"});  // a plain table: the turns are recorded and replayed
  ASSERT_EQ(Field(*host_->WaitFor("match_ready", 0), "driver"), "replay");
  // Whichever side replays the other's first shot dies while it does.
  KillTheFirstToSayAndExpectTheOtherToWin("\"replay_start\"");
}

TEST_F(OnlineProcesses, TheServiceKilledMidMatchEndsTheMatchOnBothSides) {
  Meet();
  ASSERT_TRUE(host_->WaitFor("match_start", 10));
  ASSERT_TRUE(guest_->WaitFor("match_start", 10));
  server_->Kill();
  // Each game's connection times out (five seconds without a word, noticed at the next
  // of the network's backed-off resends, so up to about twice that), then it ends.
  for (Process* p : {&*host_, &*guest_}) {
    const std::string end = SurvivorEnds(*p, 16);
    EXPECT_EQ(Field(end, "state"), "aborted");
  }
}

TEST_F(OnlineProcesses, TheServiceStoppedByItsOperatorMidMatchEndsTheMatchOnBothSidesAtOnce) {
  Meet();
  ASSERT_TRUE(host_->WaitFor("match_start", 10));
  ASSERT_TRUE(guest_->WaitFor("match_start", 10));
  // The first signal drains (the match in play goes on), the second stops the service
  // with a goodbye to every client.
  server_->Signal(SIGTERM);
  ASSERT_TRUE(server_->Exit(0.5) == std::nullopt) << "a drain lets the match play on";
  EXPECT_EQ(host_->WaitFor("match_end", 0), std::nullopt);
  server_->Signal(SIGTERM);
  for (Process* p : {&*host_, &*guest_}) {
    const std::string end = SurvivorEnds(*p, 3);
    EXPECT_EQ(Field(end, "state"), "aborted");
  }
  EXPECT_TRUE(server_->Exit(3).has_value());
}

TEST_F(OnlineProcesses, AMisbehavingGuestIsRefusedWithOneLineAndTheHostPlaysOn) {
  Meet({}, {"--misbehave", "unknown-command"});
  ASSERT_TRUE(guest_->WaitFor("match_start", 10));
  // The bad command goes out as the match starts; the host drops it and plays on.
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (host_->ErrorLinesWith("dropped command 42") == 0 && Clock::now() < end) host_->WaitFor("\"never\"", 0.1);
  EXPECT_EQ(host_->ErrorLinesWith("dropped command 42"), 1u) << host_->Errors();
  EXPECT_EQ(host_->WaitFor("match_end", 0), std::nullopt);
  // Its match goes on until the peer goes: then it wins.
  guest_->Kill();
  const std::string over = SurvivorEnds(*host_, kVanishSeconds + 3);
  EXPECT_EQ(Field(over, "winner"), "0");
}

TEST_F(OnlineProcesses, TheBoosterIsTakenOnlyInTheOtherSidesTurnAndAQuitAtATurnLosesTheMatch) {
  Meet({"--booster-at-turn", "0"}, {"--booster-at-turn", "0", "--quit-at-turn", "1"});
  const auto first = host_->WaitFor("match_start", 10);
  ASSERT_TRUE(first);
  const std::string shooter = Field(*first, "first");
  // Both press as turn 0 begins: only the side not in turn has its press taken.
  for (Process* p : {&*host_, &*guest_}) {
    const auto pressed = p->WaitFor("\"booster\"", 5);
    ASSERT_TRUE(pressed) << p->Errors();
    EXPECT_EQ(Field(*pressed, "accepted"), Field(*pressed, "side") == shooter ? "false" : "true") << *pressed;
  }
  // The guest quits from its menu as turn 1 begins: it loses at once, the host wins.
  ASSERT_TRUE(guest_->WaitFor("\"quit\"", 40)) << guest_->Errors();
  const std::string quitter = SurvivorEnds(*guest_, 3);
  EXPECT_EQ(Field(quitter, "state"), "aborted");
  EXPECT_EQ(Field(quitter, "winner"), "0");
  const std::string stayer = SurvivorEnds(*host_, 5);
  EXPECT_EQ(Field(stayer, "winner"), "0");
}

TEST_F(OnlineProcesses, TwoRandomSearchesMeetAsMoneyMatchesDo) {
  const std::vector<std::string> search = {DD_GAME_EXE, "--headless", "--play", "online",
                                           "--random",  "--server",   address_};
  host_.emplace(search, (dir_ / "host.err").string());
  std::vector<std::string> quitter = search;
  quitter.insert(quitter.end(), {"--quit-at-turn", "0"});
  guest_.emplace(quitter, (dir_ / "guest.err").string());
  const auto a = host_->WaitFor("match_ready", 15), b = guest_->WaitFor("match_ready", 15);
  ASSERT_TRUE(a && b) << host_->Errors() << guest_->Errors();
  EXPECT_EQ(Field(*a, "level"), Field(*b, "level"));
  EXPECT_NE(Field(*a, "side"), Field(*b, "side")) << "one room, a side each";
  // The one who quits as the first turn begins loses; the other wins.
  const std::string left = SurvivorEnds(*guest_, 10), stayed = SurvivorEnds(*host_, 5);
  EXPECT_EQ(Field(left, "winner"), Field(stayed, "winner"));
  EXPECT_NE(Field(stayed, "winner"), Field(*b, "side"));
}

}  // namespace

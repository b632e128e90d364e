// The multiplayer flow as two players meet it: two headless games on a room service of
// their own press Multiplayer, Money Match and Play, and the figure is the wall time from
// each game's `search` line (the press of Play) to its `match_start` line. The second
// figure is the flow's frame while a game waits for an opponent that does not come.
//
// Argument of BM_MoneyRoomPressToMatchStart: the delay in milliseconds between the two
// presses of Play (0: the two searches race; 500: the second finds the first's room). The
// games keep to the wall clock, as a person's game does, so their search limit is real time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// ---- a program of ours, its stdout read line by line ------------------------------------

class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    fd_ = out[0];
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }

  // The first line holding `part` and the moment it was read, or nothing when the program
  // ended or `patience` ran out first.
  std::optional<std::pair<std::string, Clock::time_point>> WaitFor(const std::string& part,
                                                                  std::chrono::milliseconds patience) {
    const auto end = Clock::now() + patience;
    for (;;) {
      for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        if (line.find(part) != std::string::npos) return std::make_pair(line, Clock::now());
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || fd_ < 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
};

std::string Field(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const size_t at = line.find(tag);
  if (at == std::string::npos) return {};
  const size_t from = at + tag.size();
  return line.substr(from, line.find_first_of(",}", from) - from);
}

// A service on a port the system picks, one worker, as the game's own default starts it.
struct Service {
  Program program{{DD_SERVER_EXE, "--listen", "127.0.0.1:0", "--region", "eu", "--workers", "1"}};
  std::string address;
  Service() {
    if (auto listening = program.WaitFor("\"listening\"", std::chrono::seconds(5)))
      address = "127.0.0.1:" + Field(listening->first, "port");
  }
};

// A headless game with a fresh data folder that goes to the money rooms and presses Play;
// `realTime` holds its frames to the wall clock, as a person's game runs.
std::vector<std::string> MoneyMatchGame(const std::string& server, const std::filesystem::path& data, int frames,
                                        bool realTime) {
  std::vector<std::string> args{DD_GAME_EXE, "--headless", "--data-dir", data.string(), "--server", server,
                                "--autopilot", "bot", "--frames", std::to_string(frames), "--ui",
                                "press MultiplayerButton; press MoneyMatchButton; press PlayButton; wait 60"};
  if (realTime) args.insert(args.begin() + 2, {"--speed", "real"});
  return args;
}

std::filesystem::path FreshFolder(const std::string& name) {
  auto path = std::filesystem::temp_directory_path() / ("dd-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// ---- benchmarks -------------------------------------------------------------------------

void BM_MoneyRoomPressToMatchStart(benchmark::State& state) {
  Service service;
  if (service.address.empty()) return state.SkipWithError("the room service did not start");
  const auto stagger = std::chrono::milliseconds(state.range(0));
  std::vector<double> waits;
  int fakes = 0;
  for (auto _ : state) {
    const auto a = FreshFolder("a"), b = FreshFolder("b");
    Program first(MoneyMatchGame(service.address, a, 1'000'000, true));
    const auto firstSearch = first.WaitFor("\"search\"", std::chrono::seconds(20));
    std::this_thread::sleep_for(stagger);
    Program second(MoneyMatchGame(service.address, b, 1'000'000, true));
    const auto secondSearch = second.WaitFor("\"search\"", std::chrono::seconds(20));
    const auto firstStart = first.WaitFor("\"match_start\"", std::chrono::seconds(60));
    const auto secondStart = second.WaitFor("\"match_start\"", std::chrono::seconds(60));
    if (!firstSearch || !secondSearch || !firstStart || !secondStart)
      return state.SkipWithError("a game printed no search or match_start line");
    const double longest = std::max(Millis(firstStart->second - firstSearch->second),
                                    Millis(secondStart->second - secondSearch->second));
    waits.push_back(Millis(firstStart->second - firstSearch->second));
    waits.push_back(Millis(secondStart->second - secondSearch->second));
    fakes += Field(firstStart->first, "fake") == "true";
    fakes += Field(secondStart->first, "fake") == "true";
    state.SetIterationTime(longest / 1000.0);
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
  }
  state.counters["median_ms"] = Median(waits);
  state.counters["max_ms"] = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
  // A match against a stand-in means the two did not meet within the search limit.
  state.counters["fake_starts"] = fakes;
}
BENCHMARK(BM_MoneyRoomPressToMatchStart)->Arg(0)->Arg(500)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// One game alone, so nobody comes: a headless game runs its frames back to back on a fixed
// step of a sixtieth, so the wall time from its `search` line to its `search_timeout` line,
// over the frames its drawn limit spans, is the flow's cost per frame while it waits.
void BM_FrameWhileSearching(benchmark::State& state) {
  Service service;
  if (service.address.empty()) return state.SkipWithError("the room service did not start");
  std::vector<double> perFrame;
  for (auto _ : state) {
    const auto a = FreshFolder("alone");
    Program game(MoneyMatchGame(service.address, a, 1'000'000, false));
    const auto search = game.WaitFor("\"search\"", std::chrono::seconds(20));
    const auto timeout = game.WaitFor("\"search_timeout\"", std::chrono::seconds(60));
    if (!search || !timeout) return state.SkipWithError("the game printed no search or search_timeout line");
    const double frames = std::stod(Field(search->first, "limit")) * 60.0;
    const double ms = Millis(timeout->second - search->second) / std::max(frames, 1.0);
    perFrame.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    std::filesystem::remove_all(a);
  }
  state.counters["frame_ms_median"] = Median(perFrame);
}
BENCHMARK(BM_FrameWhileSearching)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

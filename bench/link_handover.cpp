// How long a link takes from a second program to the running game and back: the
// sender's connect, write and wait for the acknowledgement, with the game in another
// process polling its socket as its frame loop does (every `poll_us` microseconds).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/services/LinkSocket.h"

namespace {

void HandOver(benchmark::State& state) {
  const auto pollMicros = std::chrono::microseconds(state.range(0));
  std::string runtime = std::filesystem::temp_directory_path() / ("dd-link-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(runtime);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  std::string error;
  std::string path = dd::LinkSocket::PathFor(runtime + "/data", &error);
  pid_t game = fork();
  if (game == 0) {
    auto socket = dd::LinkSocket::Listen(path, &error);
    if (!socket) _exit(1);
    for (;;) {
      socket->Poll();
      std::this_thread::sleep_for(pollMicros);
    }
  }
  // Ready once the game answers.
  while (dd::LinkSocket::Send(path, "discduel://join?eu=WARM", std::chrono::seconds(1), &error) !=
         dd::LinkSocket::HandOver::Delivered)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (auto _ : state) {
    auto r = dd::LinkSocket::Send(path, "discduel://join?eu=ROOM42", std::chrono::seconds(2), &error);
    if (r != dd::LinkSocket::HandOver::Delivered) state.SkipWithError(error.c_str());
  }
  kill(game, SIGKILL);
  waitpid(game, nullptr, 0);
  std::filesystem::remove_all(runtime);
}
BENCHMARK(HandOver)->Arg(0)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

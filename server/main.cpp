// discduel-server: the realtime room service players' games connect to.
#include <enet/enet.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "server/Node.h"

namespace {

// SIGINT/SIGTERM are blocked and polled each loop, so shutdown needs no handler
// and no global flag.
bool StopRequested(const sigset_t& signals) {
  const timespec zero{0, 0};
  return sigtimedwait(&signals, nullptr, &zero) > 0;
}

// Serves until told to stop or idle. The first SIGTERM or SIGINT drains: no new rooms,
// and the rooms in play run to their end or to the drain deadline; a second one stops
// at once.
void Serve(dd::server::Node& node, const sigset_t& signals, double drainSeconds) {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> drainUntil;
  while (!node.idleExpired()) {
    if (StopRequested(signals)) {
      if (drainUntil) return;
      std::cerr << "discduel-server: draining\n";
      node.BeginDrain();
      drainUntil =
          Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(drainSeconds));
    }
    if (drainUntil && (node.Drained() || Clock::now() >= *drainUntil)) return;
    node.Step(5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = dd::server::ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "discduel-server: " << error << "\n" << dd::server::ServerOptions::Usage();
    return 2;
  }
  if (options->help) {
    std::cout << dd::server::ServerOptions::Usage();
    return 0;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigprocmask(SIG_BLOCK, &signals, nullptr);

  if (enet_initialize() != 0) {
    std::cerr << "discduel-server: cannot initialise ENet\n";
    return 1;
  }
  int status = 0;
  {
    dd::server::Node node(*options, [](const std::string& line) {
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);
    });
    if (!node.Start(error)) {
      std::cerr << "discduel-server: " << error << "\n";
      status = 1;
    } else {
      Serve(node, signals, options->drainSeconds);
    }
    node.Shutdown();
  }
  enet_deinitialize();
  return status;
}

// discduel-server: the realtime room service players' games connect to.
#include <enet/enet.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "server/RoomServer.h"

namespace {

// SIGINT/SIGTERM are blocked and polled each loop, so shutdown needs no handler
// and no global flag.
bool StopRequested(const sigset_t& signals) {
  const timespec zero{0, 0};
  return sigtimedwait(&signals, nullptr, &zero) > 0;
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
    dd::server::RoomServer server(*options, [](const std::string& line) {
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);
    });
    if (!server.Start(error)) {
      std::cerr << "discduel-server: " << error << "\n";
      status = 1;
    } else {
      while (!StopRequested(signals) && !server.idleExpired()) server.Step(5);
      server.Shutdown();
    }
  }
  enet_deinitialize();
  return status;
}

// discduel-bare-relay: the room service's baseline. It relays every packet a client sends
// to the one client that connected with the same number, and nothing else, so that
// `discduel-loadtest --bare` against it measures what ENet and the kernel cost on their
// own, beside the same load against discduel-server.
#include <enet/enet.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/net/Endpoint.h"
#include "server/loadtest/bare/BareRelay.h"

int main(int argc, char** argv) {
  const std::string usage = "usage: discduel-bare-relay --listen HOST:PORT\n";
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << usage;
    return 0;
  }
  std::string error;
  const auto endpoint =
      argc == 3 && std::string(argv[1]) == "--listen" ? dd::net::Endpoint::Parse(argv[2], &error) : std::nullopt;
  if (!endpoint) {
    std::cerr << "discduel-bare-relay: " << (error.empty() ? "--listen HOST:PORT is required" : error) << "\n" << usage;
    return 2;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  if (enet_initialize() != 0) {
    std::cerr << "discduel-bare-relay: cannot initialise ENet\n";
    return 1;
  }
  int status = 0;
  {
    dd::loadtest::BareRelay relay;
    if (!relay.Start(endpoint->host, endpoint->port, error)) {
      std::cerr << "discduel-bare-relay: " << error << "\n";
      status = 1;
    } else {
      std::printf("{\"event\":\"listening\",\"port\":%u}\n", relay.port());
      std::fflush(stdout);
      const timespec zero{0, 0};
      while (sigtimedwait(&signals, nullptr, &zero) <= 0) relay.Step(5);
    }
  }
  enet_deinitialize();
  return status;
}

#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Endpoint.h"
#include "platform/net/RegionTable.h"
#include "platform/net/ServiceDirectory.h"

namespace dd::net {

// Finds the room service a game should use. With no server named on the command line
// and no region listed, the game uses a service on a fixed loopback port, and starts
// one there (discduel-server as its own detached process, which exits after an idle
// spell) when nothing answers: online play then needs nothing else running, a second
// game on this machine meets the first there, and quitting one game never takes the
// other's match down.
class ServiceLocator {
 public:
  struct Probe {
    std::string region;
    uint32_t roundTripMs = 0;  // connect to welcome
  };
  struct Options {
    uint32_t probeTimeoutMs = 800;
    uint32_t startTimeoutMs = 3000;  // for a started server to answer
    double idleExitSeconds = 60;
    // Paths tried before the ones next to the running program and on PATH.
    std::vector<std::string> serverCandidates;
    // Once set, every probe and wait of the search ends at once with nothing found: a
    // game that quits while it looks for a service must not wait out the timeouts.
    const std::atomic<bool>* stop = nullptr;
  };
  struct Result {
    std::optional<ServiceDirectory> directory;  // nothing: error says why
    std::string error;
    std::vector<std::string> notes;  // what was found or done, for the log
    bool started = false;            // this call started a server
  };

  static constexpr const char* kServerProgram = "discduel-server";

  // A real handshake with whatever listens there; nothing when no room service
  // answers within the timeout, or once `stop` is set.
  static std::optional<Probe> ProbeServer(const Endpoint& endpoint, uint32_t timeoutMs,
                                          const std::atomic<bool>* stop = nullptr);
  // Probes all at once, so the wait is one timeout however many there are.
  static std::vector<std::optional<Probe>> ProbeAll(const std::vector<Endpoint>& endpoints, uint32_t timeoutMs,
                                                    const std::atomic<bool>* stop = nullptr);

  // The first executable of: the candidates, $DISCDUEL_SERVER, next to this program,
  // the build tree's server folder beside it, PATH. Empty when there is none.
  static std::string FindServerExecutable(const std::vector<std::string>& candidates = {});
  // Starts `executable --listen 127.0.0.1:PORT --region local --idle-exit S` in its
  // own session, detached (no zombie, no inherited descriptors, output discarded).
  static bool StartServer(const std::string& executable, uint16_t port, double idleExitSeconds,
                          std::string* error = nullptr);

  // The loopback service on `port`, started when none answers.
  static Result EnsureLocalServer(uint16_t port, const Options& options);
  // --server HOST:PORT when given; else the table's fixed region; else the listed
  // region with the lowest round trip; else (none listed, or none answering) the
  // loopback service.
  static Result ResolveServer(const std::optional<std::string>& serverFlag, const RegionTable& table,
                              const Options& options);
};

}  // namespace dd::net

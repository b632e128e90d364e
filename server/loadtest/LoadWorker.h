#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/loadtest/LoadOptions.h"

namespace dd::net {
class RoomClient;
}

namespace dd::loadtest {

// What the load test's phases tell every worker, and what the workers report.
struct LoadPhase {
  std::atomic<bool> sending{false};  // stream and call now
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> ready{0};  // workers whose rooms are all full
};

struct LoadStats {
  uint64_t clientsHeld = 0;
  uint64_t setupFailures = 0;
  uint64_t disconnects = 0;
  uint64_t statesSent = 0, statesReceived = 0;
  uint64_t callsSent = 0, callsReceived = 0, callsOutOfOrder = 0;
  uint64_t overfilled = 0;  // passes that found a client's room over its two seats
  std::vector<uint32_t> stateLatencyUs, callLatencyUs, passUs;
  std::map<std::string, uint64_t> failedAt;     // setup stage where clients got stuck
  std::map<std::string, uint64_t> lostBecause;  // the reasons of disconnected clients
  void Merge(LoadStats&& other);
};

// One thread's share of the rooms: two clients each, which stream state to each other
// at the given rate and call each other by name now and then.
class LoadWorker {
 public:
  LoadWorker(const LoadOptions& options, std::vector<uint32_t> rooms, uint32_t seed);
  ~LoadWorker();
  // The thread's body: sets up its rooms, then runs the phases until told to stop.
  void Run(LoadPhase& phase, double setupSeconds);
  LoadStats& stats() { return stats_; }

 private:
  struct Client;
  void Setup(LoadPhase& phase, double deadline);
  void ServiceAll(bool sending);
  void OnConnected(Client& c);

  const LoadOptions& options_;
  std::vector<std::unique_ptr<Client>> clients_;
  LoadStats stats_;
  uint32_t seed_;
  bool sending_ = false;
};

// Microseconds on the steady clock, the same in every thread of the process.
int64_t NowUs();

}  // namespace dd::loadtest

#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
  uint64_t overfilled = 0;  // services that found a client's room over its two seats
  // lagUs: how late the generator serviced a client that was due, so a run shows when the
  // generator itself could not keep up.
  std::vector<uint32_t> stateLatencyUs, callLatencyUs, lagUs;
  std::map<std::string, uint64_t> failedAt;     // setup stage where clients got stuck
  std::map<std::string, uint64_t> lostBecause;  // the reasons of disconnected clients
  void Merge(LoadStats&& other);
};

// One thread's share of the rooms, whatever kind of client fills them.
class LoadRunner {
 public:
  virtual ~LoadRunner() = default;
  // The thread's body: sets up its rooms, then runs the phases until told to stop.
  virtual void Run(LoadPhase& phase, double setupSeconds) = 0;
  LoadStats& stats() { return stats_; }

 protected:
  LoadStats stats_;
};

// Microseconds on the steady clock, the same in every thread of the process.
int64_t NowUs();

}  // namespace dd::loadtest

/*
 * Reads the steady clock in microseconds and folds one worker's counts and samples into a total.
 */
#include "server/loadtest/LoadRunner.h"

#include <chrono>

namespace dd::loadtest {

// The clock's zero is arbitrary, so only differences between two readings mean anything.
int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void LoadStats::Merge(LoadStats&& o) {
  clientsHeld += o.clientsHeld;
  setupFailures += o.setupFailures;
  disconnects += o.disconnects;
  statesSent += o.statesSent;
  statesReceived += o.statesReceived;
  callsSent += o.callsSent;
  callsReceived += o.callsReceived;
  callsOutOfOrder += o.callsOutOfOrder;
  overfilled += o.overfilled;
  auto append = [](std::vector<uint32_t>& to, std::vector<uint32_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  append(stateLatencyUs, o.stateLatencyUs);
  append(callLatencyUs, o.callLatencyUs);
  append(lagUs, o.lagUs);
  // An unseen key starts at zero, so {lost: 2} merged into an empty map gives 2.
  for (const auto& [stage, n] : o.failedAt) failedAt[stage] += n;
  for (const auto& [why, n] : o.lostBecause) lostBecause[why] += n;
}

}  // namespace dd::loadtest

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/loadtest/LoadOptions.h"
#include "server/loadtest/LoadRunner.h"

namespace dd::net {
class RoomClient;
}

namespace dd::loadtest {

// One thread's share of the rooms: two game clients each, which stream state to each
// other at the given rate and call each other by name now and then.
class LoadWorker : public LoadRunner {
 public:
  LoadWorker(const LoadOptions& options, std::vector<uint32_t> rooms, uint32_t seed);
  ~LoadWorker() override;
  void Run(LoadPhase& phase, double setupSeconds) override;

 private:
  struct Client;
  void Setup(LoadPhase& phase, double deadline);
  void ServiceAll();
  // Services one client in the measured span; returns when it is next due.
  int64_t ServiceOne(Client& c, int64_t now);
  void OnConnected(Client& c);

  const LoadOptions& options_;
  std::vector<std::unique_ptr<Client>> clients_;
  uint32_t seed_;
  bool sending_ = false;
};

}  // namespace dd::loadtest

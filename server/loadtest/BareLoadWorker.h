#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "server/loadtest/LoadOptions.h"
#include "server/loadtest/LoadRunner.h"

namespace dd::loadtest {

// The same load as LoadWorker's, on plain ENet clients aimed at discduel-bare-relay: each
// client streams a state of the game's size unreliably at the rate and calls its mate
// reliably now and then, with no room service protocol on top. What this measures is
// what the transport and the kernel cost alone, the floor under the room service.
class BareLoadWorker : public LoadRunner {
 public:
  BareLoadWorker(const LoadOptions& options, std::vector<uint32_t> rooms);
  ~BareLoadWorker() override;
  void Run(LoadPhase& phase, double setupSeconds) override;

 private:
  struct Client;
  void Setup(LoadPhase& phase, double deadline);
  // Takes what arrived, sends what is due; returns when it is next due.
  int64_t ServiceOne(Client& c, int64_t now, bool sending);

  const LoadOptions& options_;
  std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace dd::loadtest

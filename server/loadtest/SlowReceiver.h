#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "server/loadtest/LoadOptions.h"

namespace dd::loadtest {

// A hostile pair beside the honest rooms: one client sends big calls to a room mate
// that reads its connection only every few hundred milliseconds, so the server has
// more to send it than it takes. Shows whether the server holds the backlog or lets
// the slow client go, and what that does to the honest rooms' figures.
class SlowReceiver {
 public:
  explicit SlowReceiver(const LoadOptions& options) : options_(options) {}
  // The thread's body: pairs up, then floods until told to stop.
  void Run(const std::atomic<bool>& sending, const std::atomic<bool>& stop);

  uint64_t bytesSent() const { return bytesSent_; }
  bool receiverDropped() const { return dropped_; }
  const std::string& dropReason() const { return reason_; }

 private:
  const LoadOptions& options_;
  uint64_t bytesSent_ = 0;
  bool dropped_ = false;
  std::string reason_;
};

}  // namespace dd::loadtest

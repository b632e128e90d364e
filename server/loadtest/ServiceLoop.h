#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dd::loadtest {

// Services many clients from one thread without visiting every client on every pass: a
// client is serviced when its socket has data or when its own deadline comes, and the
// thread sleeps in between. A generator that polled every socket in turn would add its
// own pass to every delay it measures and spend the cores the server should have.
class ServiceLoop {
 public:
  struct Next {
    int64_t dueUs;  // when the client next needs a service even if nothing arrives
    int socket;     // its socket now (a client that moved servers has a new one); -1: none
  };
  // Services client `id` at `nowUs` and says what it needs next.
  using Service = std::function<Next(uint32_t id, int64_t nowUs)>;

  ServiceLoop();
  ~ServiceLoop();
  ServiceLoop(const ServiceLoop&) = delete;
  ServiceLoop& operator=(const ServiceLoop&) = delete;

  void Add(uint32_t id, Next next);
  // Runs until `until` is true.
  void Run(const std::atomic<bool>& until, const Service& service);

 private:
  void Watch(uint32_t id, int socket);
  void Apply(uint32_t id, Next next);

  int epoll_ = -1;
  std::unordered_map<uint32_t, int> sockets_;  // by client
  std::priority_queue<std::pair<int64_t, uint32_t>, std::vector<std::pair<int64_t, uint32_t>>, std::greater<>> due_;
  std::unordered_map<uint32_t, int64_t> dueOf_;  // the latest deadline of each client; older entries are stale
};

}  // namespace dd::loadtest

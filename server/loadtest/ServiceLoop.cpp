#include "server/loadtest/ServiceLoop.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "server/loadtest/LoadRunner.h"

namespace dd::loadtest {

namespace {
constexpr int kMaxEvents = 256;
}

ServiceLoop::ServiceLoop() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {}

ServiceLoop::~ServiceLoop() {
  if (epoll_ >= 0) ::close(epoll_);
}

void ServiceLoop::Add(uint32_t id, Next next) { Apply(id, next); }

void ServiceLoop::Watch(uint32_t id, int socket) {
  auto& watched = sockets_[id];
  if (watched == socket && socket >= 0) return;
  // A closed socket leaves epoll by itself; a new one is added under the same id.
  if (socket >= 0) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u32 = id;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &e) != 0) ::epoll_ctl(epoll_, EPOLL_CTL_MOD, socket, &e);
  }
  watched = socket;
}

void ServiceLoop::Apply(uint32_t id, Next next) {
  Watch(id, next.socket);
  dueOf_[id] = next.dueUs;
  due_.emplace(next.dueUs, id);
}

void ServiceLoop::Run(const std::atomic<bool>& until, const Service& service) {
  epoll_event events[kMaxEvents];
  while (!until) {
    int64_t now = NowUs();
    while (!due_.empty() && due_.top().first <= now) {
      const auto [at, id] = due_.top();
      due_.pop();
      if (dueOf_[id] != at) continue;  // serviced since, with a new deadline
      Apply(id, service(id, now));
    }
    // Sleep until the next deadline, but look at the stop flag now and then.
    const int64_t wakeUs = due_.empty() ? now + 10000 : std::min(due_.top().first, now + 10000);
    const int64_t waitUs = std::max<int64_t>(0, wakeUs - now);
    const timespec timeout{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000) * 1000};
    const int n = ::epoll_pwait2(epoll_, events, kMaxEvents, &timeout, nullptr);
    now = NowUs();
    for (int i = 0; i < n; ++i) {
      const uint32_t id = events[i].data.u32;
      Apply(id, service(id, now));
    }
  }
}

}  // namespace dd::loadtest

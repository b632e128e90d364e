#pragma once

#include <mutex>
#include <vector>

namespace dd::server {

// The one way the threads of a node talk: one side posts, the owner takes everything
// posted so far in one go. Nothing else is shared, so nothing else needs a lock.
template <class T>
class Mailbox {
 public:
  void Post(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  std::vector<T> TakeAll() {
    std::lock_guard lock(mutex_);
    std::vector<T> taken;
    taken.swap(items_);
    return taken;
  }

 private:
  std::mutex mutex_;
  std::vector<T> items_;
};

}  // namespace dd::server

#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace dd {

// A multicast event. Subscribe returns a token to unsubscribe with. Dispatch works on a
// snapshot and skips handlers removed meanwhile, so handlers may subscribe, unsubscribe
// or tear down their owners while the event is being raised.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = int;

  Token Subscribe(Handler handler) {
    Token token = nextToken_++;
    slots_.push_back(std::make_shared<Slot>(Slot{token, std::move(handler), true}));
    return token;
  }
  void Unsubscribe(Token token) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if ((*it)->token == token) {
        (*it)->live = false;
        slots_.erase(it);
        return;
      }
  }
  void Clear() {
    for (auto& s : slots_) s->live = false;
    slots_.clear();
  }
  void Invoke(Args... args) const {
    auto snapshot = slots_;
    for (auto& s : snapshot)
      if (s->live) s->handler(args...);
  }
  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }

 private:
  struct Slot {
    Token token;
    Handler handler;
    bool live;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  Token nextToken_ = 1;
};

}  // namespace dd

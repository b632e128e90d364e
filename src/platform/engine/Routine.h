#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace dd {

// What a running routine waits for before its next step.
struct WaitForSeconds { float seconds; };          // scaled time: frozen at time scale 0
struct WaitForSecondsRealtime { float seconds; };  // unscaled time
// e.g. an HTTP request finishing. Name the wait before awaiting it
// (`WaitUntil w{...}; co_await w;`): GCC 12 destroys a temporary with a non-trivial
// destructor inside a co_await or co_yield expression twice.
struct WaitUntil { std::function<bool()> done; };
struct NextFrame {};

// A timed routine: a coroutine that runs across frames on the main loop. Write it as a
// member returning Routine and co_await one of the waits above; hand it to
// Component::StartRoutine, which runs it to its first wait at once. It dies with its
// component's object, or when that object is deactivated.
class Routine {
 public:
  struct Wait {
    enum class Kind { None, Frame, Scaled, Realtime, Until } kind = Kind::None;
    double until = 0.0;
    int64_t afterFrame = 0;
    std::function<bool()> done;
  };

  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    // Set by the runner before each resume so that waits can read the clocks.
    double scaledNow = 0.0, unscaledNow = 0.0;
    int64_t frame = 0;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w) {
      wait = {Wait::Kind::Scaled, scaledNow + w.seconds, 0, {}};
      return {};
    }
    std::suspend_always await_transform(WaitForSecondsRealtime w) {
      wait = {Wait::Kind::Realtime, unscaledNow + w.seconds, 0, {}};
      return {};
    }
    std::suspend_always await_transform(const WaitUntil& w) {
      wait = {Wait::Kind::Until, 0.0, 0, w.done};
      return {};
    }
    std::suspend_always await_transform(NextFrame) {
      wait = {Wait::Kind::Frame, 0.0, frame, {}};
      return {};
    }
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  // Whether the current wait is over at these clock readings.
  bool Ready(double scaledNow, double unscaledNow, int64_t frame) const;
  // Runs the routine to its next wait. Rethrows what the routine threw.
  void Resume(double scaledNow, double unscaledNow, int64_t frame);

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace dd

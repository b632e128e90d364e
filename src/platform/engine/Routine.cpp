/*
 * Decides whether a suspended routine may continue, and runs it on to its next wait or its end.
 */
#include "platform/engine/Routine.h"

namespace dd {

bool Routine::Ready(double scaledNow, double unscaledNow, int64_t frame) const {
  if (done()) return false;
  const Wait& w = handle_.promise().wait;
  switch (w.kind) {
    case Wait::Kind::None: return true;
    case Wait::Kind::Frame: return frame > w.afterFrame;
    case Wait::Kind::Scaled: return scaledNow >= w.until;
    case Wait::Kind::Realtime: return unscaledNow >= w.until;
    // A wait without a predicate counts as over, so the routine cannot hang on it.
    case Wait::Kind::Until: return !w.done || w.done();
  }
  return true;
}

void Routine::Resume(double scaledNow, double unscaledNow, int64_t frame) {
  if (done()) return;
  promise_type& p = handle_.promise();
  p.scaledNow = scaledNow;
  p.unscaledNow = unscaledNow;
  p.frame = frame;
  p.wait = {};
  handle_.resume();
  // The exchange empties the stored error, so it is thrown only once.
  if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
}

}  // namespace dd

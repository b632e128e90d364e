#pragma once
#include <functional>

namespace dd {

// Waits for a struck table to come to rest: from the shot on, the table is sampled
// once every `updateDelay` seconds of game time, and the turn settles at the first
// sample at which nothing moves. A positive `shotCap` bounds the wait: a sample that
// still sees motion once the shot has run that long settles it as capped, and the
// driver puts every piece to rest (a peer waiting on this table must not wait forever).
class RestWatch {
 public:
  enum class Result { Waiting, Rested, Capped };

  float updateDelay = 1.0f;
  float shotCap = 0.0f;  // seconds; 0 or less: no cap

  // A shot was struck: start waiting.
  void Begin();
  // No shot to wait for any more (match over, turn taken back).
  void Stop() { inAction_ = false; }
  // Advances by `dt` of game time; `moving` is asked only at a sample. Settling ends
  // the wait, so the result is reported once per shot.
  Result Step(float dt, const std::function<bool()>& moving);

  bool inAction() const { return inAction_; }
  // Game time since the shot.
  float elapsed() const { return elapsed_; }

 private:
  bool inAction_ = false;
  float sinceSample_ = 0.0f;
  float elapsed_ = 0.0f;
};

}  // namespace dd

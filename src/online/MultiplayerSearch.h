#pragma once
#include <cstdint>
#include <optional>

#include "online/OnlineMatchContext.h"

namespace dd {

// The life of one online match as the flow sees it: idle in the menu, searching
// with a token, in a match, showing its result. Every answer of the service (ready,
// failed), the search limit and a cancel count only while searching and only for the
// current token, so a late answer of an old search can neither start a match nor take
// a second stake; a match ends in exactly one result.
class MultiplayerSearch {
 public:
  enum class State { Idle, Searching, InMatch, Result };
  // What a frame of the search timer found.
  enum class Outcome {
    None,
    // The limit passed with nobody found: play against a fake opponent.
    TimedOut,
    // The room had filled when the limit passed but the match never came ready
    // within the grace: a failed search, never a fake match that the real
    // opponent would win unplayed.
    Failed,
  };

  // Seconds a time-out waits for the match once the room has filled.
  static constexpr float kReadyGrace = 5.0f;

  State state() const { return state_; }
  uint32_t token() const { return token_; }
  bool searching() const { return state_ == State::Searching; }

  // A new search; the token of every earlier one is void from now on. A limited
  // search with a limit of zero or less times out on its next frame.
  uint32_t Begin(bool limited, float limitSeconds);
  // Unscaled seconds, so a slowed or paused game never stretches the search.
  Outcome Update(float unscaledDelta);
  // The room now holds both players (`filled`): a time-out waits for the match to come
  // ready. One who left again before the match was never an opponent: the limit then
  // counts as if nobody had come.
  void RoomFilled(uint32_t token, bool filled = true);

  // True when this answer belongs to the running search; the search then ends.
  bool AcceptReady(uint32_t token);
  bool AcceptFailure(uint32_t token);
  bool Cancel();

  // The match starts (after a ready or a time-out): only right after a search ended
  // that way, and once per search.
  bool StartMatch(const OnlineMatchContext& context);
  // The match's one result: its context the first time, nothing after.
  std::optional<OnlineMatchContext> Complete();
  // Back in the menu after the result.
  void Reset();

  const std::optional<OnlineMatchContext>& match() const { return match_; }

 private:
  void End(State next);

  State state_ = State::Idle;
  uint32_t token_ = 0;
  bool limited_ = false;
  float left_ = 0.0f;
  bool roomFilled_ = false;
  float grace_ = 0.0f;
  // Set when a search ended in a way that starts a match, cleared by StartMatch.
  bool mayStart_ = false;
  std::optional<OnlineMatchContext> match_;
};

}  // namespace dd

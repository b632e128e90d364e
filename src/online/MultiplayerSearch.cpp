/*
 * Steps a match search through its states; Begin issues a token that the service's answers must
 * present while the search runs. Ready and time-out end the search and set the flag that
 * StartMatch consumes, while failure, cancel and an expired grace end it without that flag.
 * Complete then hands the context out once.
 */
#include "online/MultiplayerSearch.h"

namespace dd {

uint32_t MultiplayerSearch::Begin(bool limited, float limitSeconds) {
  state_ = State::Searching;
  ++token_;
  limited_ = limited;
  left_ = limitSeconds;
  roomFilled_ = false;
  grace_ = kReadyGrace;
  mayStart_ = false;
  match_.reset();
  return token_;
}

MultiplayerSearch::Outcome MultiplayerSearch::Update(float unscaledDelta) {
  if (state_ != State::Searching || !limited_) return Outcome::None;
  const float delta = unscaledDelta > 0.0f ? unscaledDelta : 0.0f;
  // Reached only on frames after the one that used up the limit. With the grace of 5 seconds and
  // frames of 0.5, the tenth such frame reports Failed.
  if (roomFilled_ && left_ <= 0.0f) {
    grace_ -= delta;
    if (grace_ > 0.0f) return Outcome::None;
    End(State::Idle);
    return Outcome::Failed;
  }
  // The first frame always counts, so a limit of 0 or less fires on it.
  left_ -= delta;
  if (left_ > 0.0f) return Outcome::None;
  if (roomFilled_) return Outcome::None;  // wait the grace from the next frame on
  End(State::Idle);
  mayStart_ = true;
  return Outcome::TimedOut;
}

void MultiplayerSearch::RoomFilled(uint32_t token, bool filled) {
  if (state_ != State::Searching || token != token_) return;
  // The next arrival gets a full grace again. The limit is not refilled, so one already used up
  // times out on the next frame.
  if (!filled) grace_ = kReadyGrace;
  roomFilled_ = filled;
}

bool MultiplayerSearch::AcceptReady(uint32_t token) {
  if (state_ != State::Searching || token != token_) return false;
  End(State::Idle);
  mayStart_ = true;
  return true;
}

bool MultiplayerSearch::AcceptFailure(uint32_t token) {
  if (state_ != State::Searching || token != token_) return false;
  End(State::Idle);
  return true;
}

bool MultiplayerSearch::Cancel() {
  if (state_ != State::Searching) return false;
  End(State::Idle);
  return true;
}

bool MultiplayerSearch::StartMatch(const OnlineMatchContext& context) {
  if (!mayStart_ || state_ != State::Idle) return false;
  mayStart_ = false;
  match_ = context;
  state_ = State::InMatch;
  return true;
}

std::optional<OnlineMatchContext> MultiplayerSearch::Complete() {
  if (state_ != State::InMatch) return std::nullopt;
  state_ = State::Result;
  return match_;
}

void MultiplayerSearch::Reset() {
  if (state_ == State::Searching || state_ == State::InMatch) return;
  state_ = State::Idle;
  mayStart_ = false;
}

void MultiplayerSearch::End(State next) {
  state_ = next;
  // A token is spent once: the same answer arriving twice finds a different state.
  ++token_;
}

}  // namespace dd

#pragma once
#include <cstddef>

#include "online/MultiMatchCommandGate.h"
#include "online/TurnPlayer.h"

namespace dd {

// The most one online turn puts on the wire, which the room service's message and
// burst limits must carry: a turn that does not get through leaves both devices
// waiting (or ends the match).
struct OnlineTraffic {
  // A shot still moving after this long is stopped where it is: the follower waits on it.
  static constexpr float kShotCapSeconds = 20.0f;
  // Updates a second of a recorded shot: the game's frame rate.
  static constexpr int kUpdatesPerSecond = 60;
  // Pieces of the largest online table (a mine's mask names at most this many).
  static constexpr int kMaxPieces = MultiMatchCommandGate::kMaskBits;

  // Every piece moving in every update of a capped shot, each key frame whole.
  static constexpr size_t LargestRecording() {
    constexpr size_t keyFrame = TurnPlayer::KeyFrame::kHeaderBytes + 2 * TurnPlayer::KeyFrame::VALUES;
    return static_cast<size_t>(kMaxPieces) * keyFrame * static_cast<size_t>(kShotCapSeconds * kUpdatesPerSecond);
  }
  // Sent in the one frame that ends a turn: a rest record of every piece, the decision,
  // a booster announcement and a stream update.
  static constexpr int EndOfTurnMessages() { return kMaxPieces + 3; }
};

}  // namespace dd

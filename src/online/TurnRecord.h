#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "online/TurnPlayer.h"

namespace dd {

class Checker;

// One turn as a file a player can keep: the level, the struck piece, every piece's
// pose (in the replay's integer thousandths) and in-play flag when the shot began, and
// the recording itself, so the shot can be watched again or a desync examined on any
// device.
//
// Big-endian: "DDTR", version 1, level (32 bits), struck piece (16), piece count (16),
// per piece its seven pose values (32 bits each) and a flag byte (bit 0: in play), the
// recording's length (32) and the recording. Nothing may follow.
struct TurnRecord {
  static constexpr uint8_t kVersion = 1;
  static constexpr size_t kMaxPieces = 255;  // one byte names an actor in the recording

  struct Piece {
    TurnPlayer::Pose pose{};
    bool inGame = true;
    bool operator==(const Piece&) const = default;
  };

  int32_t level = 0;
  int32_t actorIndex = 0;
  std::vector<Piece> pieces;
  std::vector<uint8_t> recording;

  // The turn a player has just started recording: its pieces as the references stand.
  static TurnRecord Begin(int32_t level, const TurnPlayer& player, const std::vector<Checker*>& checkers);

  // Nothing, with the reason in *error, for a record that cannot be written faithfully
  // (too many pieces, a pose beyond 32 bits).
  std::optional<std::vector<uint8_t>> Serialize(std::string* error = nullptr) const;
  // Refused whole, with the reason in *error, unless the bytes are exactly one record
  // whose struck piece exists and whose recording a replay of its pieces would take.
  static std::optional<TurnRecord> Parse(std::span<const uint8_t> bytes, std::string* error = nullptr);

  // Puts the pieces, in order, at their start poses and at rest.
  void PlaceStart(const std::vector<Checker*>& checkers) const;

  bool operator==(const TurnRecord&) const = default;
};

}  // namespace dd

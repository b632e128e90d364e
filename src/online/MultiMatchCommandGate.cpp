/*
 * Judges incoming commands, data messages and recordings against a snapshot of the match,
 * answering with acceptance or the reason for refusal. The three entry points refuse everything
 * once the match is finished, then check sender and phase, and look at values and bytes after
 * that. The Situation is only read here: the caller must set flags such as hitTaken and
 * decisionTaken when it applies an accepted message, or the once-a-turn rules do not hold.
 */
#include "online/MultiMatchCommandGate.h"

#include "online/TurnPlayer.h"

namespace dd {
namespace {

using Verdict = MultiMatchCommandGate::Verdict;

Verdict Take() { return {true, {}}; }
Verdict Drop(std::string why) { return {false, std::move(why)}; }

bool IsSide(int32_t value) { return value == 0 || value == 1; }

// The turn's shooter is the sender, the match runs and a round is on the table.
Verdict FromShooter(const MultiMatchCommandGate::Situation& s, uint32_t sender) {
  if (!s.started) return Drop("before the match started");
  // A negative shooter stops here, so callers can go on to compare a piece's side with it.
  if (!s.roundLaidOut || s.shooter < 0) return Drop("between rounds");
  if (!MultiMatchCommandGate::PlaysSide(s, sender, s.shooter))
    return Drop("from actor " + std::to_string(sender) + ", not the shooter");
  return Take();
}

// As FromShooter, and the shooter is the other player: what only the peer's shot makes.
Verdict FromShootingPeer(const MultiMatchCommandGate::Situation& s, uint32_t sender) {
  if (sender == s.localActor) return Drop("from this device itself");
  // The refusal is passed on whole, so the log keeps the reason found by the shared check.
  if (Verdict v = FromShooter(s, sender); !v) return v;
  if (s.decisionTaken) return Drop("after the turn was decided");
  return Take();
}

}  // namespace

bool MultiMatchCommandGate::PlaysSide(const Situation& s, uint32_t actor, int side) {
  // Side 1 is any actor but the master, so no second actor number is needed; a side other than 0
  // or 1 is played by nobody.
  return side == 0 ? actor == s.masterActor : side == 1 && actor != s.masterActor;
}

std::string MultiMatchCommandGate::Name(int32_t code) {
  switch (code) {
    case START_MATCH:
      return "START_MATCH";
    case NEXT_TURN:
      return "NEXT_TURN";
    case HIT:
      return "HIT";
    case NEXT_ROUND:
      return "NEXT_ROUND";
    case FINISH:
      return "FINISH";
    case EXPLODED:
      return "EXPLODED";
    case BOOSTER:
      return "BOOSTER";
    case SYNC_CHECKER:
      return "SYNC_CHECKER";
    case REPLAY_REFUSED:
      return "REPLAY_REFUSED";
    default:
      return "command " + std::to_string(code);
  }
}

MultiMatchCommandGate::Verdict MultiMatchCommandGate::Command(const Situation& s, int32_t code, int32_t value,
                                                              uint32_t sender) {
  if (s.finished) return Drop("the match is over");
  switch (code) {
    case START_MATCH:
      if (sender != s.masterActor) return Drop("from actor " + std::to_string(sender) + ", not the master");
      if (s.started) return Drop("the match has started already");
      if (!IsSide(value)) return Drop("first side " + std::to_string(value));
      return Take();
    case NEXT_TURN:
    case NEXT_ROUND:
    case FINISH: {
      // FromShooter, not FromShootingPeer: the sender may be this device itself, whose own
      // decision comes back to it.
      if (Verdict v = FromShooter(s, sender); !v) return v;
      // One decision a turn: the shooter's own echo is the one this device applies.
      if (s.decisionTaken) return Drop("the turn was decided already");
      if (!IsSide(value)) return Drop("side " + std::to_string(value));
      return Take();
    }
    case HIT: {
      if (Verdict v = FromShootingPeer(s, sender); !v) return v;
      if (s.hitTaken) return Drop("a second strike in one turn");
      if (value < 0 || value >= s.pieceCount) return Drop("piece " + std::to_string(value));
      // Pieces are numbered side after side: with 3 a side, piece 4 gives 4 / 3 = 1, so only
      // shooter 1 may strike it. Testing checkersPerSide first keeps the division from a zero
      // divisor.
      if (s.checkersPerSide <= 0 || value / s.checkersPerSide != s.shooter)
        return Drop("piece " + std::to_string(value) + " is not the shooter's");
      return Take();
    }
    case EXPLODED: {
      if (Verdict v = FromShootingPeer(s, sender); !v) return v;
      if (!s.hitTaken) return Drop("a mine before the strike");
      // 0x02000005 splits into mine 2 and mask 5, which names pieces 0 and 2. The shift is
      // unsigned, so a negative value gives a mine of 128 or more, not a negative index.
      const uint32_t mine = MineOf(value), mask = MaskOf(value);
      if (mine >= static_cast<uint32_t>(s.mineCount)) return Drop("mine " + std::to_string(mine));
      // The size test keeps the lookup inside the list even if it is shorter than mineCount.
      if (mine < s.minesExploded.size() && s.minesExploded[mine])
        return Drop("mine " + std::to_string(mine) + " exploded already");
      // With 6 pieces, mask 64 names piece 6 and leaves 1 after the shift, so it is refused. From
      // 24 pieces on, every mask bit names a piece, and skipping the test also keeps the shift
      // narrower than the 32-bit mask.
      if (s.pieceCount < kMaskBits && (mask >> s.pieceCount) != 0)
        return Drop("struck pieces beyond the " + std::to_string(s.pieceCount) + " on the table");
      return Take();
    }
    case REPLAY_REFUSED:
      // The shooter checks do not fit here: this comes from the device that was sent the
      // recording, possibly after the turn was decided.
      if (sender == s.localActor) return Drop("from this device itself");
      if (!s.started) return Drop("before the match started");
      // ownTurn is -1 before this device's first shot, so the test for a negative value keeps -1
      // from matching it.
      if (value < 0 || value != s.ownTurn)
        return Drop("turn " + std::to_string(value) + " is not this device's latest shot");
      // A refusal of turn 4 is taken while turn is 4 or 5 and dropped from 6 on.
      if (s.turn - value > 1) return Drop("turn " + std::to_string(value) + " was decided long ago");
      return Take();
    case BOOSTER:
      return Drop("the booster controller's");
    default:
      return Drop("unknown");
  }
}

MultiMatchCommandGate::Verdict MultiMatchCommandGate::Data(const Situation& s, int32_t metadata,
                                                           std::span<const uint8_t> bytes, uint32_t sender,
                                                           RigidbodyData* record) {
  if (s.finished) return Drop("the match is over");
  if (metadata != SYNC_CHECKER) return Drop("unknown");
  if (Verdict v = FromShootingPeer(s, sender); !v) return v;
  std::string error;
  const auto decoded = RigidbodyData::Deserialize(bytes, &error);
  if (!decoded) return Drop("the record does not decode: " + error);
  if (decoded->index >= s.pieceCount) return Drop("piece " + std::to_string(decoded->index));
  // Written only on acceptance: after a refusal the caller's record is unchanged.
  if (record) *record = *decoded;
  return Take();
}

MultiMatchCommandGate::Verdict MultiMatchCommandGate::Recording(const Situation& s, int32_t metadata,
                                                                std::span<const uint8_t> bytes, uint32_t sender) {
  if (s.finished) return Drop("the match is over");
  if (Verdict v = FromShootingPeer(s, sender); !v) return v;
  if (s.hitTaken) return Drop("a second recording in one turn");
  if (metadata < 0 || metadata >= s.pieceCount) return Drop("struck piece " + std::to_string(metadata));
  if (s.checkersPerSide <= 0 || metadata / s.checkersPerSide != s.shooter)
    return Drop("struck piece " + std::to_string(metadata) + " is not the shooter's");
  std::string error;
  // Decoding serves only as a test here and its result is discarded. It comes last, so the work is
  // spent only on bytes from the shooter that name one of its own pieces.
  if (!TurnPlayer::Decode(bytes, static_cast<size_t>(s.pieceCount), &error))
    return Drop("the recording does not decode: " + error);
  return Take();
}

}  // namespace dd

#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "table/RigidbodyData.h"

namespace dd {

// Decides which of the streamed match's commands this device takes, and from whom.
// Everything the peer (or the service) hands over is judged here, before the driver
// acts on it: the sender as the server stamped it, the phase of the match, and every
// value and index against the lists they name. What is refused comes back with the
// reason, so the driver drops it with one log line and nothing of it is applied.
class MultiMatchCommandGate {
 public:
  static constexpr int32_t START_MATCH = 0;
  static constexpr int32_t NEXT_TURN = 1;
  static constexpr int32_t HIT = 2;
  static constexpr int32_t NEXT_ROUND = 3;
  static constexpr int32_t FINISH = 4;
  static constexpr int32_t EXPLODED = 5;
  static constexpr int32_t BOOSTER = 6;
  static constexpr int32_t SYNC_CHECKER = 7;
  // The turn replay's word that this device's recording of turn `value` could not be
  // replayed there: the sender ends the match as the winner, so this device must not
  // also take its leaving for a win.
  static constexpr int32_t REPLAY_REFUSED = 8;
  // EXPLODED carries the mine above these bits and the struck pieces' mask below them.
  static constexpr int kMaskBits = 24;

  // What this device knows when something arrives.
  struct Situation {
    uint32_t localActor = 0;
    uint32_t masterActor = 0;
    int localSide = 0;           // 0 on the master's device, 1 on the other
    bool started = false;        // START_MATCH taken
    bool finished = false;       // the match is over here
    bool roundLaidOut = false;   // a round's pieces are on the table
    int shooter = -1;            // the side in turn; -1 between rounds
    bool decisionTaken = false;  // this turn's NEXT_TURN, NEXT_ROUND or FINISH taken
    bool hitTaken = false;       // this turn's HIT taken
    int checkersPerSide = 0;
    int pieceCount = 0;  // every piece laid out this round, both sides
    int mineCount = 0;
    std::vector<bool> minesExploded;  // this round, by mine
    // The turn replay's count of turns (decisions arrived since the start) and the
    // latest of them this device shot; -1 before its first.
    int turn = 0;
    int ownTurn = -1;
  };

  struct Verdict {
    bool accepted = false;
    std::string why;  // the refusal; empty when accepted
    explicit operator bool() const { return accepted; }
  };

  // A command of the match (codes 0 to 5 and 8; 7 as a command is refused; 6 belongs
  // to the booster controller and is never judged here). REPLAY_REFUSED is taken from
  // the other device only for this device's latest shot, while that turn or the next
  // one runs: a peer cannot undo an older turn with it.
  static Verdict Command(const Situation& s, int32_t code, int32_t value, uint32_t sender);
  // A data message: only SYNC_CHECKER, one record exactly as its mask says, from the
  // shooter of this turn while the turn is undecided, naming a piece of this round.
  static Verdict Data(const Situation& s, int32_t metadata, std::span<const uint8_t> bytes, uint32_t sender,
                      RigidbodyData* record = nullptr);

  // A turn's recording (the turn replay's one data message): from the shooter of this
  // turn, once, before its decision; the struck piece (`metadata`) one of the
  // shooter's; the bytes a whole recording of the round's pieces. `hitTaken` is the
  // turn's recording already taken.
  static Verdict Recording(const Situation& s, int32_t metadata, std::span<const uint8_t> bytes, uint32_t sender);

  // The actor that plays `side`: the master plays 0.
  static bool PlaysSide(const Situation& s, uint32_t actor, int side);
  // EXPLODED's value split: the mine (unsigned, above the mask) and the mask.
  static uint32_t MineOf(int32_t value) { return static_cast<uint32_t>(value) >> kMaskBits; }
  static uint32_t MaskOf(int32_t value) { return static_cast<uint32_t>(value) & ((1u << kMaskBits) - 1); }
  static int32_t Exploded(uint32_t mine, uint32_t mask) {
    return static_cast<int32_t>((mine << kMaskBits) | (mask & ((1u << kMaskBits) - 1)));
  }
  static std::string Name(int32_t code);
};

}  // namespace dd

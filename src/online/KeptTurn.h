#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "online/TurnRecord.h"

namespace dd {

class Checker;
class Engine;
class Playground;

// A kept turn laid out again: the record's pieces on a table at their start poses, as a
// round of the match laid them out (half a side, side 0 first, so actor i is the same
// piece), those out of play taken out, and a turn player over them ready to replay it.
class KeptTurn {
 public:
  // Why the record cannot be laid out on `table` (a level it has not, an odd number
  // of pieces), or empty.
  static std::string Check(const TurnRecord& record, const Playground& table);
  // The record's layout selected and its pieces made; Check it first.
  static std::vector<Checker*> LayOut(Engine& engine, Playground& table, const TurnRecord& record);
  // The turn player over the pieces, its references the record's start.
  static void Prepare(TurnPlayer& player, const TurnRecord& record, const std::vector<Checker*>& pieces);
  // The table as a match's turn_end hashes it: every reference and in-play flag.
  static uint64_t Hash(const TurnPlayer& player, const std::vector<Checker*>& pieces);
  // Pieces in play per side.
  static std::array<int, 2> Counts(const std::vector<Checker*>& pieces);
};

}  // namespace dd

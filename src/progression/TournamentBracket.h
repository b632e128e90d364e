#pragma once
#include <cstdint>
#include <string>

#include "progression/GameData.h"

namespace dd {

class Random;

// The knock-out bracket of a tournament, kept in the stored game data. Only the
// player's own matches are played; every other pair is decided by a coin toss when
// the bracket advances, and a player who lost (or never got in) sees the rest of the
// bracket decided at once.
class TournamentBracket {
 public:
  TournamentBracket(GameData::Tournament& record, int32_t participants)
      : record_(record), participants_(participants) {}

  // participants is a power of two of at least 2, so halving ends at one winner.
  static bool ValidParticipants(int32_t participants);

  // The stage to play next: the number of stored stages. A decided bracket is
  // cleared first, so a new tournament begins with its entry match (stage 0).
  int32_t GetStage();
  // Advances the bracket after one of the player's matches; true when this call
  // decided it (one participant left). `now` is the stored timestamp written as the
  // bracket's date when it is decided. A bracket that cannot advance (an invalid
  // size, or stages that do not halve) is cleared and the call answers false.
  bool GenerateNextStage(bool success, Random& random, const std::string& now);
  // Whether a result of the match played at `handedOutStage` (what GetStage gave)
  // may still advance the bracket: once per stage, so a repeated report of one
  // match never decides a second stage.
  bool Accepts(int32_t handedOutStage) const;

  // How a spot of the bracket is drawn: empty, another entrant, or the player; its
  // line toward the next stage likewise none, another's, or the player's.
  enum class Spot : int32_t { Empty = 0, Other = 1, Player = 2 };
  struct SpotView {
    Spot kind = Spot::Empty;
    Spot connection = Spot::Empty;
  };
  // The spots of stage view `stage`, `spots` of them (the screen's count for that
  // stage): empty where the stage is not stored yet.
  std::vector<SpotView> StageSpots(size_t stage, size_t spots) const;

  // Whether the stored stages are a bracket this size can hold: stage 0 of
  // `participants` entries, each later one half of the one before and within it.
  bool StoredStagesHalve() const;

 private:
  GameData::Tournament::Stage NextStage(const GameData::Tournament::Stage& last, bool success, Random& random) const;

  GameData::Tournament& record_;
  int32_t participants_;
};

}  // namespace dd

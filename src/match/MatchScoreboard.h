#pragma once
#include <array>
#include <functional>
#include <string>

#include "match/Match.h"
#include "match/MatchObserver.h"
#include "platform/engine/Component.h"

namespace dd {

// Keeps the player informed of the score: follows a match as its driver's observer,
// counts the round wins of the player's side and of the opponent, and tells a display
// the score line, a short message when a round is decided, and "OpponentsTurn" while
// the other side shoots (the person's own side greets its own turns). The texts come from the
// localiser; the display only shows them.
class MatchScoreboard : public Component, public MatchObserver {
 public:
  static constexpr const char* ROUND_WON = "RoundWon";
  static constexpr const char* ROUND_LOST = "RoundLost";
  static constexpr const char* ROUND_DRAWN = "RoundDrawn";
  static constexpr const char* GOAL = "ScoreGoal";
  static constexpr const char* MATCH_SCORE = "MatchScore";
  static constexpr const char* OPPONENTS_TURN = "OpponentsTurn";

  struct Display {
    // The player's wins, the opponent's, and the text of the wins that take the match.
    std::function<void(int own, int opponent, const std::string& goal)> showScore;
    std::function<void(const std::string& text, float seconds)> showRoundEnd;
    std::function<void(const std::string& text, float seconds)> showTurn;
  };

  Display display;
  int viewer = 0;                 // the side the person at this screen plays
  float roundMessageTime = 2.5f;  // under the driver's round delay, so the next turn's greeting is alone
  float turnMessageTime = 2.0f;

  // A new match to `roundsToWin` wins: the score is 0 : 0 again.
  void Begin(int roundsToWin);
  int wins(int side) const;
  // "You 3 : 1 Opponent", for the result.
  std::string MatchScoreText() const;

  void StartTurn(Player& player) override;
  void FinishTurn(Checker&) override {}
  void RoundComplete(const Match::Round& round) override;
  void MatchComplete(const Match& match) override;
  void MatchAbort(const Match&) override {}

 private:
  void Count(const Match::Round& round);
  void ShowScore() const;
  void ShowRoundEnd(int winner) const;
  std::string Tr(const char* tag) const;

  std::array<int, Match::sides> wins_{};
  int roundsToWin_ = 1;
};

}  // namespace dd

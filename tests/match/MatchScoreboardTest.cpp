#include "match/MatchScoreboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/Player.h"
#include "platform/engine/Engine.h"

namespace dd {
namespace {

// Without a localisation table every text is its tag, so what the board chose shows.
class Scoreboard : public ::testing::Test {
 protected:
  Scoreboard() {
    board = &engine.CreateGameObject("Board").AddComponent<MatchScoreboard>();
    board->display.showScore = [this](int own, int opponent, const std::string& goal) {
      scores.push_back(std::to_string(own) + ":" + std::to_string(opponent) + " " + goal);
    };
    board->display.showRoundEnd = [this](const std::string& text, float seconds) {
      messages.push_back(text);
      messageSeconds = seconds;
    };
  }

  // Decides a new round of `match` for `winner` and tells the board as the driver does.
  void Decide(Match& match, int winner, bool last = false) {
    match.StartRound(0).Decide(winner);
    if (last)
      board->MatchComplete(match);
    else
      board->RoundComplete(*match.round());
  }

  Engine engine{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
  MatchScoreboard* board = nullptr;
  std::vector<std::string> scores;
  std::vector<std::string> messages;
  float messageSeconds = 0.0f;
};

using Lines = std::vector<std::string>;

TEST_F(Scoreboard, CountsRoundWinsFromThePlayersSideAndSaysWhoTookEachRound) {
  struct Case {
    const char* name;
    int viewer;
    Lines scores;
    Lines messages;
  };
  // Rounds: side 0 wins, a draw, side 1 wins, then side 0 takes the match.
  const Case cases[] = {
      {"side 0 at the screen",
       0,
       {"0:0 ScoreGoal", "1:0 ScoreGoal", "1:0 ScoreGoal", "1:1 ScoreGoal", "2:1 ScoreGoal"},
       {"RoundWon", "RoundDrawn", "RoundLost", "RoundWon"}},
      {"side 1 at the screen",
       1,
       {"0:0 ScoreGoal", "0:1 ScoreGoal", "0:1 ScoreGoal", "1:1 ScoreGoal", "1:2 ScoreGoal"},
       {"RoundLost", "RoundDrawn", "RoundWon", "RoundLost"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scores.clear();
    messages.clear();
    board->viewer = c.viewer;
    board->Begin(2);
    Match match;
    Decide(match, 0);
    Decide(match, Match::Round::draw);
    Decide(match, 1);
    Decide(match, 0, true);
    EXPECT_EQ(scores, c.scores);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(board->wins(0), 2);
    EXPECT_EQ(board->wins(1), 1);
    EXPECT_EQ(board->MatchScoreText(), "MatchScore");
  }
  // The message goes before the next round's greeting: under the driver's round delay.
  EXPECT_GT(messageSeconds, 0.0f);
  EXPECT_LT(messageSeconds, 3.0f);
}

TEST_F(Scoreboard, ANewMatchStartsAtNothingAndTheMatchRecordHasTheLastWord) {
  board->Begin(3);
  Match first;
  Decide(first, 1);
  Decide(first, 1);
  board->Begin(3);  // restarted
  EXPECT_EQ(scores.back(), "0:0 ScoreGoal");
  EXPECT_EQ(board->wins(1), 0);

  // A match whose earlier rounds the board never heard of still ends with its score.
  Match second;
  second.StartRound(0).Decide(1);
  second.StartRound(1).Decide(0);
  Decide(second, 0, true);
  EXPECT_EQ(scores.back(), "2:1 ScoreGoal");
  EXPECT_EQ(messages.back(), "RoundWon");

  // An undecided round counts for nobody and says nothing.
  board->Begin(3);
  Match third;
  third.StartRound(0);
  messages.clear();
  board->RoundComplete(*third.round());
  EXPECT_EQ(board->wins(0) + board->wins(1), 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(Scoreboard, OnlyTheOpponentsTurnsAreAnnouncedByTheBoard) {
  std::vector<int> announced;
  int turnOf = -1;
  board->display.showTurn = [&](const std::string& text, float) {
    EXPECT_EQ(text, "OpponentsTurn");
    announced.push_back(turnOf);
  };
  Player sides[] = {Player(0), Player(1)};
  // Turns of sides 0, 1, 0: each viewer hears of the other side's turns only.
  const std::vector<int> expected[] = {{1}, {0, 0}};
  for (int viewer : {0, 1}) {
    announced.clear();
    board->viewer = viewer;
    for (int side : {0, 1, 0}) {
      turnOf = side;
      board->StartTurn(sides[side]);
    }
    EXPECT_EQ(announced, expected[viewer]) << "viewer " << viewer;
  }
}

}  // namespace
}  // namespace dd

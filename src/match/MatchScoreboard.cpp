/*
 * Turns the round results a driver reports into score and message calls on a display. Begin zeroes
 * the tally, a decided round adds its win before the score is redrawn, and the end of the match
 * replaces the tally with the record's own. The display's slots are optional: an unset one is
 * skipped while counting goes on.
 */
#include "match/MatchScoreboard.h"

#include "audio_text/Localizator.h"
#include "match/Player.h"
#include "platform/math/Strings.h"

namespace dd {

void MatchScoreboard::Begin(int roundsToWin) {
  wins_ = {};
  // A goal below 1 is raised to 1, so Begin(0) shows a goal of 1.
  roundsToWin_ = roundsToWin < 1 ? 1 : roundsToWin;
  ShowScore();
}

int MatchScoreboard::wins(int side) const {
  return side >= 0 && side < Match::sides ? wins_[static_cast<size_t>(side)] : 0;
}

void MatchScoreboard::StartTurn(Player& player) {
  if (player.id != viewer && display.showTurn) display.showTurn(Tr(OPPONENTS_TURN), turnMessageTime);
}

void MatchScoreboard::RoundComplete(const Match::Round& round) {
  Count(round);
  ShowScore();
  if (round.decided()) ShowRoundEnd(round.winner());
}

void MatchScoreboard::MatchComplete(const Match& match) {
  // The record is the authority at the end, whatever rounds this board heard of.
  for (int side = 0; side < Match::sides; ++side) wins_[static_cast<size_t>(side)] = match.Wins(side);
  ShowScore();
  if (const Match::Round* last = match.round(); last && last->decided()) ShowRoundEnd(last->winner());
}

std::string MatchScoreboard::MatchScoreText() const {
  return Strings::Format(Tr(MATCH_SCORE),
                         {std::to_string(wins(viewer)), std::to_string(wins(Match::Opponent(viewer)))});
}

void MatchScoreboard::Count(const Match::Round& round) {
  if (!round.decided()) return;
  int winner = round.winner();
  // A winner outside the side range adds no win, which also keeps the index inside the array.
  if (winner >= 0 && winner < Match::sides) ++wins_[static_cast<size_t>(winner)];
}

void MatchScoreboard::ShowScore() const {
  if (display.showScore)
    display.showScore(wins(viewer), wins(Match::Opponent(viewer)),
                      Strings::Format(Tr(GOAL), {std::to_string(roundsToWin_)}));
}

void MatchScoreboard::ShowRoundEnd(int winner) const {
  if (!display.showRoundEnd) return;
  // The draw is tested first, because any other winner that isn't the viewer reads as a loss.
  const char* tag = winner == Match::Round::draw ? ROUND_DRAWN : winner == viewer ? ROUND_WON : ROUND_LOST;
  display.showRoundEnd(Tr(tag), roundMessageTime);
}

std::string MatchScoreboard::Tr(const char* tag) const { return Localizator::GetTextByTag(engine(), tag); }

}  // namespace dd

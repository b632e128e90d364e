/*
 * Recorders for driver tests, which append short strings in the order the calls arrive. HandSide
 * fills a Player's slots, so the test itself receives each turn's shot callback and decides when
 * to shoot; Notes listens as the match observer.
 */
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "match/Match.h"
#include "match/MatchObserver.h"
#include "match/Player.h"
#include "table/Checker.h"

namespace dd::testing_match {

// A side the test plays by hand: it keeps the shot callback of each turn and writes
// down what the driver told it.
struct HandSide {
  std::shared_ptr<Player> player;
  Player::ShotCallback shoot;
  std::vector<std::string> heard;
  int turns = 0;

  // The slots capture `this`, so a HandSide must stay where it was built: a copy would share the
  // player, whose slots would still write to the first object.
  explicit HandSide(int id) : player(std::make_shared<Player>(id)) {
    player->onTurnStart = [this](Player::ShotCallback s, float) {
      // Replaces the callback of the turn before; a time-out does not clear it.
      shoot = std::move(s);
      ++turns;
      heard.push_back("turn");
    };
    player->onTurnFinish = [this] { heard.push_back("timeout"); };
    player->onRoundStart = [this](int first) { heard.push_back("round " + std::to_string(first)); };
    player->onRoundFinish = [this] { heard.push_back("round over"); };
    player->onMatchFinish = [this] { heard.push_back("match over"); };
    player->onMatchAborted = [this] { heard.push_back("aborted"); };
  }
  bool Heard(const std::string& what) const { return std::find(heard.begin(), heard.end(), what) != heard.end(); }
};

struct Notes : MatchObserver {
  std::vector<std::string> seen;
  void StartTurn(Player& p) override { seen.push_back("turn " + std::to_string(p.id)); }
  void FinishTurn(Checker& c) override { seen.push_back("shot " + std::to_string(c.type())); }
  void RoundComplete(const Match::Round& r) override { seen.push_back("round " + std::to_string(r.winner())); }
  void MatchComplete(const Match&) override { seen.push_back("match"); }
  void MatchAbort(const Match&) override { seen.push_back("abort"); }
};

}  // namespace dd::testing_match

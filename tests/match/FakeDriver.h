#pragma once
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "match/MatchController.h"
#include "platform/engine/Engine.h"

namespace dd::testing_match {

// The smallest driver: the gate's protected operations opened up, shots recorded, and
// the checkers in play given as (side, id) pairs.
class FakeDriver : public MatchController {
 public:
  struct Shot {
    int side;
    int checker;
    Vector3 vector;
  };

  using MatchController::CheckerRemoved;
  using MatchController::CloseTurn;
  using MatchController::MatchAbort;
  using MatchController::MatchComplete;
  using MatchController::NewMatch;
  using MatchController::OpenTurn;
  using MatchController::RoundComplete;
  using MatchController::StartTurn;
  using MatchController::TurnCompleted;

  std::set<std::pair<int, int>> inPlay;
  std::vector<Shot> shots;
  std::function<void()> duringShot;

  // Side `id` has id + 1 checkers, its opponent 2 - id: enough to see who asked.
  Checkers GetCheckers(int id) const override { return Checkers(static_cast<size_t>(id + 1)); }
  Checkers GetOpponentCheckers(int id) const override { return Checkers(static_cast<size_t>(2 - id)); }

 protected:
  void OnShot(int side, int checkerId, Vector3 shot) override {
    shots.push_back({side, checkerId, shot});
    if (duringShot) duringShot();
  }
  bool IsCheckerInPlay(int side, int checkerId) const override { return inPlay.count({side, checkerId}) > 0; }
};

// An engine whose log lines a test can read.
struct LoggedEngine {
  std::vector<std::string> lines;
  Engine engine{Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) { lines.push_back(l); }}};

  FakeDriver& Driver() { return engine.CreateGameObject("Driver").AddComponent<FakeDriver>(); }
  bool Logged(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace dd::testing_match

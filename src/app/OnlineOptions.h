#pragma once
#include <functional>
#include <optional>
#include <string>

namespace dd {

// The online match's own options, beyond where to meet: who plays the local side and
// the fault rows that make a run break the rules or leave on purpose.
struct OnlineOptions {
  enum class Autopilot { Bot, Idle };
  struct BoosterAt {
    int turn = 0;
    float afterSeconds = 0.0f;  // after the turn began; 0: before the strike
  };

  bool random = false;                   // --random: search as a money match does
  Autopilot autopilot = Autopilot::Bot;  // --autopilot bot|idle (idle: every turn runs out)
  std::optional<int> quitAtTurn;         // --quit-at-turn K: quit from the menu as turn K begins
  std::optional<BoosterAt> boosterAt;    // --booster-at-turn K[:SECONDS]
  std::optional<std::string> misbehave;  // --misbehave KIND: one kind of bad value sent
  bool given = false;                    // any of them was on the line
  bool autopilotGiven = false;           // --autopilot itself was on the line

  using Next = std::function<std::optional<std::string>()>;
  // Reads `flag` when it is one of these, taking its argument from `next`: nothing when
  // the flag is not one of these, else an empty text or the problem with its use.
  static std::optional<std::string> Read(const std::string& flag, const Next& next, OnlineOptions& out);
  static std::string Usage();
};

}  // namespace dd

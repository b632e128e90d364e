#pragma once
#include <string>
#include <vector>

#include "shell/Range.h"

namespace dd {

class BoosterController;
class Log;

// The designer's booster kinds, kept with the checker in checker.json under "boosters":
// each entry names its kind, the force and angle ranges of its kick and the effect
// template shown on the kicked checker.
class BoosterDesign {
 public:
  static constexpr int kMaxKinds = 16;

  struct Kind {
    Range::Float force{180.0f, 280.0f};
    Range::Float angle{0.0f, 360.0f};
    std::string effect = "BoosterFlash";  // empty: no effect
    bool operator==(const Kind&) const = default;
  };

  // The kinds by kind number; kind 0 is always there. Broken entries are reported as
  // "<file>: boosters[i]...: ..." and skipped, a kind nobody wrote keeps the defaults.
  static std::vector<Kind> Parse(const std::string& jsonText, const std::string& fileName, const Log& log);
  static std::vector<Kind> ParseFile(const std::string& path, const Log& log);

  // One Booster per kind, as children of the controller's object, handed to it in
  // kind order. An effect the engine has no template for is reported and left out.
  static void Equip(BoosterController& controller, const std::vector<Kind>& kinds);
};

}  // namespace dd

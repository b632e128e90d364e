#pragma once
#include <string>
#include <vector>

#include "table/PlaygroundDesign.h"

namespace dd {

class GameSettings;
class Log;

// Reads the table and its layouts from the designer's layout file and checks that
// every layout can be played: each problem is reported as "<file>: <field>: ..." and a
// layout that cannot work is replaced by the classic one, so the game keeps the other
// layouts and every layout index stays playable.
class LayoutLoader {
 public:
  // What the game's modes ask of the layouts.
  struct Requirements {
    std::vector<int> checkers;  // by layout index: the most checkers a side is given
    std::vector<int> maxLevel;  // by layout index: the most rounds a side may have won
    float radius = 0.35f;       // the checker's radius: spots keep two radii apart
    int Checkers(size_t index) const { return index < checkers.size() ? checkers[index] : 0; }
    int MaxLevel(size_t index) const { return index < maxLevel.size() ? maxLevel[index] : 0; }
  };

  // Challenges, online levels and the custom game (which plays layout 0 for up to the
  // longest round count offered).
  static Requirements FromSettings(const GameSettings& settings, float radius);

  static PlaygroundDesign Parse(const std::string& jsonText, const std::string& fileName,
                                const Requirements& needs, const Log& log);
  static PlaygroundDesign ParseFile(const std::string& path, const Requirements& needs, const Log& log);
};

}  // namespace dd

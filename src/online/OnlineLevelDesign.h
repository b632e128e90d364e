#pragma once
#include <string>
#include <vector>

namespace dd {

class GameSettings;
struct PlaygroundDesign;

// What the online drivers rely on of the designer's levels (a level is the layout of
// the same index). A replayed turn carries only the pieces' paths, so a layout with
// mines or self-moving elements must be streamed: listed in the settings'
// multiplayer.dynamicLevels. And a streamed mine's blast names the pieces it struck in
// a 24-bit mask, so such a layout with mines holds at most 24 pieces online.
class OnlineLevelDesign {
 public:
  static constexpr int kMaxPiecesWithMines = 24;

  // Each break as one line naming the file and the field; empty when all is well.
  static std::vector<std::string> Check(const GameSettings& settings, const PlaygroundDesign& table,
                                        const std::string& settingsFile, const std::string& layoutsFile);
  // The same for the game's own files in `assetsDir` (its layouts read quietly: their
  // own problems are the layout loader's to report where the table is built).
  static std::vector<std::string> CheckAssets(const GameSettings& settings, const std::string& assetsDir);
};

}  // namespace dd

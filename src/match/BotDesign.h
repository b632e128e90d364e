#pragma once
#include <string>

#include "match/BotController.h"
#include "platform/math/AnimationCurve.h"
#include "shell/Range.h"

namespace dd {

class Log;

// The computer side's tuning as the designer set it in bot.json: how long it thinks,
// how hard it strikes for a path length, and how far it strays from the best shot.
// The defaults are the tuning the game shipped with, kept for any field the file lacks.
class BotDesign {
 public:
  std::string title = "Bot";
  Range::Float calculateDelay{0.6f, 1.4f};
  // Path lengths on the table run from about 1 to 14. A knock-out from across the
  // table needs the full strength: the curve passes 1 early and stays above it by more
  // than the power error, so a long shot is never left short (the driver cuts the
  // strength to 1). Short paths, to discs near the edge, get less, so the struck disc
  // stays on the table.
  AnimationCurve distanceToForce =
      AnimationCurve({{0.0f, 0.5f, 0.0f, 0.0f}, {6.0f, 1.2f, 0.0f, 0.0f}, {12.0f, 1.2f, 0.0f, 0.0f}});
  // A knock-out turns on a fraction of a degree at table length: half a degree off
  // already hands most rounds to the opponent.
  BotController::Accuracy accuracy{{-0.2f, 0.2f}, {1, 2}, {0.9f, 1.1f}};

  // Reads the bot file. Missing or wrong-kind fields and values that cannot work are
  // reported as "<file>: <field>: ..." and keep their defaults.
  static BotDesign Parse(const std::string& jsonText, const std::string& fileName, const Log& log);
  // An unreadable file is reported and gives the defaults.
  static BotDesign ParseFile(const std::string& path, const Log& log);

  void Apply(BotController& bot) const;
};

}  // namespace dd

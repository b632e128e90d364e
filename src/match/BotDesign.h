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
  // Path lengths on the table run from about 1 to 14; the power stays within 0..1.
  AnimationCurve distanceToForce = AnimationCurve::Linear(0.0f, 0.15f, 12.0f, 1.0f);
  BotController::Accuracy accuracy{{-2.0f, 2.0f}, {1, 2}, {0.9f, 1.1f}};

  // Reads the bot file. Missing or wrong-kind fields and values that cannot work are
  // reported as "<file>: <field>: ..." and keep their defaults.
  static BotDesign Parse(const std::string& jsonText, const std::string& fileName, const Log& log);
  // An unreadable file is reported and gives the defaults.
  static BotDesign ParseFile(const std::string& path, const Log& log);

  void Apply(BotController& bot) const;
};

}  // namespace dd

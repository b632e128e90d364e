#pragma once
#include <string>
#include <vector>

#include "platform/math/AnimationCurve.h"
#include "shell/Range.h"

namespace dd {

class GameSettings;
class Log;

// The designer's side of the prize wheel beyond the settings' items and offers: how
// many segments the wheel is drawn with and how it turns and ticks.
class DailyRewardDesign {
 public:
  int wheelItems = 8;
  Range::Int animationLaps{2, 3};
  float speed = 720.0f;  // degrees per second
  float minimumSpeed = 40.0f;
  float accelerationTime = 0.6f;
  AnimationCurve accelerationCurve = AnimationCurve::Linear(0, 0.15f, 1, 1);
  float brakingLength = 540.0f;  // degrees
  AnimationCurve brakingCurve = AnimationCurve::Linear(0, 1, 1, 0);
  float tickOffset = 45.0f;  // degrees between two ticks
  AnimationCurve tickPitch = AnimationCurve::Linear(0, 1.25f, 1, 0.85f);

  // Missing fields keep their defaults; a field of the wrong kind is one line in `log`
  // and its default. Curves are lists of [time, value] points joined by straight lines.
  static DailyRewardDesign Parse(const std::string& jsonText, const std::string& fileName, const Log& log);
  static DailyRewardDesign ParseFile(const std::string& path, const Log& log);

  // What the wheel and the offers rely on, each as "file: field: what": a wheel of at
  // least one item drawn with as many segments as the settings have items, and no
  // negative delays or spin counts. (Offer ids as positions are the settings' own check.)
  std::vector<std::string> Check(const GameSettings& settings, const std::string& settingsFile,
                                 const std::string& designFile) const;
};

}  // namespace dd

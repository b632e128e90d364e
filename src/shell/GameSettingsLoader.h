#pragma once
#include <string>

#include "shell/GameSettings.h"

namespace dd {

class Log;

// Reads GameSettings from the designer's JSON. Every field is read by its exact name;
// a missing or wrong-kind field is reported as "<file>: <field path> ..." and reads as
// 0 or empty, so a damaged file still gives a game that runs.
class GameSettingsLoader {
 public:
  static GameSettings Parse(const std::string& jsonText, const std::string& fileName, const Log& log);
  static GameSettings ParseFile(const std::string& path, const Log& log);
};

}  // namespace dd

#pragma once
#include <string>

namespace dd {

class Log;

// Designer values set on the scene's components (the hub's data version, the resources
// template's auto-save, the start-up scene and the frame settings), read from
// assets/scene.json so that tuning never needs a rebuild.
struct SceneConfig {
  std::string version = "1";
  bool autoSave = true;
  int startSceneIndex = 1;
  int targetFrameRate = 30;
  int qualityLevel = 6;

  // Missing or wrong-kind fields keep the defaults above, each with a line naming it.
  static SceneConfig Load(const std::string& jsonText, const std::string& fileName, const Log& log);
  // The shipped assets/scene.json; an unreadable file gives the defaults and one line.
  static SceneConfig LoadShipped(const Log& log);
};

}  // namespace dd

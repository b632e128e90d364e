/*
 * Fills a SceneConfig from JSON one field at a time, starting from the struct's defaults.
 * LoadShipped fetches the text, Load parses it, and Read checks each value's kind before writing,
 * so one bad field leaves the others unaffected.
 */
#include "scene/SceneConfig.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"
#include "shell/AssetPaths.h"

namespace dd {
namespace {

template <class T>
void Read(const nlohmann::json& root, const char* key, T& out, const std::string& file, const Log& log) {
  auto it = root.find(key);
  if (it == root.end()) {
    log.Warning(file + ": " + key + " missing, using the default");
    return;
  }
  bool fits = false;
  // bool has to be asked about first, since std::is_integral_v<bool> is true as well. For
  // integers, 30.0 is refused as a floating-point number and 3000000000 as too large for 32 bits.
  if constexpr (std::is_same_v<T, bool>) fits = it->is_boolean();
  else if constexpr (std::is_integral_v<T>) fits = it->is_number_integer() && *it >= INT32_MIN && *it <= INT32_MAX;
  else fits = it->is_string();
  if (!fits) {
    log.Warning(file + ": " + key + " has the wrong kind, using the default");
    return;
  }
  out = it->get<T>();
}

}  // namespace

SceneConfig SceneConfig::Load(const std::string& jsonText, const std::string& fileName, const Log& log) {
  SceneConfig config;
  nlohmann::json root = JsonReader::Parse(jsonText);
  if (!root.is_object()) {
    log.Warning(fileName + ": not a JSON object, using defaults");
    return config;
  }
  Read(root, "version", config.version, fileName, log);
  Read(root, "autoSave", config.autoSave, fileName, log);
  Read(root, "startSceneIndex", config.startSceneIndex, fileName, log);
  Read(root, "targetFrameRate", config.targetFrameRate, fileName, log);
  Read(root, "qualityLevel", config.qualityLevel, fileName, log);
  return config;
}

SceneConfig SceneConfig::LoadShipped(const Log& log) {
  std::string path = AssetPath("scene.json");
  std::ifstream in(path, std::ios::binary);
  // A file that did not open yields empty text, which goes on to Load and needs no error path of
  // its own.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Load(text, path, log);
}

}  // namespace dd

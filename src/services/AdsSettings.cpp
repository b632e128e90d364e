// The designer's advertising values, read from assets/ads.json.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"
#include "services/AdsController.h"

namespace dd {
namespace {

// Copies one key into its field. A missing key is passed over silently and a wrong value is
// logged; either way the field keeps its default. `valid` must refuse whatever get<T>() cannot
// convert, since that call throws on a wrong type.
template <class T, class Check>
void Read(const nlohmann::json& doc, const char* key, T& field, Check valid, const Log& log) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!valid(*it)) {
    log.Warning(std::string("ads.json: \"") + key + "\" has the wrong kind of value; its default is used");
    return;
  }
  field = it->get<T>();
}

}  // namespace

// Each key is judged on its own, so one wrong value does not cost the others theirs.
AdsController::Settings AdsController::Settings::Parse(const std::string& text, const Log& log) {
  Settings s;
  std::string error;
  nlohmann::json doc = JsonReader::Parse(text, &error);
  if (doc.is_discarded() || !doc.is_object()) {
    // `error` is empty when the text is valid JSON of another shape, such as an array.
    log.Warning("ads.json: " + (error.empty() ? std::string("not an object") : error) + "; defaults are used");
    return s;
  }
  auto isText = [](const nlohmann::json& v) { return v.is_string(); };
  // Empty names are refused, because AdsController::Request takes an empty placement as a request
  // for the service's default one.
  auto isPlacement = [](const nlohmann::json& v) { return v.is_string() && !v.get<std::string>().empty(); };
  Read(doc, "appStoreId", s.appStoreId, isText, log);
  Read(doc, "googlePlayId", s.googlePlayId, isText, log);
  Read(doc, "bannerPlacement", s.bannerPlacement, isPlacement, log);
  Read(doc, "rewardedPlacement", s.rewardedPlacement, isPlacement, log);
  Read(
      doc, "testMode", s.testMode, [](const nlohmann::json& v) { return v.is_boolean(); }, log);
  // Zero and negative rates pass: threshold() turns them into never.
  Read(
      doc, "fullScreenAdsRate", s.fullScreenAdsRate,
      [](const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }, log);
  Read(
      doc, "watchdogSeconds", s.watchdogSeconds,
      [](const nlohmann::json& v) { return v.is_number() && v.get<double>() > 0 && v.get<double>() <= 3600; }, log);
  return s;
}

AdsController::Settings AdsController::Settings::LoadFile(const std::string& path, const Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Warning("No " + path + ": advertising runs on its defaults");
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), log);
}

// Looks only at the id that gameId() hands out. "0012" counts as configured because of its 1.
bool AdsController::Settings::configured() const { return googlePlayId.find_first_not_of('0') != std::string::npos; }

}  // namespace dd

/*
 * Turns the designer's JSON into a list of booster kinds indexed by kind number, then builds one
 * Booster object from each. Parse judges entries one by one, so a rejected entry is logged and the
 * rest still load. ParseFile falls back to a single default kind when the file can't be opened.
 * Equip belongs before the controller's Init, which introduces the controller only to boosters
 * already in its list.
 */
#include "table/BoosterDesign.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/JsonReader.h"
#include "table/Booster.h"
#include "table/BoosterController.h"

namespace dd {

namespace {

using Json = nlohmann::json;

// A {min, max} of finite numbers; `nonNegative` for forces (a negative one would kick
// backwards of the drawn direction and make the angle meaningless).
bool ReadRange(const Json& entry, const char* key, bool nonNegative, Range::Float& out, std::string& problem) {
  auto it = entry.find(key);
  if (it == entry.end()) return true;  // the default stays
  // is_object comes first because value() throws on other JSON types. A missing bound yields a
  // null Json, so absent and non-numeric bounds fail the same test.
  if (!it->is_object() || !it->value("min", Json()).is_number() || !it->value("max", Json()).is_number()) {
    problem = std::string(key) + ": not a {min, max} of numbers";
    return false;
  }
  const float lo = (*it)["min"].get<float>(), hi = (*it)["max"].get<float>();
  if (!std::isfinite(lo) || !std::isfinite(hi) || (nonNegative && (lo < 0.0f || hi < 0.0f))) {
    problem = std::string(key) + (nonNegative ? ": must be finite and not negative" : ": must be finite");
    return false;
  }
  out = {lo, hi};
  return true;
}

}  // namespace

std::vector<BoosterDesign::Kind> BoosterDesign::Parse(const std::string& jsonText, const std::string& fileName,
                                                      const Log& log) {
  std::vector<Kind> kinds(1);
  // Tracks which kinds came from an entry, since a kind filled with defaults looks the same as one
  // written with default values.
  std::vector<bool> written(1, false);
  const Json root = JsonReader::Parse(jsonText);
  auto list = root.is_object() ? root.find("boosters") : root.end();
  if (!root.is_object() || list == root.end() || !list->is_array()) {
    log.Warning(fileName + ": boosters: missing or not a list, the built-in kind 0 is used");
    return kinds;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    const std::string at = fileName + ": boosters[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.value("kind", Json()).is_number_integer()) {
      log.Warning(at + ": not an entry with an integer kind, skipped");
      continue;
    }
    const int64_t kind = entry["kind"].get<int64_t>();
    // Checked at 64 bits before the cast to an index, so a negative or huge number can't wrap into
    // a valid slot or force a large resize.
    if (kind < 0 || kind >= kMaxKinds) {
      log.Warning(at + ".kind: " + std::to_string(kind) + " is outside 0.." + std::to_string(kMaxKinds - 1) +
                  ", skipped");
      continue;
    }
    const auto k = static_cast<size_t>(kind);
    if (k < written.size() && written[k]) {
      log.Warning(at + ".kind: " + std::to_string(kind) + " is written twice, the first is kept");
      continue;
    }
    // Filled apart from the list and stored only at the end. A rejected range therefore leaves the
    // kind unwritten, and a later entry may still supply it.
    Kind design;
    std::string problem;
    if (!ReadRange(entry, "force", true, design.force, problem) ||
        !ReadRange(entry, "angle", false, design.angle, problem)) {
      log.Warning(at + "." + problem + ", skipped");
      continue;
    }
    if (auto e = entry.find("effect"); e != entry.end()) {
      if (e->is_string())
        design.effect = e->get<std::string>();
      else if (e->is_null())
        design.effect.clear();
      else
        log.Warning(at + ".effect: not a template name, the default is used");
    }
    // Entries may come in any order and leave gaps: with kinds 0 and 3 the list grows to four, and
    // 1 and 2 keep the defaults.
    if (k >= kinds.size()) {
      kinds.resize(k + 1);
      written.resize(k + 1, false);
    }
    kinds[k] = design;
    written[k] = true;
  }
  return kinds;
}

std::vector<BoosterDesign::Kind> BoosterDesign::ParseFile(const std::string& path, const Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Warning(path + ": cannot be read, the built-in booster is used");
    return std::vector<Kind>(1);
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, log);
}

void BoosterDesign::Equip(BoosterController& controller, const std::vector<Kind>& kinds) {
  Engine& engine = controller.engine();
  controller.boosters.clear();
  for (size_t i = 0; i < kinds.size(); ++i) {
    const Kind& design = kinds[i];
    GameObject& object = engine.CreateGameObject("Booster" + std::to_string(i), &controller.transform());
    auto& booster = object.AddComponent<Booster>();
    booster.force = design.force;
    booster.angle = design.angle;
    if (!design.effect.empty()) {
      booster.effect = engine.templates().Find(design.effect);
      if (!booster.effect)
        engine.log().Warning("booster kind " + std::to_string(i) + ": no effect template \"" + design.effect + "\"");
    }
    // Added even when the effect template was not found, because the position in this list is the
    // kind number that presses and announcements use.
    controller.boosters.emplace_back(&booster);
  }
}

}  // namespace dd

/*
 * Reads how the prize wheel looks, turns and ticks from JSON and compares it with the game
 * settings. ParseFile loads the text for Parse, which starts from a design full of defaults and
 * lets a Reader overwrite it field by field. A missing field is passed over silently, and one of
 * the wrong kind is logged and skipped. Check is a separate step on the finished design, because
 * it needs the settings, and it returns its findings instead of logging them.
 */
#include "scene/DailyRewardDesign.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"
#include "shell/GameSettings.h"

namespace dd {
namespace {

using json = nlohmann::json;

// Keeps references to the document, the file name and the log, so it must not outlive them; Parse
// uses it as a local. Each `out` must already hold its default, since that is what stays when a
// field cannot be used.
class Reader {
 public:
  Reader(const json& root, const std::string& file, const Log& log) : root_(root), file_(file), log_(log) {}

  // Follows a dotted path one key at a time: "animationLaps.min" looks up animationLaps, then min
  // inside it. The result is null if a key is missing or a step on the way is no object, and
  // otherwise points into the document.
  const json* Find(const std::string& path) const {
    const json* at = &root_;
    std::string::size_type start = 0;
    while (start <= path.size()) {
      std::string::size_type dot = path.find('.', start);
      std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      if (!at->is_object()) return nullptr;
      auto it = at->find(key);
      if (it == at->end()) return nullptr;
      at = &*it;
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    return at;
  }
  void Int(const std::string& path, int& out) const {
    if (const json* v = Find(path)) {
      // A number written with a decimal point, such as 2.0, is refused here, while Float takes
      // whole numbers as well.
      if (v->is_number_integer())
        out = v->get<int>();
      else
        Wrong(path, "a whole number", std::to_string(out));
    }
  }
  void Float(const std::string& path, float& out) const {
    if (const json* v = Find(path)) {
      if (v->is_number())
        out = v->get<float>();
      else
        Wrong(path, "a number", std::to_string(out));
    }
  }
  // All or nothing: the points are gathered in `keys`, and `out` is replaced only after every one
  // has passed, so one bad point keeps the whole default curve.
  void Curve(const std::string& path, AnimationCurve& out) const {
    const json* v = Find(path);
    if (!v) return;
    std::vector<Keyframe> keys;
    bool good = v->is_array() && !v->empty();
    for (size_t i = 0; good && i < v->size(); ++i) {
      const json& point = (*v)[i];
      good = point.is_array() && point.size() == 2 && point[0].is_number() && point[1].is_number();
      if (good) keys.push_back({point[0].get<float>(), point[1].get<float>(), 0, 0});
      // Times must strictly rise. Two points at the same time are refused, which also keeps the
      // slope below from dividing by zero.
      good = good && (i == 0 || keys[i].time > keys[i - 1].time);
    }
    if (!good) {
      Wrong(path, "a list of [time, value] points in time order", "the default curve");
      return;
    }
    // Each tangent the slope of its segment: straight lines between the points.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      // From [0, 0.15] to [1, 1] the slope is 0.85, set as the first point's way out and the
      // second's way in. A single point skips this loop and keeps tangents of 0.
      float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
      keys[i].outTangent = slope;
      keys[i + 1].inTangent = slope;
    }
    out = AnimationCurve(std::move(keys));
  }

 private:
  void Wrong(const std::string& path, const char* kind, const std::string& kept) const {
    log_.Warning(file_ + ": " + path + " is not " + kind + ", using " + kept);
  }
  const json& root_;
  const std::string& file_;
  const Log& log_;
};

}  // namespace

DailyRewardDesign DailyRewardDesign::Parse(const std::string& jsonText, const std::string& fileName, const Log& log) {
  DailyRewardDesign d;
  json root = JsonReader::Parse(jsonText);
  if (!root.is_object()) {
    log.Error(fileName + ": not a JSON object, the wheel turns as built in");
    return d;
  }
  Reader r(root, fileName, log);
  r.Int("wheelItems", d.wheelItems);
  r.Int("animationLaps.min", d.animationLaps.min);
  r.Int("animationLaps.max", d.animationLaps.max);
  r.Float("speed", d.speed);
  r.Float("minimumSpeed", d.minimumSpeed);
  r.Float("acceleration.time", d.accelerationTime);
  r.Curve("acceleration.curve", d.accelerationCurve);
  r.Float("braking.length", d.brakingLength);
  r.Curve("braking.curve", d.brakingCurve);
  r.Float("tick.offset", d.tickOffset);
  r.Curve("tick.pitch", d.tickPitch);
  return d;
}

DailyRewardDesign DailyRewardDesign::ParseFile(const std::string& path, const Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Error(path + ": cannot be read, the wheel turns as built in");
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  // Messages name the file without its folders. For a path with no slash, npos + 1 wraps round to
  // 0 and the whole path is kept.
  return Parse(text.str(), path.substr(path.find_last_of('/') + 1), log);
}

std::vector<std::string> DailyRewardDesign::Check(const GameSettings& settings, const std::string& settingsFile,
                                                  const std::string& designFile) const {
  std::vector<std::string> problems;
  const auto& rewards = settings.dailyRewards;
  const std::string items = std::to_string(rewards.items.size());
  if (rewards.items.empty())
    problems.push_back(settingsFile + ": dailyRewards.items: is empty, the wheel needs at least 1 item");
  // The test for below 1 comes first, so a negative count is not converted to a huge unsigned
  // number. The default of 8 with 6 items in the settings is one problem.
  if (wheelItems < 1 || size_t(wheelItems) != rewards.items.size())
    problems.push_back(designFile + ": wheelItems: is " + std::to_string(wheelItems) + ", but " + settingsFile +
                       " has " + items + " dailyRewards.items");
  // Zero is allowed: a delay of 0 means no wait, and a limit of 0 means no extra spins.
  auto notNegative = [&](const char* field, int32_t value) {
    if (value < 0)
      problems.push_back(settingsFile + ": dailyRewards." + field + ": is " + std::to_string(value) + ", below 0");
  };
  notNegative("dailySpinDelay", rewards.dailySpinDelay);
  notNegative("maxExtraSpins", rewards.maxExtraSpins);
  notNegative("rewardedVideoDelay", rewards.rewardedVideoDelay);
  return problems;
}

}  // namespace dd

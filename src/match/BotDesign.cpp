/*
 * Turns the JSON text of a bot's tuning into a BotDesign and copies such a design onto a
 * BotController. ParseFile reads the whole file and hands its text to Parse, which starts from the
 * built-in values and lets a local Reader overwrite them field by field. A field that fails its
 * checks is reported to the log and keeps its default, so one bad entry does not spoil the rest.
 */
#include "match/BotDesign.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"

namespace dd {

namespace {

using Json = nlohmann::json;

// Carries the file name and the log so that its reports name their source. The reading methods
// write to their output argument only after the checks have passed.
class Reader {
 public:
  Reader(const std::string& file, const Log& log) : file_(file), log_(log) {}

  void Problem(const std::string& field, const std::string& what) const {
    log_.Warning(file_ + ": " + field + ": " + what);
  }

  // The member `key` of `parent`, or null (reported) when it is missing.
  const Json* Find(const Json& parent, const std::string& path, const char* key) const {
    // The path serves only the report: for `min` inside `angle` the pieces join to "bot.json:
    // accuracy.angle.min: missing, default kept".
    auto it = parent.find(key);
    if (it != parent.end()) return &*it;
    Problem(path + key, "missing, default kept");
    return nullptr;
  }

  bool Number(const Json& j, const std::string& field, double& out) const {
    if (!j.is_number()) return Problem(field, "not a number, default kept"), false;
    const double v = j.get<double>();
    // The limit is that of float, not double, because the callers narrow the result: 1e39 is
    // finite as a double but lies beyond float.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
      return Problem(field, "out of range, default kept"), false;
    out = v;
    return true;
  }

  // {"min": a, "max": b}, both at least `lowest`; the range is taken whole or not at all
  // so a half-read range cannot pair a new bound with an old one.
  template <typename R>
  void ReadRange(const Json& parent, const std::string& path, const char* key, R& out, double lowest) const {
    const Json* j = Find(parent, path, key);
    if (!j) return;
    const std::string field = path + key;
    if (!j->is_object()) return Problem(field, "not a {\"min\", \"max\"} range, default kept");
    double bounds[2];
    const char* names[2] = {"min", "max"};
    for (int i = 0; i < 2; ++i) {
      const Json* b = Find(*j, field + ".", names[i]);
      if (!b || !Number(*b, field + "." + names[i], bounds[i])) return;
      if (bounds[i] < lowest)
        return Problem(field + "." + names[i], "must be at least " + std::to_string(static_cast<int>(lowest)) +
                                                   ", default kept");
      // In an integer range 2.5 is refused rather than cut to 2, and the cap of one million keeps
      // the later cast within range.
      if constexpr (std::is_integral_v<decltype(out.min)>)
        if (bounds[i] != std::floor(bounds[i]) || bounds[i] > 1e6)
          return Problem(field + "." + names[i], "must be a whole number, default kept");
    }
    out.min = static_cast<decltype(out.min)>(bounds[0]);
    out.max = static_cast<decltype(out.max)>(bounds[1]);
  }

  void ReadCurve(const Json& parent, const char* key, AnimationCurve& out) const {
    const Json* j = Find(parent, "", key);
    if (!j) return;
    const std::string field = key;
    // The tests stop at the first failure, and their order matters: indexing a const JSON object
    // needs the key to exist, so `contains` comes first. An empty key list is refused too.
    if (!j->is_object() || !j->contains("keys") || !(*j)["keys"].is_array() || (*j)["keys"].empty())
      return Problem(field, "not a curve with keys, default kept");
    std::vector<Keyframe> keys;
    for (const Json& k : (*j)["keys"]) {
      double time = 0, value = 0, in = 0, outTangent = 0;
      if (!k.is_object() || !k.contains("time") || !k.contains("value"))
        return Problem(field + ".keys", "a key without time and value, default kept");
      if (!Number(k["time"], field + ".keys.time", time) || !Number(k["value"], field + ".keys.value", value)) return;
      // Tangents are optional and stay 0 when absent, but one that is present and unusable rejects
      // the whole curve.
      if (k.contains("inTangent") && !Number(k["inTangent"], field + ".keys.inTangent", in)) return;
      if (k.contains("outTangent") && !Number(k["outTangent"], field + ".keys.outTangent", outTangent)) return;
      keys.push_back({static_cast<float>(time), static_cast<float>(value), static_cast<float>(in),
                      static_cast<float>(outTangent)});
    }
    // The old curve is replaced only here, once every key has been read.
    out = AnimationCurve(std::move(keys));
  }

 private:
  // References, not copies: the name and the log must outlive the Reader, as they do in Parse,
  // where it is a local.
  const std::string& file_;
  const Log& log_;
};

}  // namespace

BotDesign BotDesign::Parse(const std::string& jsonText, const std::string& fileName, const Log& log) {
  BotDesign d;
  const Json root = JsonReader::Parse(jsonText);
  if (!root.is_object()) {
    log.Warning(fileName + ": not a JSON object, the built-in bot is used");
    return d;
  }
  const Reader r(fileName, log);
  if (const Json* title = r.Find(root, "", "title")) {
    if (title->is_string() && !title->get<std::string>().empty())
      d.title = title->get<std::string>();
    else
      r.Problem("title", "not a text, \"" + d.title + "\" kept");
  }
  // A negative delay would fire before the turn has begun.
  r.ReadRange(root, "", "calculateDelay", d.calculateDelay, 0.0);
  r.ReadCurve(root, "distanceToForce", d.distanceToForce);
  if (const Json* accuracy = r.Find(root, "", "accuracy")) {
    if (!accuracy->is_object()) {
      r.Problem("accuracy", "not an object, defaults kept");
    } else {
      // The three ranges are read independently, so a bad `angle` still lets `option` and `force`
      // through.
      r.ReadRange(*accuracy, "accuracy.", "angle", d.accuracy.angle, -180.0);
      // The pick draws from at least the best candidate.
      r.ReadRange(*accuracy, "accuracy.", "option", d.accuracy.option, 1.0);
      r.ReadRange(*accuracy, "accuracy.", "force", d.accuracy.force, 0.0);
    }
  }
  return d;
}

BotDesign BotDesign::ParseFile(const std::string& path, const Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Warning(path + ": cannot be read, the built-in bot is used");
    return BotDesign{};
  }
  std::stringstream text;
  text << in.rdbuf();
  // Without a slash `find_last_of` gives npos, and npos + 1 wraps to 0, so a bare name is kept
  // whole; "assets/bot.json" is reported as "bot.json".
  return Parse(text.str(), path.substr(path.find_last_of('/') + 1), log);
}

// Overwrites these four tuning fields and nothing else of the bot, so one parsed design can serve
// several bots.
void BotDesign::Apply(BotController& bot) const {
  bot.title = title;
  bot.calculateDelay = calculateDelay;
  bot.distanceToForce = distanceToForce;
  bot.accuracy = accuracy;
}

}  // namespace dd

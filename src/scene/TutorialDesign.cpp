/*
 * Turns the tutorial's JSON into a TutorialDesign and reports what is wrong with it on two levels.
 * A warning goes to the log and a usable value stands in; a problem goes to the caller's list, or
 * to the log as an error when no list is given. Reading mostly carries on after either, so one
 * pass can gather many faults. ParseFile loads the text, Parse reads the shared settings, and
 * ReadStage appends the stages in file order.
 */
#include "scene/TutorialDesign.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"

namespace dd {

namespace {

using Json = nlohmann::json;

// Reads the designer's fields of one object: a field of the wrong kind keeps its
// default and says so; what the tutorial cannot play around becomes a problem.
class Reader {
 public:
  // Keeps the log by reference and the list by pointer, so both must outlive the reader.
  // `problems` may be null.
  Reader(std::string file, const Log& log, std::vector<std::string>* problems)
      : file_(std::move(file)), log_(log), problems_(problems) {}

  // `out` must already hold the default: an absent key leaves it without a word, and the warning
  // prints it as the value in use.
  void Number(const Json& o, const std::string& where, const char* key, float& out) const {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (it->is_number() && std::isfinite(it->get<double>()))
      out = it->get<float>();
    else
      Warn(where + key, "is not a number, using " + std::to_string(out));
  }
  void Tag(const Json& o, const std::string& where, const char* key, std::string& out) const {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (it->is_string())
      out = it->get<std::string>();
    else
      Warn(where + key, "is not a text tag, using \"" + out + "\"");
  }
  // Each end is read on its own, so {"max": 5} keeps the default min. Whether min lies below max
  // is for the caller to check.
  void Interval(const Json& o, const std::string& where, const char* key, Range::Float& out) const {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_object()) {
      Warn(where + key, "is not an object of min and max, using the default");
      return;
    }
    Number(*it, where + key + ".", "min", out.min);
    Number(*it, where + key + ".", "max", out.max);
  }
  // Bad entries are dropped and good ones kept: [3, -1, 7] appends 3 and 7 and reports entry [1].
  // `out` is added to, not cleared.
  void Spots(const Json& o, const std::string& where, const char* key, std::vector<int>& out) const {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_array()) {
      Problem(where + key, "is not a list of spot numbers");
      return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& v = (*it)[i];
      // The kind is tested first, as get would throw on a string. The range, 0 to 1000 inclusive,
      // is tested in 64 bits before the value is narrowed to int.
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000) {
        Problem(where + key + "[" + std::to_string(i) + "]", "is " + v.dump() + ", not a spot number from 0");
        continue;
      }
      out.push_back(v.get<int>());
    }
  }
  void Problem(const std::string& field, const std::string& what) const {
    std::string line = file_ + ": " + field + ": " + what;
    if (problems_)
      problems_->push_back(line);
    else
      log_.Error(line);
  }
  void Warn(const std::string& field, const std::string& what) const {
    log_.Warning(file_ + ": " + field + ": " + what);
  }

 private:
  std::string file_;
  const Log& log_;
  std::vector<std::string>* problems_;
};

// The match is exact, case included, and `kind` is untouched when the name is unknown.
bool KindNamed(const std::string& name, TutorialDesign::Stage::Kind& kind) {
  using Kind = TutorialDesign::Stage::Kind;
  if (name == "info")
    kind = Kind::Info;
  else if (name == "aim")
    kind = Kind::Aim;
  else if (name == "booster")
    kind = Kind::Booster;
  else
    return false;
  return true;
}

// Only an unknown kind drops the stage. After other problems it is still appended, so a caller who
// needs a sound design has to look at the reported problems and not just at the number of stages.
void ReadStage(const Reader& r, const Json& o, const std::string& where, TutorialDesign& d) {
  TutorialDesign::Stage stage;
  // A missing kind or one that is not a string becomes empty text, which KindNamed refuses like
  // any unknown name.
  const std::string kind = o.contains("kind") && o["kind"].is_string() ? o["kind"].get<std::string>() : "";
  if (!KindNamed(kind, stage.kind)) {
    r.Problem(where + "kind", "is \"" + kind + "\", not info, aim or booster");
    return;
  }
  // An absent scheme is no problem in itself. For an aim or booster stage the check for empty
  // sides further down reports it.
  if (auto it = o.find("scheme"); it != o.end() && it->is_object()) {
    r.Spots(*it, where + "scheme.", "player", stage.scheme.player);
    r.Spots(*it, where + "scheme.", "opponent", stage.scheme.opponent);
    float level = 0.0f;
    r.Number(*it, where + "scheme.", "level", level);
    // Read as a float so that a fraction can be caught: 2 passes, while 2.5 is reported and the
    // scheme keeps its default level.
    if (level < 0.0f || level > 1000.0f || level != std::floor(level))
      r.Problem(where + "scheme.level", "is " + std::to_string(level) + ", not a row number from 0");
    else
      stage.scheme.level = int(level);
  } else if (it != o.end()) {
    r.Problem(where + "scheme", "is not an object of player and opponent spots");
  }
  // Both shooting stages take the first checker of each side.
  if (stage.kind != TutorialDesign::Stage::Kind::Info && (stage.scheme.player.empty() || stage.scheme.opponent.empty()))
    r.Problem(where + "scheme",
              std::string("leaves a side empty, and the ") + kind + " stage plays the first checker of each side");
  r.Tag(o, where, "title", stage.title);
  r.Tag(o, where, "message", stage.message);
  r.Tag(o, where, "button", stage.button);
  r.Number(o, where, "delay", stage.delay);
  if (stage.delay < 0.0f) {
    r.Warn(where + "delay", "is below 0, using 0");
    stage.delay = 0.0f;
  }
  d.stages.push_back(std::move(stage));
}

}  // namespace

TutorialDesign TutorialDesign::Parse(const std::string& jsonText, const std::string& fileName, const Log& log,
                                     std::vector<std::string>* problems) {
  TutorialDesign d;
  Reader r(fileName, log, problems);
  Json root = JsonReader::Parse(jsonText);
  if (!root.is_object()) {
    r.Problem("(file)", "is not a JSON object, the tutorial has no stages");
    return d;
  }
  r.Interval(root, "", "draggingRange", d.draggingRange);
  // Written as a negation so that a NaN max would fail as well. A min of 2 with a max of 1 is
  // reported, yet both values stay in the design.
  if (!(d.draggingRange.max > 0.0f) || d.draggingRange.min > d.draggingRange.max)
    r.Problem("draggingRange", "needs 0 < max and min at most max, so that a drag can shoot");
  r.Number(root, "", "dragginOffset", d.dragginOffset);
  r.Number(root, "", "rotationSpeed", d.rotationSpeed);
  r.Number(root, "", "updateDelay", d.updateDelay);
  r.Number(root, "", "stageDelay", d.stageDelay);
  if (auto it = root.find("marker"); it != root.end() && it->is_object()) {
    if (auto rot = it->find("rotate"); rot != it->end()) {
      // All three numbers are checked before any is used, so the rotation is taken whole or left
      // at its default.
      if (rot->is_array() && rot->size() == 3 && (*rot)[0].is_number() && (*rot)[1].is_number() &&
          (*rot)[2].is_number())
        d.markerRotate = {(*rot)[0].get<float>(), (*rot)[1].get<float>(), (*rot)[2].get<float>()};
      else
        r.Warn("marker.rotate", "is not three numbers, using the default");
    }
  }
  if (auto it = root.find("booster"); it != root.end() && it->is_object()) {
    r.Interval(*it, "booster.", "force", d.boosterForce);
    r.Interval(*it, "booster.", "angle", d.boosterAngle);
  }
  auto stages = root.find("stages");
  // The settings read above are still returned, with an empty list of stages.
  if (stages == root.end() || !stages->is_array()) {
    r.Problem("stages", "is missing or not a list");
    return d;
  }
  for (size_t i = 0; i < stages->size(); ++i) {
    // Counts positions in the file, so a message points at the right entry even when earlier ones
    // were dropped and `d.stages` has fewer.
    const std::string where = "stages[" + std::to_string(i) + "].";
    if ((*stages)[i].is_object())
      ReadStage(r, (*stages)[i], where, d);
    else
      r.Problem("stages[" + std::to_string(i) + "]", "is not an object");
  }
  return d;
}

TutorialDesign TutorialDesign::ParseFile(const std::string& path, const Log& log, std::vector<std::string>* problems) {
  // "data/tutorial.json" gives "tutorial.json". With no slash, find_last_of returns npos, adding 1
  // wraps it to 0, and the whole path is the name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::string line = name + ": cannot be read, the tutorial has no stages";
    // No Reader exists yet, so the choice between list and log that Problem makes is repeated
    // here.
    if (problems)
      problems->push_back(line);
    else
      log.Error(line);
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), name, log, problems);
}

}  // namespace dd

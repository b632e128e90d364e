/*
 * Turns the JSON text of a table design into a PlaygroundDesign with at least one layout, whatever
 * the input holds. The table part is read first, because layouts are checked against its bounds;
 * there a bad field costs only that field. Each layout is then read with its own list of problems,
 * and a single problem makes another layout take its place, so that layout indexes keep their
 * meaning. What a layout must offer, in checkers and rows per index, comes from the game settings
 * through FromSettings. Problems end up as log warnings that name the file and field.
 */
#include "table/LayoutLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/storage/JsonReader.h"
#include "shell/GameSettings.h"

namespace dd {

namespace {

using Json = nlohmann::json;
using Layout = PlaygroundDesign::Layout;

// Problems of one part of the file, each naming the field.
struct Problems {
  std::vector<std::string> lines;
  void Add(const std::string& field, const std::string& what) { lines.push_back(field + ": " + what); }
  bool empty() const { return lines.empty(); }
};

// Finiteness is tested after the conversion to float: 1e39 is a valid JSON number but no finite
// float.
std::optional<Vector3> ReadVector(const Json& j) {
  if (!j.is_array() || j.size() != 3) return std::nullopt;
  for (const auto& c : j)
    if (!c.is_number() || !std::isfinite(c.get<float>())) return std::nullopt;
  return Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

// Returns the fallback and records a problem when the field is missing or malformed. For table
// fields the fallback is the value to keep; for layout fields it hardly matters, since the
// recorded problem rules the layout out.
Vector3 Vec(const Json& obj, const char* key, const std::string& field, Problems& p, Vector3 fallback = {}) {
  if (!obj.contains(key)) {
    p.Add(field + "." + key, "missing");
    return fallback;
  }
  auto v = ReadVector(obj[key]);
  if (!v) {
    p.Add(field + "." + key, "not a list of three numbers");
    return fallback;
  }
  return *v;
}

float Num(const Json& obj, const char* key, const std::string& field, Problems& p, float fallback = 0.0f) {
  if (!obj.contains(key)) {
    p.Add(field + "." + key, "missing");
    return fallback;
  }
  if (!obj[key].is_number() || !std::isfinite(obj[key].get<float>())) {
    p.Add(field + "." + key, "not a number");
    return fallback;
  }
  return obj[key].get<float>();
}

int Int(const Json& obj, const char* key, const std::string& field, Problems& p, int fallback = 0) {
  // A value written as 3.0 is refused too, since the JSON library holds it as a floating-point
  // number.
  if (!obj.contains(key) || !obj[key].is_number_integer()) {
    p.Add(field + "." + key, obj.contains(key) ? "not a whole number" : "missing");
    return fallback;
  }
  return obj[key].get<int>();
}

Bounds ReadBox(const Json& obj, const char* key, Problems& p, Bounds fallback) {
  if (!obj.contains(key) || !obj[key].is_object()) {
    p.Add(std::string("table.") + key, "missing or not an object");
    return fallback;
  }
  // Kept apart from `p`, which may already hold problems of other fields: only this box's own
  // problems may discard it. The box is replaced as a whole, so a center from the file is never
  // paired with built-in extents.
  Problems local;
  Vector3 c = Vec(obj[key], "center", std::string("table.") + key, local);
  Vector3 e = Vec(obj[key], "extents", std::string("table.") + key, local);
  if (!local.empty()) {
    p.lines.insert(p.lines.end(), local.lines.begin(), local.lines.end());
    return fallback;
  }
  if (e.x <= 0 || e.y <= 0 || e.z <= 0) {
    p.Add(std::string("table.") + key + ".extents", "must be positive");
    return fallback;
  }
  Bounds b;
  b.center = c;
  b.extents = e;
  return b;
}

// `d` arrives with the built-in values, which serve as the fallbacks. Problems found here are
// reported but do not stop the layouts from being read.
void ReadTable(const Json& t, PlaygroundDesign& d, Problems& p) {
  if (!t.is_object()) {
    p.Add("table", "missing or not an object; the built-in table is used");
    return;
  }
  d.bounds = ReadBox(t, "bounds", p, d.bounds);
  // Containment compares world positions with the box, and the exit point formula
  // assumes the box around the origin.
  if (d.bounds.center != Vector3::zero()) {
    p.Add("table.bounds.center", "must be the origin (0, 0, 0); the built-in bounds are used");
    d.bounds = PlaygroundDesign{}.bounds;
  }
  d.maxArea = ReadBox(t, "maxArea", p, d.maxArea);
  d.height = Num(t, "height", "table", p, d.height);
  if (!d.bounds.Contains({0.0f, d.height, 0.0f})) p.Add("table.height", "resting checkers would lie outside bounds");
  if (t.contains("grid") && t["grid"].is_object()) {
    // A negative size becomes 0.
    d.gridSize = std::max(0, Int(t["grid"], "size", "table.grid", p, d.gridSize));
    // The spacing is read just to warn about other values; it is not stored in the design.
    float offset = Num(t["grid"], "offset", "table.grid", p, 1.0f);
    // The grid is centred on the table only for a spacing of 1.
    if (offset != 1.0f) p.Add("table.grid.offset", "must be 1; 1 is used");
  } else {
    p.Add("table.grid", "missing or not an object");
  }
  for (const char* key : {"defaultRotations", "checkerRotations"}) {
    // Both keys follow the same rule, so one loop fills whichever list the key names.
    auto& out = std::string(key) == "defaultRotations" ? d.defaultRotations : d.checkerRotations;
    if (!t.contains(key) || !t[key].is_array() || t[key].size() < 2) {
      p.Add(std::string("table.") + key, "missing or fewer than two sides; defaults used");
      continue;
    }
    std::vector<Vector3> angles;
    for (size_t i = 0; i < t[key].size(); ++i) {
      auto v = ReadVector(t[key][i]);
      if (!v) p.Add(std::string("table.") + key + "[" + std::to_string(i) + "]", "not a list of three numbers");
      // A bad entry becomes zero angles instead of being skipped, so the sides after it keep their
      // index.
      angles.push_back(v.value_or(Vector3::zero()));
    }
    out = angles;
  }
}

// Layout coordinates are rotated first and then moved, so the rotation turns the layout around its
// own origin and not around the table's.
Vector3 World(const Layout& l, Vector3 local) { return Quaternion::Euler(l.rotation) * local + l.position; }

// Spots a disc's radius inside the bounds and two radii from each other.
void CheckSpots(const std::vector<std::pair<std::string, Vector3>>& spots, const Bounds& bounds, float radius,
                Problems& p) {
  // Shrinking the box by one radius in x and z lets a test of the disc's centre stand for the
  // whole disc: with an extent of 5 and a radius of 0.25, centres may go out to 4.75. Height keeps
  // its full range.
  Bounds inner;
  inner.center = bounds.center;
  inner.extents = bounds.extents - Vector3(radius, 0.0f, radius);
  for (const auto& [name, pos] : spots)
    if (!inner.Contains(pos)) p.Add(name, "outside bounds (a disc there would not lie wholly on the table)");
  // The small slack lets discs that just touch pass in spite of rounding: for a radius of 0.25 the
  // limit is 0.4999, so a spacing of 0.5 is accepted.
  const float minGap = 2.0f * radius - 1e-4f;
  for (size_t i = 0; i < spots.size(); ++i)
    for (size_t j = i + 1; j < spots.size(); ++j) {
      Vector3 d = spots[i].second - spots[j].second;
      // Height is left out, because discs at different heights still cover each other seen from
      // above.
      d.y = 0.0f;
      if (d.sqrMagnitude() < minGap * minGap)
        p.Add(spots[i].first, "closer than two radii to " + spots[j].first);
    }
}

// Sorts the fields by their JSON type into numbers, texts and vectors, then checks the ones the
// known types need. Extra fields are kept, and an element of another type passes without further
// checks.
PlaygroundDesign::Element ReadElement(const Json& j, const std::string& field, Problems& p) {
  PlaygroundDesign::Element e;
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    p.Add(field + ".type", "missing or not a text");
    return e;
  }
  e.type = j["type"].get<std::string>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "type") continue;
    if (it->is_number()) e.numbers[it.key()] = it->get<float>();
    else if (it->is_string()) e.texts[it.key()] = it->get<std::string>();
    else if (auto v = ReadVector(*it)) e.vectors[it.key()] = *v;
    else p.Add(field + "." + it.key(), "not a number, text or list of three numbers");
  }
  if (e.type == "MovingObstacle") {
    if (!e.numbers.count("speed") || e.Number("speed") <= 0.0f) p.Add(field + ".speed", "must be greater than 0");
    for (const char* k : {"startPoint", "endPoint"})
      if (!e.vectors.count(k)) p.Add(field + "." + k, "missing or not a list of three numbers");
    // An absent start position counts as 0 and passes; only a value outside 0..1 is reported.
    float s = e.Number("startPosition", 0.0f);
    if (s < 0.0f || s > 1.0f) p.Add(field + ".startPosition", "must lie in 0..1");
  } else if (e.type == "Mine") {
    // The fallback of 1 lets a mine leave out power and range; only a given value of zero or less
    // is a problem.
    if (e.Number("power", 1.0f) <= 0.0f) p.Add(field + ".power", "must be greater than 0");
    if (e.Number("range", 1.0f) <= 0.0f) p.Add(field + ".range", "must be greater than 0");
    if (!e.vectors.count("position")) p.Add(field + ".position", "missing or not a list of three numbers");
  } else if (e.type == "Obstacle") {
    if (!e.vectors.count("position")) p.Add(field + ".position", "missing or not a list of three numbers");
  }
  return e;
}

// The footprint a fixed element covers on the table, as a circle around its position.
std::optional<std::pair<Vector3, float>> Footprint(const PlaygroundDesign::Element& e) {
  // Types other than Mine and Obstacle have no footprint, so a MovingObstacle is not checked
  // against the spots.
  if (e.type == "Mine") return std::make_pair(e.Vec("position"), e.Number("radius", 0.25f));
  if (e.type != "Obstacle") return std::nullopt;
  if (e.Text("shape", "box") == "cylinder") return std::make_pair(e.Vec("position"), e.Number("radius", 0.4f));
  // With the default size the circle has a radius of 0.15, half of the shorter side, 0.3.
  Vector3 s = e.Vec("size", Vector3(1.0f, 0.6f, 0.3f));
  // The inscribed circle of the box, so that only a spot really inside it is reported.
  return std::make_pair(e.Vec("position"), std::min(s.x, s.z) * 0.5f);
}

// Reads one layout and adds what is wrong to `p`; the caller uses the result only when `p` stays
// empty, so early returns may leave it half filled. `index` is the place in the file's list and
// selects the requirements to meet.
Layout ReadLayout(const Json& j, const std::string& field, size_t index, const PlaygroundDesign& d,
                  const LayoutLoader::Requirements& needs, Problems& p) {
  Layout l;
  if (!j.is_object()) {
    p.Add(field, "not an object");
    return l;
  }
  l.name = j.value("name", "Layout " + std::to_string(index));
  if (j.contains("checker") && j["checker"].is_string()) l.checker = j["checker"].get<std::string>();
  // Position and rotation are optional: left out, they keep the layout's defaults, but a malformed
  // one is a problem.
  if (j.contains("position")) l.position = Vec(j, "position", field, p);
  if (j.contains("rotation")) l.rotation = Vec(j, "rotation", field, p);
  const std::string kind = j.value("kind", "");
  if (kind != "classic" && kind != "custom") {
    p.Add(field + ".kind", "must be \"classic\" or \"custom\"");
    return l;
  }
  l.kind = kind == "classic" ? Layout::Kind::Classic : Layout::Kind::Custom;
  if (!j.contains("sides") || !j["sides"].is_array() || j["sides"].size() != 2) {
    p.Add(field + ".sides", "must list exactly two sides");
    return l;
  }
  const int need = needs.Checkers(index);
  // World positions of the checkers of both sides, each with the name to report it under, so that
  // sides are also checked against each other.
  std::vector<std::pair<std::string, Vector3>> placed;
  for (size_t s = 0; s < 2; ++s) {
    const Json& side = j["sides"][s];
    const std::string sf = field + ".sides[" + std::to_string(s) + "]";
    if (!side.is_object()) {
      p.Add(sf, "not an object");
      continue;
    }
    if (l.kind == Layout::Kind::Classic) {
      PlaygroundDesign::ClassicSide c;
      c.pivot = Vec(side, "pivot", sf, p);
      c.offset = Vec(side, "offset", sf, p);
      c.cols = Int(side, "cols", sf, p);
      c.rows = Int(side, "rows", sf, p);
      if (c.cols < need) p.Add(sf + ".cols", "fewer places than the " + std::to_string(need) + " checkers a side gets");
      l.classic.push_back(c);
    } else {
      std::vector<Vector3> spots;
      if (!side.contains("spots") || !side["spots"].is_array()) {
        p.Add(sf + ".spots", "missing or not a list");
      } else {
        for (size_t k = 0; k < side["spots"].size(); ++k) {
          auto v = ReadVector(side["spots"][k]);
          if (!v) p.Add(sf + ".spots[" + std::to_string(k) + "]", "not a list of three numbers");
          else spots.push_back(*v);
        }
      }
      // Only well-formed spots count. A skipped one shifts the numbers of those after it in
      // `placed`, but these names are then never reported, because its problem ends the reading
      // below.
      if (static_cast<int>(spots.size()) < need)
        p.Add(sf + ".spots", "has " + std::to_string(spots.size()) + " spots, fewer than the " + std::to_string(need) +
                                 " checkers a side gets");
      for (size_t k = 0; k < spots.size(); ++k)
        placed.push_back({sf + ".spots[" + std::to_string(k) + "]", World(l, spots[k])});
      l.spots.push_back(std::move(spots));
    }
  }
  // The position checks need both sides complete; with a side missing or partly read they would
  // add misleading messages to the real one.
  if (!p.empty()) return l;
  if (l.kind == Layout::Kind::Classic) {
    // Every place any round can use: the checkers of a row, every row a side can reach.
    const int rows = std::max(1, needs.MaxLevel(index) + 1);
    for (size_t s = 0; s < l.classic.size(); ++s) {
      const auto& c = l.classic[s];
      if (c.rows < rows) p.Add(field + ".sides[" + std::to_string(s) + "].rows",
                               "fewer than the " + std::to_string(rows) + " rows the rounds can reach");
      // Checkers step along x and levels along z: with a pivot x of -2 and an offset x of 1,
      // checker 3 stands at x = 1. A layout that no mode needs still has one place per row
      // checked, the pivot's column.
      for (int level = 0; level < rows; ++level)
        for (int k = 0; k < std::max(need, 1); ++k)
          placed.push_back({field + ".sides[" + std::to_string(s) + "] (checker " + std::to_string(k) + ", row " +
                                std::to_string(level) + ")",
                            World(l, c.pivot + Vector3(c.offset.x * k, 0.0f, c.offset.z * level))});
    }
    // Rows of one side never meet each other, so only their own spacing and the other
    // side's rows matter; the full pairwise check covers both.
    CheckSpots(placed, d.bounds, needs.radius, p);
    return l;
  }
  // Classic layouts have returned by now, so elements are read for custom ones only.
  CheckSpots(placed, d.bounds, needs.radius, p);
  if (j.contains("elements")) {
    if (!j["elements"].is_array()) {
      p.Add(field + ".elements", "not a list");
      return l;
    }
    for (size_t i = 0; i < j["elements"].size(); ++i) {
      const std::string ef = field + ".elements[" + std::to_string(i) + "]";
      auto e = ReadElement(j["elements"][i], ef, p);
      if (auto fp = Footprint(e)) {
        // Elements are given in layout coordinates like the spots, so they go through the same
        // transform before the two are compared.
        const Vector3 c = World(l, fp->first);
        for (const auto& [name, pos] : placed) {
          Vector3 d2 = pos - c;
          d2.y = 0.0f;
          // Two circles overlap when their centres are closer than the sum of their radii: a mine
          // with the default 0.25 and a disc of 0.2 need 0.45 between them. An exact touch is
          // accepted.
          if (d2.sqrMagnitude() < (fp->second + needs.radius) * (fp->second + needs.radius))
            p.Add(name, "covered by " + ef + " (" + e.type + ")");
        }
      }
      l.elements.push_back(std::move(e));
    }
  }
  return l;
}

}  // namespace

// Gathers, for each layout index, the largest number of checkers and the highest level that the
// challenges, multiplayer and the custom game ask for. Several modes may share an index, so the
// strictest demand wins.
LayoutLoader::Requirements LayoutLoader::FromSettings(const GameSettings& settings, float radius) {
  Requirements r;
  r.radius = radius;
  // Both lists grow together and so keep the same length. Indexes skipped on the way stay at 0,
  // which Parse takes as not used by the game.
  auto need = [&r](size_t index, int checkers, int level) {
    if (r.checkers.size() <= index) {
      r.checkers.resize(index + 1, 0);
      r.maxLevel.resize(index + 1, 0);
    }
    r.checkers[index] = std::max(r.checkers[index], checkers);
    r.maxLevel[index] = std::max(r.maxLevel[index], level);
  };
  // A negative scheme is skipped; cast to size_t it would become a huge index.
  for (const auto& c : settings.challenges.list)
    if (c.scheme >= 0) need(static_cast<size_t>(c.scheme), c.checkers, 0);
  // The position in the multiplayer list is itself the layout index.
  for (size_t level = 0; level < settings.multiplayer.checkers.size(); ++level)
    need(level, settings.multiplayer.checkers[level], 0);
  // The custom game plays on layout 0, and its longest choice of rounds sets the level: choices of
  // 1, 3 and 5 give level 4, hence 5 rows. Starting at 1 keeps the level from going below 0.
  int rounds = 1;
  for (int n : settings.customGame.rounds) rounds = std::max(rounds, n);
  need(0, settings.customGame.checkers, rounds - 1);
  return r;
}

PlaygroundDesign LayoutLoader::Parse(const std::string& jsonText, const std::string& fileName,
                                     const Requirements& needs, const Log& log) {
  PlaygroundDesign d;
  auto report = [&](const Problems& p) {
    for (const auto& line : p.lines) log.Warning(fileName + ": " + line);
  };
  Json root = JsonReader::Parse(jsonText);
  if (!root.is_object()) {
    log.Warning(fileName + ": not a JSON object; only the built-in classic layout is used");
    d.layouts.push_back(PlaygroundDesign::DefaultClassic());
    return d;
  }
  Problems table;
  // Must come before the layouts, whose spots are tested against `d.bounds`. Without a "table" key
  // a null value is passed, which ReadTable reports as missing.
  ReadTable(root.contains("table") ? root["table"] : Json(), d, table);
  report(table);

  if (!root.contains("layouts") || !root["layouts"].is_array() || root["layouts"].empty()) {
    log.Warning(fileName + ": layouts: missing or empty; only the built-in classic layout is used");
    d.layouts.push_back(PlaygroundDesign::DefaultClassic());
    return d;
  }
  const Json& list = root["layouts"];
  for (size_t i = 0; i < list.size(); ++i) {
    // A fresh list for each layout, so that one bad layout does not rule out those after it.
    Problems p;
    const std::string field = "layouts[" + std::to_string(i) + "]";
    Layout l = ReadLayout(list[i], field, i, d, needs, p);
    if (p.empty()) {
      d.layouts.push_back(std::move(l));
      continue;
    }
    report(p);
    // Keep the index playable: the first layout when it is good, else the built-in one.
    Layout stand = i > 0 ? d.layouts.front() : PlaygroundDesign::DefaultClassic();
    log.Warning(fileName + ": " + field + " (\"" + l.name + "\") cannot be played; layout \"" + stand.name +
                "\" is used in its place");
    // The name tells which layout was meant, as in "A (for B)".
    stand.name += " (for " + l.name + ")";
    d.layouts.push_back(std::move(stand));
  }
  // Modes may ask for layouts the file does not have.
  for (size_t i = d.layouts.size(); i < needs.checkers.size(); ++i)
    if (needs.checkers[i] > 0)
      log.Warning(fileName + ": layouts: no layout " + std::to_string(i) + ", which the game settings use");
  return d;
}

PlaygroundDesign LayoutLoader::ParseFile(const std::string& path, const Requirements& needs, const Log& log) {
  std::ifstream in(path);
  // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole path is the
  // name; "data/table.json" gives "table.json".
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (!in) {
    log.Warning(name + ": cannot be read; only the built-in classic layout is used");
    PlaygroundDesign d;
    d.layouts.push_back(PlaygroundDesign::DefaultClassic());
    return d;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), name, needs, log);
}

}  // namespace dd

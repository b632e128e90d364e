/*
 * Turns the skins file into a list of looks, then into materials and printed disc meshes. Load
 * reads the whole file and hands the text to FromJson, which checks one entry at a time through
 * ReadSkin, drops the bad ones and falls back to a built-in skin when none is left. The drawing
 * side starts from a skin index: MakeMaterials copies the look into a plain and a highlighted
 * material, and PaintPattern adds the motif to a copy of the disc as extra triangles built by
 * AddMotif and AddBand.
 */
#include "table/SkinManager.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/math/Mathf.h"
#include "platform/render/Mesh.h"
#include "platform/storage/JsonReader.h"

namespace dd {

namespace {

using json = nlohmann::json;

// The order must match the Pattern enum, because ReadSkin casts a position here to a Pattern and
// PatternName casts back. A new motif also needs the loop bound in ReadSkin raised and a case in
// AddMotif.
constexpr const char* kPatterns[] = {"plain", "ring", "spokes", "quarters", "rim"};

// Accepts a hex string or an array of three or four numbers. Array values are taken as already
// linear and clamped to 0..1, while hex channels are decoded: 0.5 becomes about 0.22. `out` is
// written only on success, so a rejected colour leaves the default in place.
bool ReadColor(const json& j, Color& out) {
  if (j.is_string()) {
    auto c = Color::FromHex(j.get<std::string>());
    if (!c) return false;
    // Hex colours are what a designer picks on screen (sRGB); the renderer lights in
    // linear space and encodes on output, so they are decoded here, or every skin would
    // come out washed-out.
    auto linear = [](float v) { return std::pow(v, 2.2f); };
    out = {linear(c->r), linear(c->g), linear(c->b), c->a};
    return true;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  // Starts at 1 so that a three-number colour comes out opaque.
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    v[i] = Mathf::Clamp01(j[i].get<float>());
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Reads an optional field into `out`; false with the reason in `why` when it is there
// but unusable.
bool ReadUnit(const json& skin, const char* key, float& out, std::string& why) {
  if (!skin.contains(key)) return true;
  const json& v = skin[key];
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 1) {
    why = std::string(key) + ": must be a number from 0 to 1";
    return false;
  }
  out = v.get<float>();
  return true;
}

// Fills `s` field by field, so after a failure it is half read and must be thrown away, as
// FromJson does. Only id and color are required; other absent fields keep their defaults. The
// returns use the comma operator: the reason is stored in `why` first, then false is returned.
bool ReadSkin(const json& j, SkinManager::Skin& s, std::string& why) {
  if (!j.is_object()) return why = "must be an object", false;
  if (!j.contains("id") || !j["id"].is_number_integer()) return why = "id: must be a whole number", false;
  s.id = j["id"].get<int>();
  if (j.contains("price")) {
    // Compared as long long before the narrowing below, so a price such as 3000000000 is refused
    // here rather than cut down to an int.
    if (!j["price"].is_number_integer() || j["price"].get<long long>() < 0 || j["price"].get<long long>() > 1000000000)
      return why = "price: must be a whole number from 0", false;
    s.price = j["price"].get<int>();
  }
  if (j.contains("name")) {
    if (!j["name"].is_string()) return why = "name: must be text", false;
    s.name = j["name"].get<std::string>();
  }
  SkinManager::Look& look = s.look;
  if (!j.contains("color") || !ReadColor(j["color"], look.color))
    return why = "color: must be \"#RRGGBB\" or [r, g, b]", false;
  if (j.contains("emission") && !ReadColor(j["emission"], look.emission))
    return why = "emission: must be \"#RRGGBB\" or [r, g, b]", false;
  if (!ReadUnit(j, "specular", look.specular, why) || !ReadUnit(j, "smoothness", look.smoothness, why) ||
      !ReadUnit(j, "rim", look.rim, why) || !ReadUnit(j, "patternShade", look.patternShade, why))
    return false;
  if (j.contains("pattern")) {
    if (!j["pattern"].is_string()) return why = "pattern: must be text", false;
    std::string name = j["pattern"].get<std::string>();
    bool known = false;
    for (int i = 0; i < 5; ++i)
      if (name == kPatterns[i]) look.pattern = static_cast<SkinManager::Pattern>(i), known = true;
    if (!known) return why = "pattern: \"" + name + "\" is not one of plain, ring, spokes, quarters, rim", false;
  }
  return true;
}

// Appends a flat band (an annulus sector) facing `up` (+1 or -1) at height y.
void AddBand(Mesh& m, float y, float up, float r0, float r1, float a0, float a1, Color color) {
  // One step per 7.5 degrees keeps the arc looking round: a spoke of 20 degrees gives 2.67,
  // rounded up to 3 steps.
  int steps = std::max(2, static_cast<int>(std::ceil((a1 - a0) / (Mathf::PI / 24))));
  Vector3 n{0, up, 0};
  // The mesh already holds vertices, so the new triangles must count from here and not from 0.
  auto base = static_cast<uint32_t>(m.positions.size());
  for (int i = 0; i <= steps; ++i) {
    float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
    for (float r : {r0, r1}) {
      m.positions.push_back({r * std::cos(a), y, r * std::sin(a)});
      m.normals.push_back(n);
      m.uvs.push_back({0.5f + 0.5f * std::cos(a) * r, 0.5f + 0.5f * std::sin(a) * r});
      m.colors.push_back(color);
    }
  }
  auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
    // Wound so that the face looks along its normal.
    Vector3 cross = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // Swapping two corners reverses the winding, which lets the same vertex order serve the upper
    // and the lower face.
    if (Vector3::Dot(cross, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  };
  for (int i = 0; i < steps; ++i) {
    // Each step added an inner and then an outer vertex, so step i starts at 2 * i. For i = 1 the
    // triangles are 2, 3, 5 and 2, 5, 4, counted from `base`.
    uint32_t q = base + static_cast<uint32_t>(2 * i);
    tri(q, q + 1, q + 3);
    if (r0 > 0.0f) tri(q, q + 3, q + 2);  // a sector from the centre has no inner edge
  }
}

// The motif as bands on a face of flat radius `r`: fractions of it, and angles.
void AddMotif(Mesh& m, SkinManager::Pattern p, float y, float up, float r, Color c) {
  const float pi = Mathf::PI;
  switch (p) {
    case SkinManager::Pattern::Plain:
      break;
    case SkinManager::Pattern::Ring:
      AddBand(m, y, up, r * 0.45f, r * 0.65f, 0, 2 * pi, c);
      break;
    case SkinManager::Pattern::Spokes:
      // Six spokes start 60 degrees apart and cover 20 each, leaving gaps of 40.
      for (int i = 0; i < 6; ++i) AddBand(m, y, up, r * 0.2f, r * 0.75f, i * pi / 3, i * pi / 3 + pi / 9, c);
      break;
    case SkinManager::Pattern::Quarters:
      // Two opposite sectors, 0 to 90 and 180 to 270 degrees, reaching the centre.
      for (int i = 0; i < 2; ++i) AddBand(m, y, up, 0.0f, r * 0.75f, i * pi, i * pi + pi / 2, c);
      break;
    case SkinManager::Pattern::Rim:
      AddBand(m, y, up, r * 0.82f, r * 0.98f, 0, 2 * pi, c);
      break;
  }
}

}  // namespace

const char* SkinManager::PatternName(Pattern p) { return kPatterns[static_cast<int>(p)]; }

std::vector<std::string> SkinManager::CheckIdsArePositions(const std::string& fileName) const {
  std::vector<std::string> problems;
  for (size_t i = 0; i < skins.size(); ++i)
    if (skins[i].id != static_cast<int>(i))
      problems.push_back(fileName + ": skins[" + std::to_string(i) + "].id: is " + std::to_string(skins[i].id) +
                         ", not its position " + std::to_string(i));
  return problems;
}

int SkinManager::FindSkinIndex(int id) const {
  for (size_t i = 0; i < skins.size(); ++i)
    if (skins[i].id == id) return static_cast<int>(i);
  return -1;
}

int SkinManager::SafeIndex(int index) const { return index >= 0 && index < static_cast<int>(skins.size()) ? index : 0; }

// Null only when the list is empty. The pointer goes into `skins`, so adding or removing skins can
// leave it dangling.
const SkinManager::Skin* SkinManager::skin(int index) const {
  if (skins.empty()) return nullptr;
  return &skins[static_cast<size_t>(SafeIndex(index))];
}

SkinManager::Materials SkinManager::MakeMaterials(int index) const {
  Look look = skins.empty() ? Look{} : skin(index)->look;
  Material normal;
  normal.color = look.color;
  normal.emission = look.emission;
  normal.specular = look.specular;
  normal.smoothness = look.smoothness;
  normal.rim = look.rim;
  Material selected = normal;
  selected.highlight = 0.7f;
  // Raises a weak rim without dimming a strong one: 0.25 becomes 0.6, 0.8 stays.
  selected.rim = std::max(look.rim, 0.6f);
  return {std::make_shared<const Material>(normal), std::make_shared<const Material>(selected)};
}

std::vector<SkinManager::Materials> SkinManager::MakeAllMaterials() const {
  std::vector<Materials> out;
  for (size_t i = 0; i < skins.size(); ++i) out.push_back(MakeMaterials(static_cast<int>(i)));
  return out;
}

Mesh SkinManager::PaintPattern(const Mesh& disc, int index) const {
  Mesh out = disc;
  // White leaves the material colour unchanged when multiplied. One colour per position is also
  // needed before AddBand appends to both arrays, or the motif's colours would land on the wrong
  // vertices.
  if (out.colors.size() != out.positions.size()) out.colors.assign(out.positions.size(), Color::white());
  const Look look = skins.empty() ? Look{} : skin(index)->look;
  if (look.pattern == Pattern::Plain || out.positions.empty()) return out;
  // The printed layer lies a hair above each flat face, within the face's flat part.
  float top = out.positions[0].y, bottom = top, flat = 0.0f;
  for (Vector3 p : out.positions) top = std::max(top, p.y), bottom = std::min(bottom, p.y);
  // The flat radius is that of the farthest vertex at the top height, so a rounded edge lying
  // lower does not count. The bottom face is given the same radius.
  for (size_t i = 0; i < out.positions.size(); ++i)
    if (std::fabs(out.positions[i].y - top) < 1e-5f)
      flat = std::max(flat, std::hypot(out.positions[i].x, out.positions[i].z));
  // A disc 0.2 thick gets 0.0021. The constant keeps the layer off the face even when the mesh has
  // no thickness.
  float lift = (top - bottom) * 0.01f + 1e-4f;
  Color shade{look.patternShade, look.patternShade, look.patternShade, 1.0f};
  AddMotif(out, look.pattern, top + lift, 1.0f, flat, shade);
  AddMotif(out, look.pattern, bottom - lift, -1.0f, flat, shade);
  out.MarkModified();
  return out;
}

SkinManager SkinManager::Fallback() {
  SkinManager m;
  m.skins.push_back({0, 0, "Classic", Look{}});
  return m;
}

SkinManager SkinManager::FromJson(const std::string& text, const std::string& fileName,
                                  std::vector<std::string>* problems) {
  auto report = [&](const std::string& line) {
    if (problems) problems->push_back(fileName + ": " + line);
  };
  json root = JsonReader::Parse(text);
  if (root.is_discarded() || !root.is_object() || !root.contains("skins") || !root["skins"].is_array()) {
    report("skins: must be a list of skins; using the built-in skin");
    return Fallback();
  }
  SkinManager m;
  const json& list = root["skins"];
  for (size_t i = 0; i < list.size(); ++i) {
    Skin s;
    std::string why;
    if (!ReadSkin(list[i], s, why)) {
      report("skins[" + std::to_string(i) + "]." + why);
      // The index in the messages is the place in the file. After a skipped entry the later skins
      // move down: if entry 1 is bad, entry 2 becomes index 1, and CheckIdsArePositions then
      // reports its id.
      continue;
    }
    // Checked before the push, or each skin would find itself. A repeated id is reported but the
    // skin is kept, so it still has its index while lookups by id give the earlier one.
    if (m.FindSkinIndex(s.id) >= 0)
      report("skins[" + std::to_string(i) + "].id: " + std::to_string(s.id) + " is used twice");
    m.skins.push_back(std::move(s));
  }
  if (m.skins.empty()) {
    report("skins: no usable skin; using the built-in skin");
    return Fallback();
  }
  return m;
}

SkinManager SkinManager::Load(const std::string& path, std::vector<std::string>* problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (problems) problems->push_back(path + ": cannot be read; using the built-in skin");
    return Fallback();
  }
  std::ostringstream text;
  text << in.rdbuf();
  return FromJson(text.str(), path, problems);
}

}  // namespace dd

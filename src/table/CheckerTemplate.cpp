/*
 * Turns a JSON description of a disc into a Design and registers a recipe that builds the game
 * object from it. Parse starts from the defaults in Design and lets the file replace them field by
 * field, so whatever the file leaves out stays at its default. Register makes the sounds and skins
 * once, up front, and stores them inside the recipe, so the game objects it builds later share the
 * same meshes, materials and sounds.
 */
#include "table/CheckerTemplate.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "audio_text/SoundBank.h"
#include "audio_text/SoundEffect.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/storage/JsonReader.h"
#include "table/Checker.h"
#include "table/ExplosionAnimation.h"
#include "table/SkinManager.h"

namespace dd {

namespace {

using Json = nlohmann::json;

// Holds references only, so the JSON value, file name and log must outlive it; Parse keeps them
// alive while it reads.
struct Reader {
  const Json& root;
  const std::string& file;
  const Log& log;

  void Problem(const std::string& field, const std::string& what) const { log.Warning(file + ": " + field + ": " + what); }

  // Writes `out` only after the tests have passed, so the value the caller put there is the
  // default that is kept. Without `positive`, zero and negative numbers are accepted too.
  void Float(const char* key, float& out, bool positive = false) const {
    auto it = root.find(key);
    if (it == root.end()) return Problem(key, "missing, default kept");
    if (!it->is_number()) return Problem(key, "not a number, default kept");
    float v = it->get<float>();
    if (!std::isfinite(v) || (positive && v <= 0.0f)) return Problem(key, "must be a positive number, default kept");
    out = v;
  }
};

// All or nothing: a single bad key drops the keys read before it and gives back the whole
// fallback, so file and default keys never mix. Tangents are optional and count as 0.
AnimationCurve ReadCurve(const Json& j, const std::string& field, const Reader& r, AnimationCurve fallback) {
  if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) {
    r.Problem(field, "not a curve with keys, default kept");
    return fallback;
  }
  std::vector<Keyframe> keys;
  for (const auto& k : j["keys"]) {
    // value() hands back a null for an absent key, so one is_number() test covers both a missing
    // and a wrong-kind entry. is_object() must come first because value() throws on anything else.
    if (!k.is_object() || !k.value("time", Json()).is_number() || !k.value("value", Json()).is_number()) {
      r.Problem(field + ".keys", "a key without numeric time and value, default kept");
      return fallback;
    }
    keys.push_back({k["time"].get<float>(), k["value"].get<float>(), k.value("inTangent", 0.0f),
                    k.value("outTangent", 0.0f)});
  }
  return AnimationCurve(std::move(keys));
}

// Looks the services up while the template is being registered, so a device or bank added later is
// not picked up. A null result is valid and leaves the checker silent.
std::shared_ptr<SoundEffect> MakeSound(Engine& engine, bool checkerSound) {
  AudioDevice* device = engine.services().Get<AudioDevice>();
  const SoundBank* bank = engine.services().Get<SoundBank>();
  if (!device || !bank) return nullptr;
  const auto& clips = checkerSound ? bank->checkerHits : bank->railHits;
  if (clips.empty()) return nullptr;
  return std::make_shared<SoundEffect>(SoundEffect::Make(*device, 4, clips, {0.92f, 1.08f}));
}

// Every skin's materials and, for each side shape, the disc with the skin's motif.
// Built once per template; the copies share them.
std::vector<Checker::View::Skin> MakeSkins(const CheckerTemplate::Design& design, const SkinManager* list) {
  std::vector<Mesh> discs;
  for (float bevel : design.sideBevels) discs.push_back(MeshBuilder::Disc(design.radius, design.height, bevel));
  std::vector<Checker::View::Skin> skins;
  if (list && !list->skins.empty()) {
    const auto materials = list->MakeAllMaterials();
    // `i` must mean the same skin in the materials and in PaintPattern. Each pair of skin and side
    // shape gets its own mesh: 8 skins and 2 bevels make 16.
    for (size_t i = 0; i < materials.size(); ++i) {
      Checker::View::Skin skin{materials[i].normal, materials[i].selected, {}};
      for (const Mesh& disc : discs)
        skin.meshes.push_back(std::make_shared<const Mesh>(list->PaintPattern(disc, static_cast<int>(i))));
      skins.push_back(std::move(skin));
    }
    return skins;
  }
  // Plain colours carry no motif: every skin shares the same plain discs.
  std::vector<std::shared_ptr<const Mesh>> plain;
  // The meshes can be moved out because `discs` is not read again. With 2 bevels, all plain skins
  // together hold just 2 meshes.
  for (Mesh& disc : discs) plain.push_back(std::make_shared<const Mesh>(std::move(disc)));
  for (Color c : design.skins.empty() ? CheckerTemplate::DefaultSkinColors() : design.skins) {
    Material normal;
    normal.color = c;
    // Copied after the colour is set, so the two materials differ in highlight alone.
    Material selected = normal;
    selected.highlight = 0.7f;
    skins.push_back({std::make_shared<const Material>(normal), std::make_shared<const Material>(selected), plain});
  }
  return skins;
}

}  // namespace

// The position in the list is the skin index, so reordering the colours changes how existing
// indices look.
std::vector<Color> CheckerTemplate::DefaultSkinColors() {
  return {{0.92f, 0.90f, 0.84f}, {0.78f, 0.12f, 0.10f}, {0.12f, 0.32f, 0.80f}, {0.95f, 0.72f, 0.10f},
          {0.10f, 0.62f, 0.30f}, {0.52f, 0.20f, 0.70f}, {0.10f, 0.10f, 0.12f}, {0.95f, 0.45f, 0.65f}};
}

CheckerTemplate::Design CheckerTemplate::Parse(const std::string& jsonText, const std::string& fileName,
                                               const Log& log) {
  Design d;
  Json root = JsonReader::Parse(jsonText);
  if (!root.is_object()) {
    log.Warning(fileName + ": not a JSON object, the built-in checker is used");
    return d;
  }
  Reader r{root, fileName, log};
  if (root.contains("name") && root["name"].is_string() && !root["name"].get<std::string>().empty())
    d.name = root["name"].get<std::string>();
  else
    r.Problem("name", "missing or not a text, \"Checker\" used");
  r.Float("radius", d.radius, true);
  r.Float("height", d.height, true);
  r.Float("bevel", d.bevel);
  r.Float("mass", d.mass, true);
  r.Float("drag", d.drag);
  r.Float("angularDrag", d.angularDrag);
  r.Float("bounciness", d.bounciness);
  r.Float("friction", d.friction);
  r.Float("minBoundsRange", d.minBoundsRange, true);
  r.Float("minVelocity", d.minVelocity, true);
  r.Float("bound", d.bound, true);
  // An absent curve keeps its default without a warning, unlike the number fields above, which
  // report a missing key.
  if (root.contains("checkerCollision"))
    d.checkerVolume = ReadCurve(root["checkerCollision"], "checkerCollision", r, d.checkerVolume);
  if (root.contains("tableCollision"))
    d.tableVolume = ReadCurve(root["tableCollision"], "tableCollision", r, d.tableVolume);
  if (root.contains("explosionAnimation") && root["explosionAnimation"].is_object()) {
    const Json& e = root["explosionAnimation"];
    Reader er{e, fileName, log};
    // Read into a copy so that a bad time never reaches the design. A time of -1 passes Float as a
    // finite number, fails the test below, which reports it with its full path, and leaves 1.2 in
    // place.
    float time = d.explosionTime;
    er.Float("time", time);
    if (time <= 0.0f)
      r.Problem("explosionAnimation.time", "must be greater than 0, default kept");
    else
      d.explosionTime = time;
    er.Float("heightRate", d.explosionHeightRate);
    if (e.contains("rotationAngle") && e["rotationAngle"].is_object()) {
      // Each end falls back by itself: a file with only max 360 gives the range 90 to 360.
      d.explosionRotation.min = e["rotationAngle"].value("min", d.explosionRotation.min);
      d.explosionRotation.max = e["rotationAngle"].value("max", d.explosionRotation.max);
    }
  } else {
    r.Problem("explosionAnimation", "missing, defaults kept");
  }
  // The two sides need a bevel each, so a shorter list is ignored. An entry that is not a number
  // takes d.bevel, read above, and keeps its place: with bevel 0.05, [0.04, "x"] becomes 0.04 and
  // 0.05.
  if (root.contains("sideBevels") && root["sideBevels"].is_array() && root["sideBevels"].size() >= 2) {
    d.sideBevels.clear();
    for (const auto& b : root["sideBevels"]) d.sideBevels.push_back(b.is_number() ? b.get<float>() : d.bevel);
  }
  // Check only reports; the values stay as read. A file that changes just radius, to 0.4, gets two
  // warnings here, as minBoundsRange and bound are still 0.35.
  for (const std::string& p : Check(d)) log.Warning(fileName + ": " + p);
  return d;
}

CheckerTemplate::Design CheckerTemplate::ParseFile(const std::string& path, const Log& log) {
  std::ifstream in(path);
  if (!in) {
    log.Warning(path + ": cannot be read, the built-in checker is used");
    return Design{};
  }
  std::stringstream text;
  text << in.rdbuf();
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept as
  // the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  return Parse(text.str(), name, log);
}

std::vector<std::string> CheckerTemplate::Check(const Design& d) {
  std::vector<std::string> problems;
  // The pick radius, the kept distance and the collider must describe the same disc, or
  // the overlap push fights the solver.
  if (std::fabs(d.minBoundsRange - d.radius) > 1e-4f)
    problems.push_back("minBoundsRange: should equal radius (" + std::to_string(d.radius) + ")");
  if (std::fabs(d.bound - d.radius) > 1e-4f)
    problems.push_back("bound: should equal radius (" + std::to_string(d.radius) + ")");
  return problems;
}

void CheckerTemplate::Register(Engine& engine, const Design& design, const SkinManager* skinList) {
  auto checkerSound = MakeSound(engine, true);
  auto tableSound = MakeSound(engine, false);
  const std::vector<Checker::View::Skin> skins = MakeSkins(design, skinList);
  // Captured by value, so the recipe does not depend on the caller's Design staying alive. For
  // sounds and skins this copies shared pointers, not the objects behind them.
  engine.templates().Register({design.name, [=](GameObject& go) {
    go.SetTag(Checker::TAG);
    auto& body = go.AddComponent<Rigidbody>(design.mass);
    body.SetDrag(design.drag);
    body.SetAngularDrag(design.angularDrag);
    auto& collider = go.AddComponent<CylinderCollider>(design.radius, design.height);
    collider.SetBounciness(design.bounciness);
    collider.SetFriction(design.friction);
    auto& renderer = go.AddComponent<MeshRenderer>();
    auto& trail = go.AddComponent<TrailRenderer>();
    // With radius 0.35 this gives 0.42, narrower than the 0.7 the disc measures across.
    trail.startWidth = design.radius * 1.2f;
    auto& flight = go.AddComponent<ExplosionAnimation>();
    ExplosionAnimation::Settings s{design.explosionTime, design.explosionHeightRate, design.explosionRotation};
    flight.Configure(s);
    auto& checker = go.AddComponent<Checker>();
    // These pointers lead to components of the same game object, so the parts have to be added
    // before they are wired up here.
    checker.body = &body;
    // Full width and height go in, not halves: radius 0.35 and height 0.2 give 0.7 by 0.2 by 0.7.
    checker.bounds = Bounds(Vector3::zero(), Vector3(design.radius * 2, design.height, design.radius * 2));
    checker.minBoundsRange = design.minBoundsRange;
    checker.minVelocity = design.minVelocity;
    checker.bound = design.bound;
    checker.checkerCollision = {checkerSound, design.checkerVolume};
    checker.tableCollision = {tableSound, design.tableVolume};
    checker.explosionAnimation = &flight;
    checker.view.renderer = &renderer;
    checker.view.meshFilter = &renderer;
    checker.view.trail = &trail;
    checker.view.skins = skins;
  }});
}

}  // namespace dd

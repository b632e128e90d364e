/*
 * Turns a table design into scene objects under one "Playground" root. Build copies the design's
 * play settings onto the Playground component, has BuildSurface make the cloth, its body and the
 * floor, then makes one child object per layout. A classic layout gets its rows copied; a custom
 * one gets its spots plus a group of elements made through the factory. Objects are placed
 * relative to their parent, and the schemes enter the table's list in the design's order. An
 * element that cannot be made costs a warning, not the table.
 */
#include "table/PlaygroundBuilder.h"

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "table/Checker.h"
#include "table/ClassicPlayground.h"
#include "table/CustomPlayground.h"
#include "table/Playground.h"

namespace dd {

namespace {

constexpr float kClothThickness = 0.5f;

// Derives cloth, body and floor from one height, `top`, so they move together when the design's
// height changes. The extents are half sizes, hence the doubling: 7 by 10 gives a cloth 14 wide
// and 20 long.
void BuildSurface(Engine& engine, Playground& table, const PlaygroundDesign& design, float checkerHeight) {
  const Vector3 e = design.bounds.extents;
  // The design's height is that of a resting checker's centre, so the cloth lies half a checker
  // lower: 0.5 with checkers 0.2 high gives 0.4.
  const float top = design.height - checkerHeight * 0.5f;

  GameObject& cloth = engine.CreateGameObject("Table", &table.transform());
  cloth.SetTag(Checker::TABLE);
  // The object's origin is the cloth's top face. The collider's centre sits half a thickness
  // lower, so the box reaches 0.5 down from here and discs rest exactly at `top`.
  cloth.transform().SetLocalPosition({0.0f, top, 0.0f});
  // The cloth ends where play ends: a disc past the edge tips over and falls.
  cloth.AddComponent<BoxCollider>(Vector3(e.x * 2.0f, kClothThickness, e.z * 2.0f),
                                  Vector3(0.0f, -kClothThickness * 0.5f, 0.0f));
  MeshBuilder::TableOptions look;
  look.width = e.x * 2.0f;
  look.length = e.z * 2.0f;
  auto meshes = MeshBuilder::MakeTable(look);
  Material felt;
  felt.specular = 0.05f;
  felt.smoothness = 0.2f;
  cloth.AddComponent<MeshRenderer>(std::make_shared<const Mesh>(std::move(meshes.cloth)),
                                   std::make_shared<const Material>(felt));
  cloth.SetLayer(PlaygroundBuilder::TABLE_LAYER);

  // The table's wooden body under the cloth, flush with its edges so that a disc that
  // leaves play visibly drops off rather than sliding onto wood; drawn only.
  GameObject& body = engine.CreateGameObject("TableBody", &table.transform());
  const float bodyDepth = 0.6f;
  // The body starts 0.025 under the cloth's top, so the two faces do not coincide. With the cloth
  // at 0.4 its centre comes to 0.4 - 0.025 - 0.3 = 0.075.
  body.transform().SetLocalPosition({0.0f, top - kClothThickness * 0.05f - bodyDepth * 0.5f, 0.0f});
  Material wood;
  wood.color = {0.2f, 0.08f, 0.03f, 1.0f};
  wood.specular = 0.4f;
  wood.smoothness = 0.7f;
  body.AddComponent<MeshRenderer>(std::make_shared<const Mesh>(MeshBuilder::Box({e.x * 2.0f, bodyDepth, e.z * 2.0f})),
                                  std::make_shared<const Material>(wood));

  GameObject& floor = engine.CreateGameObject("Floor", &table.transform());
  floor.SetTag(PlaygroundBuilder::FLOOR_TAG);
  floor.transform().SetLocalPosition({0.0f, top - 3.0f, 0.0f});
  // The box is 1 thick and centred 0.5 down, which puts its top face at the object's origin, 3
  // below the cloth.
  floor.AddComponent<BoxCollider>(Vector3(60.0f, 1.0f, 60.0f), Vector3(0.0f, -0.5f, 0.0f));
  Material slate;
  slate.color = {0.05f, 0.055f, 0.07f, 1.0f};
  slate.specular = 0.1f;
  auto& floorView = floor.AddComponent<MeshRenderer>(
      std::make_shared<const Mesh>(MeshBuilder::Box({60.0f, 0.2f, 60.0f})), std::make_shared<const Material>(slate));
  floorView.castShadows = false;
  // The table's shadow on a floor far below reads as a dark slab, not as depth.
  floorView.receiveShadows = false;
}

// Copies the sides in the design's order, so a side's index means the same in both lists.
PlaygroundScheme& BuildClassic(GameObject& go, const PlaygroundDesign::Layout& layout) {
  auto& scheme = go.AddComponent<ClassicPlayground>();
  for (const auto& s : layout.classic) scheme.spots.push_back({s.pivot, s.offset, s.cols, s.rows});
  return scheme;
}

PlaygroundScheme& BuildCustom(Engine& engine, GameObject& go, const PlaygroundDesign::Layout& layout,
                              const PlaygroundElementFactory& factory) {
  auto& scheme = go.AddComponent<CustomPlayground>();
  for (const auto& side : layout.spots) scheme.sides.push_back({side});
  // Without elements no group is made and `obstacles` is not assigned here.
  if (layout.elements.empty()) return scheme;
  GameObject& group = engine.CreateGameObject("Obstacles", &go.transform());
  for (size_t i = 0; i < layout.elements.size(); ++i) {
    const auto& element = layout.elements[i];
    // Counts from 0 and includes skipped elements, so the number matches the record's place in the
    // layout.
    const std::string where = "layout \"" + layout.name + "\" element " + std::to_string(i);
    const auto* make = factory.Find(element.type);
    if (!make) {
      engine.log().Warning(where + ": unknown type \"" + element.type + "\", skipped");
      continue;
    }
    // Fresh for each element, so one element's reason cannot turn up in the next one's warning.
    std::string error;
    if (!(*make)(group, element, &error)) engine.log().Warning(where + ": " + error + ", skipped");
  }
  // Elements wait switched off until their layout is chosen for a round.
  group.SetActive(false);
  // Set even when every element was skipped; the group is then simply empty.
  scheme.obstacles = &group;
  return scheme;
}

}  // namespace

// An empty layout list yields a table without schemes: the default classic layout is not put in
// here.
Playground& PlaygroundBuilder::Build(Engine& engine, const PlaygroundDesign& design, const Options& options) {
  GameObject& root = engine.CreateGameObject("Playground");
  auto& table = root.AddComponent<Playground>();
  table.bounds = design.bounds;
  table.maxArea = design.maxArea;
  table.height = design.height;
  table.grid = {design.gridSize, design.gridOffset};
  table.defaultRotations = design.defaultRotations;
  table.checkerRotations = design.checkerRotations;
  BuildSurface(engine, table, design, options.checkerHeight);
  for (const auto& layout : design.layouts) {
    GameObject& go = engine.CreateGameObject("Layout " + layout.name, &root.transform());
    go.transform().SetLocalPosition(layout.position);
    // A custom layout's element group is a child of this object, so this position and rotation
    // carry its elements along.
    go.transform().SetLocalRotation(Quaternion::Euler(layout.rotation));
    PlaygroundScheme& scheme = layout.kind == PlaygroundDesign::Layout::Kind::Classic
                                   ? BuildClassic(go, layout)
                                   : BuildCustom(engine, go, layout, options.elements);
    // Both kinds need the template name, so it is set once, after either builder.
    scheme.checker = layout.checker;
    table.schemes.emplace_back(&scheme);
  }
  return table;
}

}  // namespace dd

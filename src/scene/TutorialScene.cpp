/*
 * Builds the tutorial's objects in the scene from the parsed design. Build makes the controller
 * first and fills it with the caller's pointers and the design's numbers, then makes one marker
 * and one booster, and last a holder object for each stage. Aim stages share the marker and
 * booster stages share the booster, so both must exist before the loop that hands out their
 * addresses. The stages go into the controller's list in the design's order.
 */
#include "scene/TutorialScene.h"

#include <cmath>
#include <memory>

#include "match/AimIndicator.h"
#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "scene/TutorialDesign.h"
#include "table/Booster.h"
#include "table/DynamicCamera.h"
#include "table/Playground.h"
#include "tutorial/AimTutorialStage.h"
#include "tutorial/BoosterTutorialStage.h"
#include "tutorial/InfoTutorialStage.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialMarker.h"
#include "ui/UIGameScreen.h"
#include "ui/UITutorialBuilder.h"
#include "ui/UITutorialScreen.h"
#include "ui/UiTheme.h"

namespace dd {

namespace {

// Heights from a resting checker's centre: the cloth is just under -0.09.
constexpr float kCloth = -0.08f;

// A gold ring around the checker with three points turned inwards; the points show
// the spin that a plain ring would hide.
TutorialMarker& BuildMarker(Engine& engine, const TutorialDesign& design) {
  Material gold;
  gold.color = {1.0f, 0.82f, 0.25f, 0.9f};
  gold.unlit = true;
  gold.transparent = true;
  auto material = std::make_shared<const Material>(gold);
  auto ring = std::make_shared<const Mesh>(AimIndicator::RingMesh(0.44f, 0.52f, kCloth));
  auto point = std::make_shared<const Mesh>(AimIndicator::TipMesh(0.22f, 0.18f, kCloth));

  GameObject& root = engine.CreateGameObject("TutorialMarker");
  auto& marker = root.AddComponent<TutorialMarker>();
  // The view is given this child and not the root, so turning it carries the ring and points round
  // while the root's own rotation stays as it is.
  GameObject& spin = engine.CreateGameObject("Spin", &root.transform());
  auto addRenderer = [](GameObject& go, std::shared_ptr<const Mesh> mesh, std::shared_ptr<const Material> m) {
    auto& r = go.AddComponent<MeshRenderer>(std::move(mesh), std::move(m));
    r.castShadows = false;
    r.receiveShadows = false;
  };
  // The arguments go in as copies: the lambda moves only from its own parameters, so the material
  // stays valid for the three points and the point mesh for each pass of the loop.
  addRenderer(spin, ring, material);
  for (int i = 0; i < 3; ++i) {
    const float degrees = 120.0f * float(i);
    // For i = 1 the angle is 120 degrees, sine 0.87 and cosine -0.5, which puts the point at about
    // (0.64, 0, -0.37).
    const float a = degrees * Mathf::Deg2Rad;
    GameObject& tip = engine.CreateGameObject("Point", &spin.transform());
    // Standing outside the ring, pointing at the checker.
    tip.transform().SetLocalPosition(Vector3{std::sin(a), 0.0f, std::cos(a)} * 0.74f);
    // The extra half turn makes the point face back along the direction it stands in: the one at
    // 120 degrees is turned to 300.
    tip.transform().SetLocalRotation(Quaternion::Euler(0.0f, degrees + 180.0f, 0.0f));
    addRenderer(tip, point, material);
  }
  marker.view.transform = &spin.transform();
  marker.view.rotate = design.markerRotate;
  marker.Hide();
  return marker;
}

// Puts a stage of type T on the holder and fills the fields the three kinds have in common. It
// returns T itself, so the caller can set the title, marker or booster of its kind without a cast.
template <class T>
T& AddStage(GameObject& holder, const TutorialDesign::Stage& d) {
  auto& stage = holder.AddComponent<T>();
  stage.scheme = d.scheme;
  stage.message = d.message;
  stage.delay = d.delay;
  return stage;
}

}  // namespace

TutorialController& TutorialScene::Build(Engine& engine, const TutorialDesign& design, UIGameScreen* gameScreen,
                                         Playground* playground, DynamicCamera* camera, Transform& uiRoot) {
  GameObject& object = engine.CreateGameObject("TutorialController");
  auto& controller = object.AddComponent<TutorialController>();
  controller.gameScreen = gameScreen;
  controller.playground = playground;
  controller.dynamicCamera = camera;
  controller.draggingRange = design.draggingRange;
  controller.dragginOffset = design.dragginOffset;
  controller.rotationSpeed = design.rotationSpeed;
  controller.updateDelay = design.updateDelay;
  controller.stageDelay = design.stageDelay;
  controller.tutorialScreen = &BuildTutorialScreen(engine, uiRoot, UiTheme::Default());

  TutorialMarker& marker = BuildMarker(engine, design);
  // The booster hangs below the controller's object, unlike the marker, which BuildMarker creates
  // without a parent.
  auto& booster = engine.CreateGameObject("TutorialBooster", &object.transform()).AddComponent<Booster>();
  booster.force = design.boosterForce;
  booster.angle = design.boosterAngle;

  // One object per stage: each stage's delayed calls are its own.
  for (size_t i = 0; i < design.stages.size(); ++i) {
    const TutorialDesign::Stage& d = design.stages[i];
    GameObject& holder = engine.CreateGameObject("Stage" + std::to_string(i), &object.transform());
    // There is no default case: a new Kind needs its own here, or its stage gets a holder object
    // but no entry in the controller's list.
    switch (d.kind) {
      case TutorialDesign::Stage::Kind::Info: {
        auto& stage = AddStage<InfoTutorialStage>(holder, d);
        stage.title = d.title;
        stage.button = d.button;
        controller.stages.push_back(&stage);
        break;
      }
      case TutorialDesign::Stage::Kind::Aim: {
        auto& stage = AddStage<AimTutorialStage>(holder, d);
        stage.marker = &marker;
        controller.stages.push_back(&stage);
        break;
      }
      case TutorialDesign::Stage::Kind::Booster: {
        auto& stage = AddStage<BoosterTutorialStage>(holder, d);
        stage.booster = &booster;
        controller.stages.push_back(&stage);
        break;
      }
    }
  }
  return controller;
}

}  // namespace dd

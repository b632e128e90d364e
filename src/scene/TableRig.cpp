#include "scene/TableRig.h"

#include "audio_text/SoundBank.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"
#include "shell/AssetPaths.h"
#include "table/Checker.h"
#include "table/DynamicCamera.h"
#include "table/ElementsController.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"
#include "table/TableFromAssets.h"

namespace dd {
namespace {

// The camera looks down at the table from behind side 0, steeply enough that the far
// row stays readable on a phone held upright.
constexpr float kCameraPitch = 58.0f;
constexpr float kCameraFieldOfView = 45.0f;

void BuildCameraRig(Engine& engine, TableRig& rig) {
  GameObject& pivot = engine.CreateGameObject("CameraPivot");
  GameObject& cameraObject = engine.CreateGameObject("TableCamera", &pivot.transform());
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetLocalRotation(Quaternion::Euler(kCameraPitch, 0.0f, 0.0f));
  rig.camera = &cameraObject.AddComponent<Camera>();
  rig.camera->fieldOfView = kCameraFieldOfView;
  rig.camera->farClipPlane = 200.0f;

  rig.dynamicCamera = &pivot.AddComponent<DynamicCamera>();
  rig.dynamicCamera->gameCamera = rig.camera;
  rig.dynamicCamera->cameraTransform = &cameraObject.transform();
  rig.dynamicCamera->pivot = &pivot.transform();
  rig.dynamicCamera->animationSpeed = 3.0f;
  rig.dynamicCamera->baseOffset = 0.5f;
  AudioDevice* audio = engine.services().Get<AudioDevice>();
  SoundBank* bank = engine.services().Get<SoundBank>();
  if (audio && bank && bank->cameraWhoosh)
    rig.dynamicCamera->soundEffect = SoundEffect::Make(*audio, 1, {bank->cameraWhoosh}, {0.95f, 1.05f});

  rig.menuAnimation = &pivot.AddComponent<MenuAnimation>();
  rig.menuAnimation->dynamicCamera = rig.dynamicCamera;
  rig.menuAnimation->rotation = {0.0f, 5.0f, 0.0f};
}

float ClothHeight(Playground& playground) {
  for (Transform* child : playground.transform().children())
    if (child->gameObject().CompareTag(Checker::TABLE)) return child->position().y;
  return playground.height;
}

void BuildRouter(Engine& engine, TableRig& rig) {
  rig.router = &engine.CreateGameObject("ElementsController").AddComponent<ElementsController>();
  rig.router->layerMask = 1 << PlaygroundBuilder::TABLE_LAYER;
  rig.router->gameCamera = [camera = Ref<Camera>(rig.camera)](Vector2 point) -> std::optional<Ray> {
    if (!camera) return std::nullopt;
    return camera->ScreenPointToRay(point);
  };
  rig.router->freezeView = [camera = Ref<Camera>(rig.camera)]() -> ElementsController::ScreenRay {
    if (!camera) return nullptr;
    const Transform& t = camera->transform();
    Vector3 position = t.position();
    Quaternion rotation = t.rotation();
    // The live ray turned and moved from where the camera is now to where it stood:
    // the same screen point seen through the camera as it was.
    return [camera, position, rotation](Vector2 point) -> std::optional<Ray> {
      if (!camera) return std::nullopt;
      Ray now = camera->ScreenPointToRay(point);
      Vector3 local = Quaternion::Inverse(camera->transform().rotation()) * now.direction;
      Vector3 direction = rotation * local;
      return Ray(position + direction * camera->nearClipPlane, direction);
    };
  };
  PhysicsWorld* world = engine.services().Get<PhysicsWorld>();
  float clothHeight = ClothHeight(*rig.playground);
  rig.router->raycast = [world, clothHeight](const Ray& ray, float distance, int mask) -> std::optional<Vector3> {
    RaycastHit hit;
    if (world && world->Raycast(ray.origin, ray.direction, distance, mask, &hit)) return hit.point;
    // A slingshot pull starts next to the near edge and runs past it, while the camera
    // backs off to keep the finger in view: beyond the cloth the finger still points at
    // the table's plane (the human side clamps the pull's length).
    if (ray.direction.y >= -1e-4f) return std::nullopt;
    float t = (clothHeight - ray.origin.y) / ray.direction.y;
    if (t <= 0.0f || t > distance) return std::nullopt;
    return ray.GetPoint(t);
  };
}

}  // namespace

TableRig TableRig::Build(Engine& engine, const GameSettings& settings) {
  TableRig rig;
  PhysicsWorld::Install(engine);
  TableFromAssets table = TableFromAssets::Build(engine, settings, AssetsPath());
  rig.playground = table.playground;
  rig.skinColors = std::move(table.skinColors);
  BuildCameraRig(engine, rig);
  BuildRouter(engine, rig);
  return rig;
}

}  // namespace dd

#include "scene/SkinPreview.h"

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "table/SkinManager.h"
#include "table/SkinRenderer.h"

namespace dd {
namespace {

// Far under the table, where nothing of the game ever goes.
const Vector3 kPlace{0.0f, -60.0f, 0.0f};
constexpr float kRadius = 0.5f;

}  // namespace

SkinRenderer& SkinPreview::Build(Engine& engine, Transform& parent, const SkinManager& skins) {
  GameObject& rig = engine.CreateGameObject("SkinPreview", &parent);
  rig.transform().SetPosition(kPlace);
  GameObject& disc = engine.CreateGameObject("PreviewDisc", &rig.transform());
  disc.SetLayer(LAYER);
  disc.transform().SetLocalRotation(Quaternion::Euler(0.0f, 20.0f, 0.0f));
  auto& preview = disc.AddComponent<MeshRenderer>();
  const Mesh plain = MeshBuilder::Disc(kRadius, kRadius * 0.32f, kRadius * 0.1f);
  auto& renderer = rig.AddComponent<SkinRenderer>();
  for (size_t i = 0; i < skins.skins.size(); ++i) {
    renderer.materials.push_back(skins.MakeMaterials(int(i)).normal);
    renderer.meshes.push_back(std::make_shared<const Mesh>(skins.PaintPattern(plain, int(i))));
  }
  preview.SetMesh(renderer.meshes.empty() ? std::make_shared<const Mesh>(plain) : renderer.meshes.front());
  // Above and in front of the disc, looking down at it: the printed face and the rim.
  GameObject& eye = engine.CreateGameObject("PreviewCamera", &rig.transform());
  eye.transform().SetLocalPosition({0.0f, 1.35f, -1.35f});
  eye.transform().SetLocalRotation(Quaternion::Euler(45.0f, 0.0f, 0.0f));
  auto& camera = eye.AddComponent<Camera>();
  camera.fieldOfView = 32.0f;
  camera.nearClipPlane = 0.2f;
  camera.farClipPlane = 6.0f;
  camera.cullingMask = 1 << LAYER;
  camera.backgroundColor = {0.08f, 0.1f, 0.2f, 1.0f};
  // Drawn on demand, into the screen's texture only.
  camera.SetEnabled(false);
  renderer.rendererCamera = &camera;
  renderer.preview = &preview;
  return renderer;
}

}  // namespace dd

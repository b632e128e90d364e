#include "table/SkinRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

namespace dd {

bool SkinRenderer::Render(int type, RenderTexture& texture) {
  texture.DiscardContents();
  Camera* camera = rendererCamera.get();
  MeshRenderer* target = preview.get();
  Renderer* renderer = engine().services().Get<Renderer>();
  if (!camera || !target || materials.empty() || !renderer) return false;
  // The index comes from stored data or the network: an unknown skin shows skin 0.
  size_t index = type >= 0 && static_cast<size_t>(type) < materials.size() ? static_cast<size_t>(type) : 0;
  target->SetMaterial(materials[index]);
  if (index < meshes.size() && meshes[index]) target->SetMesh(meshes[index]);
  RenderTexture* previous = camera->targetTexture;
  camera->targetTexture = &texture;
  renderer->RenderCamera(*camera);
  // The camera must not keep drawing into a texture the caller may free.
  camera->targetTexture = previous;
  return true;
}

}  // namespace dd

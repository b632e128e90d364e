#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dd {

class Camera;
class Mesh;
class MeshRenderer;
class RenderTexture;
struct Material;

// Draws a preview checker in one skin into a texture for the profile screen.
class SkinRenderer : public Component {
 public:
  Ref<Camera> rendererCamera;  // off-screen camera looking at the preview
  Ref<MeshRenderer> preview;   // the preview checker
  std::vector<std::shared_ptr<const Material>> materials;  // by skin index
  // Optional, by skin index: the disc with the skin's printed motif.
  std::vector<std::shared_ptr<const Mesh>> meshes;

  // Gives the preview the skin's look (skin 0 for an index that names none), clears
  // `texture` and renders one frame of the camera into it. False when there is nothing
  // to draw with (no camera, preview, materials or renderer); the texture is cleared.
  bool Render(int type, RenderTexture& texture);
};

}  // namespace dd

#pragma once
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Texture.h"

namespace dd {

class RenderTexture;
class TrailRenderer;

// What the renderer hands a backend each frame: everything drawable, gathered once,
// then one view per camera.
class RenderBackend {
 public:
  struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
  };
  struct TrailItem {
    const TrailRenderer* trail = nullptr;
    int layer = 0;
  };
  struct Scene {
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<TrailItem> trails;
    Bounds shadowBounds;  // around every shadow caster and receiver
    bool anyShadowBounds = false;
    Renderer::Lighting lighting;
  };
  struct View {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 100.0f;
    int width = 1;
    int height = 1;
    Color background;
    bool clearColor = true;
    int cullingMask = ~0;
    RenderTexture* target = nullptr;  // none: the screen
  };

  virtual ~RenderBackend() = default;
  virtual bool hasDevice() const = 0;
  // The screen's drawable; 0 x 0 when there is none (or it is minimised).
  virtual void DrawableSize(int* width, int* height) const = 0;
  virtual void Apply(const QualitySettings& quality) = 0;
  // Once per frame, before the views: the shadow map.
  virtual void PrepareFrame(const Scene& scene, Renderer::Stats& stats) = 0;
  virtual void DrawView(const Scene& scene, const View& view, Renderer::Stats& stats) = 0;
  // No camera drew on the screen this frame.
  virtual void ClearScreen(Color color) = 0;
  virtual Texture ReadScreen() const = 0;
};

}  // namespace dd

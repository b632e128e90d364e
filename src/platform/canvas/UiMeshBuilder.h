#pragma once
#include <memory>
#include <optional>

#include "platform/canvas/DrawList.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dd {

class FontLibrary;
class Transform;

// Where a graphic writes its quads: in its own local space, mapped to screen pixels
// through the object's transform (an affine map, taken once per graphic).
class UiMeshBuilder {
 public:
  UiMeshBuilder(DrawList& list, FontLibrary* fonts) : list_(list), fonts_(fonts) {}

  FontLibrary* fonts() const { return fonts_; }
  void Begin(const Transform& transform, float canvasScale);
  // Identity mapping: the quads that follow are already in screen pixels.
  void BeginScreen();
  float canvasScale() const { return canvasScale_; }

  void SetTexture(std::shared_ptr<const Texture> texture, uint64_t version = 0);
  void SetExternalTexture(uint32_t id);
  // Corners in order lower-left, upper-left, upper-right, lower-right.
  void AddQuad(const Vector2 (&pos)[4], const Vector2 (&uv)[4], Color color);
  // An axis-aligned quad in local space.
  void AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);
  void AddTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 ua, Vector2 ub, Vector2 uc, Color color);
  // Screen pixels outside `clip` are not drawn by the quads that follow (none: no
  // clip). Upright quads are cut at its edges with their texture coordinates; a turned
  // one is dropped when wholly outside and kept whole otherwise.
  void SetClip(std::optional<Rect> clip) { clip_ = clip; }

  // Quads written since `first`: an effect (an outline) copies them.
  size_t vertexCount() const { return list_.vertices.size(); }
  DrawList& list() { return list_; }
  // Local offset to screen offset, for effects that shift copies.
  Vector2 MapVector(Vector2 local) const { return axisX_ * local.x + axisY_ * local.y; }

 private:
  void OpenBatchIfNeeded();
  // Cuts the screen quad to the clip; false when nothing of it is left.
  bool Clip(Vector2 (&p)[4], Vector2 (&uv)[4]) const;

  DrawList& list_;
  FontLibrary* fonts_;
  Vector2 origin_;
  Vector2 axisX_{1, 0};
  Vector2 axisY_{0, 1};
  float canvasScale_ = 1.0f;
  std::shared_ptr<const Texture> texture_;
  uint64_t version_ = 0;
  uint32_t external_ = 0;
  std::optional<Rect> clip_;
};

}  // namespace dd

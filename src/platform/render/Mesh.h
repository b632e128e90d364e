#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/GpuResource.h"

namespace dd {

// Indexed triangle geometry in the object's local space. Triangles wind so that
// Cross(b - a, c - a) points along the outward normal. Colours are optional (empty
// means white) and multiply the material colour, which lets one mesh carry wood and
// felt, or a die and its pips.
//
// The arrays are public for builders; after changing them in place call
// MarkModified so the renderer uploads them again.
class Mesh {
 public:
  Mesh() = default;
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  Mesh(Mesh&&) noexcept = default;
  Mesh& operator=(Mesh&&) noexcept = default;

  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;

  void MarkModified() { ++version_; }
  uint64_t version() const { return version_; }
  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  // Box around every vertex (zero box for an empty mesh).
  Bounds bounds() const;
  // Every index in range, a whole number of triangles, one normal/uv/colour per vertex
  // where present.
  bool IsValid() const;

  // Appends `other` turned by `rotation`, scaled by `scale` and moved by `offset`,
  // tinted by `tint` (vertex colours are filled in for both parts when either has them).
  void Append(const Mesh& other, Vector3 offset = {}, Quaternion rotation = Quaternion::identity(),
              Vector3 scale = Vector3::one(), Color tint = Color::white());
  // Colours every vertex (existing vertex colours are replaced).
  void SetColor(Color c);

  // The renderer's device copy; kept with the mesh so that it dies with it.
  GpuResource* gpu() const { return gpu_.get(); }
  void SetGpu(std::unique_ptr<GpuResource> gpu) const { gpu_ = std::move(gpu); }

 private:
  uint64_t version_ = 1;
  mutable std::unique_ptr<GpuResource> gpu_;
};

}  // namespace dd

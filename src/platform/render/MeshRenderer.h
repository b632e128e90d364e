#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace dd {

// Draws a mesh with a material at its object's transform while enabled and active.
// Meshes and materials are shared: many checkers use one disc mesh and one pair of
// skin materials, and swapping the material is how a pick is highlighted.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<const Material> material)
      : mesh_(std::move(mesh)), material_(std::move(material)) {}

  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
  const std::shared_ptr<const Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<const Material> material) { material_ = std::move(material); }

  bool castShadows = true;
  bool receiveShadows = true;

  // The mesh's box carried into world space (zero box without a mesh).
  Bounds worldBounds() const;

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::shared_ptr<const Material> material_;
};

}  // namespace dd

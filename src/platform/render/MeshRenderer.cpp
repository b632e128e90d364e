/*
 * Boxes a mesh in world space around the eight transformed corners of its local box, so a turned
 * mesh may get a loose fit.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/GameObject.h"

namespace dd {

Bounds MeshRenderer::worldBounds() const {
  Bounds world;
  if (!mesh_ || mesh_->positions.empty()) return world;
  Bounds local = mesh_->bounds();
  const Transform& t = transform();
  Vector3 lo = local.min(), hi = local.max();
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vector3 p = t.TransformPoint(corner);
    // Growing the default box instead would pull the origin into the result.
    if (first) world = Bounds(p, Vector3::zero()), first = false;
    else world.Encapsulate(p);
  }
  return world;
}

}  // namespace dd

/*
 * Records where a moving object has been and turns that path into a flat strip of triangles.
 * LateUpdate ages the shared point queue and then adds, slides or refreshes its newest point.
 * BuildRibbon only reads the queue, so it can be called for several viewers in one frame.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace dd {

void TrailRenderer::LateUpdate() {
  double now = engine().time().time;
  // Comes before the emitting test, so a trail that has stopped emitting still loses its old
  // points.
  DropExpired(now);
  if (!emitting_) return;
  Vector3 p = transform().position() + Vector3::up() * heightOffset;
  // Short moves slide the newest point along instead of adding one, so a slow object
  // does not pile up points.
  if (points_.size() >= 2 && Vector3::Distance(points_[points_.size() - 2].position, p) < minVertexDistance) {
    points_.back() = {p, now};
    return;
  }
  if (!points_.empty() && points_.back().position == p) {
    points_.back().time = now;
    return;
  }
  points_.push_back({p, now});
}

// Points lie oldest first, so the loop can stop at the first one still alive.
void TrailRenderer::DropExpired(double now) {
  while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
}

Mesh TrailRenderer::BuildRibbon(Vector3 viewer) const {
  Mesh m;
  if (points_.size() < 2) return m;
  double newest = points_.back().time;
  size_t n = points_.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = points_[i].position;
    // The direction runs from the previous point to the next; at either end the point itself
    // stands in for the missing neighbour.
    Vector3 along = (i + 1 < n ? points_[i + 1].position : p) - (i > 0 ? points_[i - 1].position : p);
    Vector3 side = Vector3::Cross(along, viewer - p).normalized();
    // The cross product vanishes when the viewer looks straight along the path.
    if (side == Vector3::zero()) side = Vector3::Cross(along, Vector3::up()).normalized();
    // 0 at the object, 1 at the end of life.
    float age = time > 0.0f ? std::clamp(static_cast<float>((newest - points_[i].time) / time), 0.0f, 1.0f) : 1.0f;
    // With widths 0.45 and 0.05, age 0.5 gives 0.25.
    float width = startWidth + (endWidth - startWidth) * age;
    Color c = Color::Lerp(startColor, endColor, age);
    for (float s : {-0.5f, 0.5f}) {
      m.positions.push_back(p + side * (width * s));
      m.normals.push_back(Vector3::up());
      m.uvs.push_back({age, s + 0.5f});
      m.colors.push_back(c);
    }
    if (i + 1 < n) {
      // Point i owns vertices 2i and 2i+1, so i = 1 gives triangles 2,4,3 and 3,4,5.
      auto k = static_cast<uint32_t>(i * 2);
      m.indices.insert(m.indices.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
    }
  }
  m.MarkModified();
  return m;
}

}  // namespace dd

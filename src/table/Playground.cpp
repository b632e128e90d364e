/*
 * Switches the table between layouts and works out checker spots, grid points and ray exits.
 * InitScheme picks the layout, and the checker template and spot queries then go through scheme()
 * to that choice, with empty answers when there is none. Grid points, rotations and exit points
 * come from the table's own fields and do not depend on the layout.
 */
#include "table/Playground.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "table/PlaygroundElement.h"
#include "table/PlaygroundScheme.h"

namespace dd {

namespace {

constexpr float kDegToRad = 0.017453292f;

Quaternion RotationAt(const std::vector<Vector3>& angles, int index) {
  if (index < 0 || index >= static_cast<int>(angles.size())) return Quaternion::identity();
  return Quaternion::Euler(angles[static_cast<size_t>(index)]);
}

// Offset from the origin along d to the face plane at `distance` along `axis`, when d
// heads towards that face; the cosine comes from the angle as the bot expects it.
bool FaceCrossing(Vector3 d, Vector3 axis, float distance, Vector3& out) {
  if (Vector3::Dot(d, axis) <= 0.0f) return false;
  // For a unit d this scale ends on the plane: d = (0.6, 0, 0.8) and a face 4 away along z give 4
  // / 0.8 = 5 and the offset (3, 0, 4).
  out = d * (distance / std::cos(Vector3::Angle(d, axis) * kDegToRad));
  return true;
}

}  // namespace

std::vector<PlaygroundElement*> Playground::InitScheme(int type) {
  if (type < 0 || type >= static_cast<int>(schemes.size()) || !schemes[static_cast<size_t>(type)]) {
    engine().log().Warning("Playground: no layout " + std::to_string(type) + " (there are " +
                           std::to_string(schemes.size()) + "); the table is left as it was");
    return {};
  }
  selectedScheme_ = type;
  std::vector<PlaygroundElement*> kept;
  for (size_t i = 0; i < schemes.size(); ++i) {
    PlaygroundScheme* s = schemes[i].get();
    // Empty slots are passed over; the chosen slot was already found to be filled.
    if (!s) continue;
    if (static_cast<int>(i) == type)
      kept = s->Init();
    else
      s->Release();
  }
  return kept;
}

PlaygroundScheme* Playground::scheme() const {
  if (selectedScheme_ < 0 || selectedScheme_ >= static_cast<int>(schemes.size())) return nullptr;
  return schemes[static_cast<size_t>(selectedScheme_)].get();
}

const Template* Playground::checker() const {
  PlaygroundScheme* s = scheme();
  if (!s) return nullptr;
  const Template* t = engine().templates().Find(s->checker);
  if (!t) engine().log().Warning("Playground: checker template \"" + s->checker + "\" is not registered");
  return t;
}

// Zero stands for a missing layout but is also a possible point, so GetSpotCount is the way to
// tell that nothing can be placed.
Vector3 Playground::GetSpot(int side, int index, int level) const {
  PlaygroundScheme* s = scheme();
  return s ? s->GetSpot(side, index, level) : Vector3::zero();
}

int Playground::GetSpotCount(int side) const {
  PlaygroundScheme* s = scheme();
  return s ? s->GetSpotCount(side) : 0;
}

std::vector<Vector3> Playground::GetSpots() const {
  std::vector<Vector3> points;
  const int n = grid.size;
  if (n <= 0) return points;
  const float o = grid.offset;
  const float half = static_cast<float>(n) * 0.5f;
  // With size 4 and offset 1 the points run from -1.5 to 1.5 in x and z at y = 0.5, before the
  // table's transform is applied.
  const Vector3 base(o * 0.5f - half, o * 0.5f, o * 0.5f - half);
  points.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r)
      points.push_back(transform().TransformPoint(base + Vector3(c * o, 0.0f, r * o)));
  return points;
}

Quaternion Playground::GetDefaultRotation(int index) const { return RotationAt(defaultRotations, index); }

Quaternion Playground::GetCheckerRotation(int index) const { return RotationAt(checkerRotations, index); }

bool Playground::GetExitPoint(const Ray& ray, Vector3& point) const {
  const Vector3 d = ray.direction;
  const Vector3 o = ray.origin;
  const Vector3 e = bounds.extents;

  Vector3 depth;
  // Distances are measured from the ray's origin, and a direction can head for only one face of an
  // opposite pair, so at most one call succeeds.
  if (FaceCrossing(d, Vector3::forward(), e.z - o.z, depth) || FaceCrossing(d, Vector3::back(), e.z + o.z, depth))
    point = depth;

  Vector3 width;
  // The shorter offset is the face met first. With extents 2.5 in x and 4 in z, origin (1, 0, 0)
  // and d = (0.6, 0, 0.8), width (1.5, 0, 2) beats depth (3, 0, 4), and adding the origin gives
  // (2.5, 0, 2).
  if (FaceCrossing(d, Vector3::right(), e.x - o.x, width) || FaceCrossing(d, Vector3::left(), e.x + o.x, width))
    if (point == Vector3::zero() || width.sqrMagnitude() < point.sqrMagnitude()) point = width;

  if (point == Vector3::zero()) return false;
  point = point + o;
  return true;
}

}  // namespace dd

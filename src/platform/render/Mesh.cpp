/*
 * Holds geometry as parallel vertex arrays plus a triangle index list. Assignment, Append and
 * SetColor raise a version number, which the renderer compares with its device copy to decide when
 * to upload again.
 */
#include "platform/render/Mesh.h"

namespace dd {

// A copy is a new mesh to the device: it never shares (or inherits) an upload.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      version_(other.version_) {}

// Self-assignment returns early and so keeps the upload. Otherwise the device copy is dropped and
// the next draw creates a new one.
Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  positions = other.positions;
  normals = other.normals;
  uvs = other.uvs;
  colors = other.colors;
  indices = other.indices;
  ++version_;
  gpu_.reset();
  return *this;
}

// An empty mesh returns a default Bounds, since there is no first point to start from.
Bounds Mesh::bounds() const {
  Bounds b;
  if (positions.empty()) return b;
  Vector3 lo = positions.front(), hi = positions.front();
  for (const Vector3& p : positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  b.SetMinMax(lo, hi);
  return b;
}

// Each optional array must be empty or as long as positions, and indices must form whole triangles
// within range.
bool Mesh::IsValid() const {
  size_t n = positions.size();
  if (indices.size() % 3 != 0) return false;
  if (!normals.empty() && normals.size() != n) return false;
  if (!uvs.empty() && uvs.size() != n) return false;
  if (!colors.empty() && colors.size() != n) return false;
  for (uint32_t i : indices)
    if (i >= n) return false;
  return true;
}

void Mesh::Append(const Mesh& other, Vector3 offset, Quaternion rotation, Vector3 scale, Color tint) {
  // Taken before any vertex is added: with 4 vertices present, triangle (0, 1, 2) becomes (4, 5,
  // 6).
  auto base = static_cast<uint32_t>(positions.size());
  bool tinted = !(tint == Color::white());
  bool withColors = !colors.empty() || !other.colors.empty() || tinted;
  // Earlier vertices turn white, so that the new colours line up with their positions.
  if (withColors && colors.size() < positions.size()) colors.resize(positions.size(), Color::white());
  // Normals follow the inverse scale so that squashed shapes still light correctly.
  Vector3 inv{1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z};
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(offset + rotation * Vector3::Scale(other.positions[i], scale));
    normals.push_back(i < other.normals.size() ? (rotation * Vector3::Scale(other.normals[i], inv)).normalized()
                                               : Vector3::up());
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2{});
    if (withColors) {
      Color c = i < other.colors.size() ? other.colors[i] : Color::white();
      colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
  }
  // A mirroring scale flips the winding; keep triangles facing outwards.
  bool mirrored = scale.x * scale.y * scale.z < 0.0f;
  // The bound skips an incomplete last triangle. A scale of (-1, 1, 1) turns (0, 1, 2) into (0, 2,
  // 1); two negative axes cancel out and swap nothing.
  for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
    uint32_t a = other.indices[t], b = other.indices[t + 1], c = other.indices[t + 2];
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
  ++version_;
}

// Replaces all vertex colours, creating the array if there was none.
void Mesh::SetColor(Color c) {
  colors.assign(positions.size(), c);
  ++version_;
}

}  // namespace dd

/*
 * Draws shot strength as an arrow and builds the flat meshes and materials for it. SetPower turns
 * one clamped strength into the shaft's stretch, the tip's position and a palette step, so shape
 * and colour agree. SetBand stretches the strip behind the checker on its own. The mesh functions
 * share AddFlatVertex and AddUpTriangle, which give each vertex an upward normal and each triangle
 * an upward winding.
 */
#include "match/AimIndicator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace dd {

namespace {

void AddFlatVertex(Mesh& mesh, Vector3 p) {
  mesh.positions.push_back(p);
  mesh.normals.push_back(Vector3::up());
  mesh.uvs.push_back({p.x, p.z});
}

// Winds so that the triangle faces up (Cross(b - a, c - a) along +y).
void AddUpTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
  Vector3 n = Vector3::Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
  // The first triangle of ShaftMesh, 0, 1, 2, gives n.y = -width, so it is stored as 0, 2, 1.
  // Callers may therefore list corners in either order.
  if (n.y < 0.0f) std::swap(b, c);
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

}  // namespace

void AimIndicator::SetPower(float power) {
  // Infinity counts as no power, not as full power; only finite values are clamped.
  power_ = std::isfinite(power) ? std::clamp(power, 0.0f, 1.0f) : 0.0f;
  float body = length.Lerp(power_);
  if (MeshRenderer* s = shaft.get()) {
    Transform& t = s->transform();
    t.SetLocalPosition({0.0f, 0.0f, startOffset});
    // The floor keeps the scale above zero even if the length range starts at 0.
    t.SetLocalScale({1.0f, 1.0f, std::max(body, 1e-3f)});
  }
  // With the default range, power 0.5 gives a body of 1.275, so the tip sits at 0.45 + 1.275 =
  // 1.725.
  if (MeshRenderer* h = tip.get()) h->transform().SetLocalPosition({0.0f, 0.0f, startOffset + body});
  if (palette.empty()) return;
  int last = static_cast<int>(palette.size()) - 1;
  // With 5 materials, last is 4 and power 0.6 gives 2.4, which rounds to step 2.
  step_ = std::clamp(static_cast<int>(std::lround(power_ * static_cast<float>(last))), 0, last);
  const auto& material = palette[static_cast<size_t>(step_)];
  if (MeshRenderer* s = shaft.get()) s->SetMaterial(material);
  if (MeshRenderer* h = tip.get()) h->SetMaterial(material);
}

void AimIndicator::SetBand(float pull) {
  MeshRenderer* b = band.get();
  if (!b) return;
  float length = std::isfinite(pull) ? std::max(pull, 1e-3f) : 1e-3f;
  // Turned to point back at the finger: the strip is the slingshot's stretched rubber.
  b->transform().SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
  b->transform().SetLocalScale({1.0f, 1.0f, length});
}

void AimIndicator::SetVisible(bool visible) {
  for (MeshRenderer* r : {shaft.get(), tip.get(), band.get()})
    if (r) r->SetEnabled(visible);
}

Color AimIndicator::PowerColor(float power) {
  const Color cool{0.15f, 0.75f, 0.95f, 0.85f};
  const Color warm{1.0f, 0.85f, 0.2f, 0.9f};
  const Color hot{1.0f, 0.18f, 0.08f, 0.95f};
  float p = std::isfinite(power) ? std::clamp(power, 0.0f, 1.0f) : 0.0f;
  // The two halves meet at warm: 0.25 is midway from cool to warm, 0.5 is exactly warm, 0.75 is
  // midway from warm to hot.
  return p < 0.5f ? Color::Lerp(cool, warm, p * 2.0f) : Color::Lerp(warm, hot, (p - 0.5f) * 2.0f);
}

std::vector<std::shared_ptr<const Material>> AimIndicator::MakePalette(int steps) {
  // At least two steps, because the strength below divides by steps - 1. Five steps give 0, 0.25,
  // 0.5, 0.75 and 1.
  steps = std::max(steps, 2);
  std::vector<std::shared_ptr<const Material>> out;
  for (int i = 0; i < steps; ++i) {
    Material m;
    m.color = PowerColor(static_cast<float>(i) / static_cast<float>(steps - 1));
    m.unlit = true;
    m.transparent = true;
    out.push_back(std::make_shared<const Material>(m));
  }
  return out;
}

Mesh AimIndicator::ShaftMesh(float width, float y) {
  Mesh mesh;
  float h = width * 0.5f;
  AddFlatVertex(mesh, {-h, y, 0.0f});
  AddFlatVertex(mesh, {h, y, 0.0f});
  AddFlatVertex(mesh, {h, y, 1.0f});
  AddFlatVertex(mesh, {-h, y, 1.0f});
  AddUpTriangle(mesh, 0, 1, 2);
  AddUpTriangle(mesh, 0, 2, 3);
  return mesh;
}

Mesh AimIndicator::TipMesh(float width, float length, float y) {
  Mesh mesh;
  float h = width * 0.5f;
  AddFlatVertex(mesh, {-h, y, 0.0f});
  AddFlatVertex(mesh, {h, y, 0.0f});
  AddFlatVertex(mesh, {0.0f, y, length});
  AddUpTriangle(mesh, 0, 1, 2);
  return mesh;
}

Mesh AimIndicator::RingMesh(float inner, float outer, float y, int segments) {
  Mesh mesh;
  segments = std::max(segments, 3);
  for (int i = 0; i < segments; ++i) {
    float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * Mathf::PI;
    Vector3 dir{std::cos(a), 0.0f, std::sin(a)};
    // Each segment adds its inner vertex at index 2i and its outer one at 2i + 1; the index loop
    // below depends on this order.
    AddFlatVertex(mesh, dir * inner + Vector3{0.0f, y, 0.0f});
    AddFlatVertex(mesh, dir * outer + Vector3{0.0f, y, 0.0f});
  }
  auto n = static_cast<uint32_t>(segments);
  for (uint32_t i = 0; i < n; ++i) {
    // The modulo closes the ring: with 32 segments, the last one has a = 62 and b = 63 and joins
    // back to c = 0 and d = 1.
    uint32_t a = 2 * i, b = 2 * i + 1, c = 2 * ((i + 1) % n), d = c + 1;
    AddUpTriangle(mesh, a, b, d);
    AddUpTriangle(mesh, a, d, c);
  }
  return mesh;
}

}  // namespace dd

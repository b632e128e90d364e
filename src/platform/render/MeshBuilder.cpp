#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace dd {
namespace {

using Profile = std::vector<MeshBuilder::ProfilePoint>;

// The normal of a profile edge walked from p to q (outward when the profile runs from
// the bottom centre, out, up and back in to the top centre).
Vector2 EdgeNormal(Vector2 p, Vector2 q) {
  Vector2 t = q - p;
  return Vector2{t.y, -t.x}.normalized();
}

// An edge with its own normal at both ends: a hard crease on either side.
void AddFlat(Profile& profile, Vector2 p, Vector2 q) {
  Vector2 n = EdgeNormal(p, q);
  profile.push_back({p.x, p.y, n});
  profile.push_back({q.x, q.y, n});
}

// A quarter (or any) arc about `centre` from angle a0 to a1 (degrees), smooth normals.
void AddArc(Profile& profile, Vector2 centre, float radius, float a0, float a1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * Mathf::Deg2Rad;
    Vector2 n{std::cos(a), std::sin(a)};
    profile.push_back({centre.x + n.x * radius, centre.y + n.y * radius, n});
  }
}

void AddQuad(Mesh& m, Vector3 centre, Vector3 u, Vector3 v, Vector3 n) {
  auto base = static_cast<uint32_t>(m.positions.size());
  const Vector3 corners[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(n);
    m.uvs.push_back(uv[i]);
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The six faces of a cube as (normal, u, v) with Cross(u, v) = normal.
struct Face {
  Vector3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

}  // namespace

Mesh MeshBuilder::Lathe(const std::vector<ProfilePoint>& profile, int segments) {
  Mesh m;
  segments = std::max(segments, 3);
  auto ring = static_cast<uint32_t>(segments + 1);  // a seam column for the uvs
  for (size_t i = 0; i < profile.size(); ++i) {
    const ProfilePoint& p = profile[i];
    for (int j = 0; j <= segments; ++j) {
      float a = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
      float c = std::cos(a), s = std::sin(a);
      m.positions.push_back({p.radius * c, p.y, p.radius * s});
      m.normals.push_back(Vector3{p.normal.x * c, p.normal.y, p.normal.x * s}.normalized());
      m.uvs.push_back({static_cast<float>(j) / static_cast<float>(segments),
                       static_cast<float>(i) / static_cast<float>(std::max<size_t>(profile.size() - 1, 1))});
    }
  }
  for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
    // Repeated points (hard creases) make no band.
    if (profile[i].radius == profile[i + 1].radius && profile[i].y == profile[i + 1].y) continue;
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      uint32_t a = i * ring + j, b = a + 1, c = a + ring, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  }
  return m;
}

Mesh MeshBuilder::Disc(float radius, float height, float bevel, int segments) {
  float hh = height * 0.5f;
  float b = std::clamp(bevel, 0.0f, std::min(hh * 0.95f, radius * 0.95f));
  Profile p;
  AddFlat(p, {0, -hh}, {radius - b, -hh});
  if (b > 0) AddArc(p, {radius - b, -hh + b}, b, -90, 0, 5);
  AddFlat(p, {radius, -hh + b}, {radius, hh - b});
  if (b > 0) AddArc(p, {radius - b, hh - b}, b, 0, 90, 5);
  // A shallow ring pressed into the top catches the light like a turned piece.
  float outer = (radius - b) * 0.86f, inner = outer - radius * 0.08f, mid = (outer + inner) * 0.5f;
  float depth = std::min(height * 0.08f, radius * 0.03f);
  AddFlat(p, {radius - b, hh}, {outer, hh});
  AddFlat(p, {outer, hh}, {mid, hh - depth});
  AddFlat(p, {mid, hh - depth}, {inner, hh});
  AddFlat(p, {inner, hh}, {0, hh});
  return Lathe(p, segments);
}

Mesh MeshBuilder::Cylinder(float radius, float height, int segments) {
  float hh = height * 0.5f;
  Profile p;
  AddFlat(p, {0, -hh}, {radius, -hh});
  AddFlat(p, {radius, -hh}, {radius, hh});
  AddFlat(p, {radius, hh}, {0, hh});
  return Lathe(p, segments);
}

Mesh MeshBuilder::Sphere(float radius, int rings, int segments) {
  Profile p;
  AddArc(p, {0, 0}, radius, -90, 90, std::max(rings, 2));
  return Lathe(p, segments);
}

Mesh MeshBuilder::Box(Vector3 size) {
  Mesh m;
  Vector3 h = size * 0.5f;
  for (const Face& f : kFaces) {
    float hn = Vector3::Dot(Vector3{std::fabs(f.n.x), std::fabs(f.n.y), std::fabs(f.n.z)}, h);
    float hu = Vector3::Dot(Vector3{std::fabs(f.u.x), std::fabs(f.u.y), std::fabs(f.u.z)}, h);
    float hv = Vector3::Dot(Vector3{std::fabs(f.v.x), std::fabs(f.v.y), std::fabs(f.v.z)}, h);
    AddQuad(m, f.n * hn, f.u * hu, f.v * hv, f.n);
  }
  return m;
}

Mesh MeshBuilder::Mine(float radius, int spikes) {
  Mesh m = Sphere(radius, 14, 20);
  m.SetColor(Color::white());
  Profile cone;
  float base = radius * 0.16f, length = radius * 0.45f;
  AddFlat(cone, {0, 0}, {base, 0});
  AddFlat(cone, {base, 0}, {base * 0.35f, length});
  AddFlat(cone, {base * 0.35f, length}, {0, length});
  Mesh horn = Lathe(cone, 10);
  spikes = std::max(spikes, 1);
  // Directions spread evenly over the sphere by the golden angle.
  for (int i = 0; i < spikes; ++i) {
    float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(spikes);
    float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    float a = 2.39996323f * static_cast<float>(i);
    Vector3 dir{r * std::cos(a), y, r * std::sin(a)};
    m.Append(horn, dir * (radius * 0.9f), Quaternion::FromToRotation(Vector3::up(), dir), Vector3::one(),
             {1.0f, 0.8f, 0.45f, 1});
  }
  return m;
}

Mesh MeshBuilder::Die(float size, float roundness, Color body, Color pips) {
  float h = size * 0.5f;
  float r = std::clamp(roundness, 0.01f, 0.5f) * size;
  // Face coordinates crowd towards the rounded edges, where the surface turns.
  std::vector<float> coords;
  const int arc = 4;
  for (int k = 0; k <= arc; ++k) coords.push_back(-h + r - r * std::cos(static_cast<float>(k) * 0.5f * Mathf::PI / arc));
  coords.push_back(0.0f);
  for (int k = arc; k >= 0; --k) coords.push_back(h - r + r * std::cos(static_cast<float>(k) * 0.5f * Mathf::PI / arc));
  auto n = static_cast<uint32_t>(coords.size());
  Mesh m;
  float inner = h - r;
  for (const Face& f : kFaces) {
    auto base = static_cast<uint32_t>(m.positions.size());
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = 0; j < n; ++j) {
        Vector3 p = f.n * h + f.u * coords[i] + f.v * coords[j];
        Vector3 core{std::clamp(p.x, -inner, inner), std::clamp(p.y, -inner, inner), std::clamp(p.z, -inner, inner)};
        Vector3 dir = (p - core).normalized();
        m.positions.push_back(core + dir * r);
        m.normals.push_back(dir);
        m.uvs.push_back({static_cast<float>(i) / (n - 1), static_cast<float>(j) / (n - 1)});
        m.colors.push_back(body);
      }
    for (uint32_t i = 0; i + 1 < n; ++i)
      for (uint32_t j = 0; j + 1 < n; ++j) {
        uint32_t a = base + i * n + j, b = a + n, c = b + 1, d = a + 1;
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
      }
  }
  // Pips: thin dark discs lying on each face, laid out as on a real die.
  const int faceValue[6] = {2, 5, 1, 6, 3, 4};
  float g = size * 0.25f;
  Mesh pip = Cylinder(size * 0.085f, size * 0.02f, 16);
  for (int fi = 0; fi < 6; ++fi) {
    const Face& f = kFaces[fi];
    std::vector<Vector2> spots;
    int v = faceValue[fi];
    if (v % 2 == 1) spots.push_back({0, 0});
    if (v >= 2) spots.insert(spots.end(), {{-g, -g}, {g, g}});
    if (v >= 4) spots.insert(spots.end(), {{-g, g}, {g, -g}});
    if (v == 6) spots.insert(spots.end(), {{-g, 0}, {g, 0}});
    for (Vector2 s : spots)
      m.Append(pip, f.n * (h - size * 0.006f) + f.u * s.x + f.v * s.y, Quaternion::FromToRotation(Vector3::up(), f.n),
               Vector3::one(), pips);
  }
  return m;
}

MeshBuilder::Table MeshBuilder::MakeTable(const TableOptions& o) {
  Table t;
  float hw = o.width * 0.5f, hl = o.length * 0.5f;
  // Felt: a grid so that it can darken gently towards the rails.
  const int nx = 14, nz = 20;
  Mesh& cloth = t.cloth;
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= nz; ++j) {
      float fx = static_cast<float>(i) / nx * 2.0f - 1.0f, fz = static_cast<float>(j) / nz * 2.0f - 1.0f;
      cloth.positions.push_back({fx * hw, 0, fz * hl});
      cloth.normals.push_back(Vector3::up());
      cloth.uvs.push_back({(fx + 1) * 0.5f, (fz + 1) * 0.5f});
      float edge = std::max(fx * fx, fz * fz);
      float k = 1.08f - 0.32f * edge;
      cloth.colors.push_back({o.cloth.r * k, o.cloth.g * k, o.cloth.b * k, 1});
    }
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      auto a = static_cast<uint32_t>(i * (nz + 1) + j), b = a + 1, c = b + (nz + 1), d = a + (nz + 1);
      cloth.indices.insert(cloth.indices.end(), {a, b, c, a, c, d});
    }
  // Inlaid border and centre line, a hair above the felt.
  float inset = std::min(hw, hl) * 0.08f, lw = 0.035f, lh = 0.004f;
  Mesh lineX = Box({o.width - 2 * inset, lh, lw}), lineZ = Box({lw, lh, o.length - 2 * inset});
  for (float s : {-1.0f, 1.0f}) {
    cloth.Append(lineX, {0, lh * 0.5f, s * (hl - inset)}, Quaternion::identity(), Vector3::one(), o.lines);
    cloth.Append(lineZ, {s * (hw - inset), lh * 0.5f, 0}, Quaternion::identity(), Vector3::one(), o.lines);
  }
  cloth.Append(lineX, {0, lh * 0.5f, 0}, Quaternion::identity(), Vector3::one(), o.lines);
  // Cushions: felt-covered strips along the inside of the rails.
  float cw = o.railWidth * 0.25f, ch = o.railHeight * 0.7f;
  Color cushion{o.cloth.r * 0.8f, o.cloth.g * 0.8f, o.cloth.b * 0.8f, 1};
  for (float s : {-1.0f, 1.0f}) {
    cloth.Append(Box({cw, ch, o.length}), {s * (hw - cw * 0.5f), ch * 0.5f, 0}, Quaternion::identity(),
                 Vector3::one(), cushion);
    cloth.Append(Box({o.width - 2 * cw, ch, cw}), {0, ch * 0.5f, s * (hl - cw * 0.5f)}, Quaternion::identity(),
                 Vector3::one(), cushion);
  }
  // Rails reach from below the felt to above it; the long ones cover the corners.
  float railY = (o.railHeight - o.baseDepth) * 0.5f, railH = o.railHeight + o.baseDepth;
  Mesh& rails = t.rails;
  for (float s : {-1.0f, 1.0f}) {
    rails.Append(Box({o.railWidth, railH, o.length + 2 * o.railWidth}), {s * (hw + o.railWidth * 0.5f), railY, 0},
                 Quaternion::identity(), Vector3::one(), o.wood);
    rails.Append(Box({o.width, railH, o.railWidth}), {0, railY, s * (hl + o.railWidth * 0.5f)}, Quaternion::identity(),
                 Vector3::one(), o.wood);
  }
  // The underside closes the body so no gap shows from low angles.
  rails.Append(Box({o.width, 0.02f, o.length}), {0, -o.baseDepth + 0.01f, 0}, Quaternion::identity(), Vector3::one(),
               o.wood);
  return t;
}

}  // namespace dd

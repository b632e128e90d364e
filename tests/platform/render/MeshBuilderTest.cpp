#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render/MeshBuilder.h"

namespace dd {
namespace {

// Valid indexed geometry whose normals are unit length and whose triangles face the
// way their normals point (a flipped triangle would be culled away on screen).
void ExpectSound(const Mesh& m, const std::string& name) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(m.IsValid());
  ASSERT_GT(m.triangleCount(), 0u);
  ASSERT_EQ(m.normals.size(), m.vertexCount());
  for (const Vector3& n : m.normals) ASSERT_NEAR(n.magnitude(), 1.0f, 1e-4f);
  int facing = 0, against = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    Vector3 cross = Vector3::Cross(b - a, c - a);
    if (cross.magnitude() < 1e-9f) continue;  // a pole's sliver
    Vector3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    (Vector3::Dot(cross, n) > 0 ? facing : against)++;
  }
  EXPECT_EQ(against, 0) << "of " << facing + against << " triangles";
}

TEST(MeshBuilderTest, EveryGeneratorGivesSoundGeometry) {
  const std::pair<const char*, std::function<Mesh()>> cases[] = {
      {"disc", [] { return MeshBuilder::Disc(0.35f, 0.2f, 0.05f); }},
      {"disc without bevel", [] { return MeshBuilder::Disc(0.35f, 0.2f, 0.0f); }},
      {"cylinder", [] { return MeshBuilder::Cylinder(0.5f, 1.0f); }},
      {"box", [] { return MeshBuilder::Box({1, 2, 3}); }},
      {"sphere", [] { return MeshBuilder::Sphere(0.5f); }},
      {"mine", [] { return MeshBuilder::Mine(0.3f); }},
      {"die", [] { return MeshBuilder::Die(0.5f); }},
      {"table cloth", [] { return MeshBuilder::MakeTable().cloth; }},
      {"table rails", [] { return MeshBuilder::MakeTable().rails; }},
  };
  for (const auto& [name, make] : cases) ExpectSound(make(), name);
}

TEST(MeshBuilderTest, DiscHasTheAskedRadiusAndHeight) {
  for (float radius : {0.35f, 1.2f}) {
    Mesh m = MeshBuilder::Disc(radius, 0.2f, 0.06f);
    float widest = 0;
    for (const Vector3& p : m.positions) widest = std::max(widest, std::hypot(p.x, p.z));
    EXPECT_NEAR(widest, radius, 1e-4f);
    Bounds b = m.bounds();
    EXPECT_NEAR(b.size().y, 0.2f, 1e-4f);
    EXPECT_NEAR(b.center.y, 0.0f, 1e-4f);
  }
  // A bevel larger than the disc allows is clamped rather than turning it inside out.
  Mesh fat = MeshBuilder::Disc(0.3f, 0.1f, 5.0f);
  EXPECT_NEAR(fat.bounds().size().y, 0.1f, 1e-4f);
  ExpectSound(fat, "clamped bevel");
}

TEST(MeshBuilderTest, TableClothIsAtZeroInsideTheRails) {
  MeshBuilder::TableOptions o;
  auto t = MeshBuilder::MakeTable(o);
  Bounds cloth = t.cloth.bounds(), rails = t.rails.bounds();
  EXPECT_NEAR(cloth.min().y, 0.0f, 1e-5f);
  EXPECT_NEAR(cloth.size().x, o.width, 1e-4f);
  EXPECT_NEAR(cloth.size().z, o.length, 1e-4f);
  EXPECT_NEAR(rails.size().x, o.width + 2 * o.railWidth, 1e-4f);
  EXPECT_NEAR(rails.max().y, o.railHeight, 1e-4f);
}

TEST(MeshBuilderTest, DieFacesCarryOneToSixPips) {
  // Pips are the dark-coloured vertices; each pip is a 16-segment disc of the same size,
  // so the count of dark vertices above each face, divided by one pip's, is its value.
  const float size = 1.0f;
  Mesh die = MeshBuilder::Die(size);
  size_t perPip = MeshBuilder::Cylinder(0.085f, 0.02f, 16).vertexCount();
  const std::pair<Vector3, int> faces[] = {{{0, 1, 0}, 1}, {{0, -1, 0}, 6}, {{1, 0, 0}, 2},
                                           {{-1, 0, 0}, 5}, {{0, 0, 1}, 3}, {{0, 0, -1}, 4}};
  for (const auto& [n, value] : faces) {
    size_t dark = 0;
    for (size_t i = 0; i < die.vertexCount(); ++i)
      if (die.colors[i].r < 0.5f && Vector3::Dot(die.positions[i], n) > size * 0.4f) ++dark;
    EXPECT_EQ(dark, perPip * value) << "face " << value;
  }
}

TEST(MeshBuilderTest, CopiesDoNotShareADeviceCopy) {
  // Sharing would let an edit of one copy re-upload into the other's buffers.
  struct Marker : GpuResource {};
  Mesh a = MeshBuilder::Box({1, 1, 1});
  a.SetGpu(std::make_unique<Marker>());
  Mesh b = a;
  EXPECT_NE(a.gpu(), nullptr);
  EXPECT_EQ(b.gpu(), nullptr);
  Mesh c = MeshBuilder::Sphere(1);
  c.SetGpu(std::make_unique<Marker>());
  uint64_t before = c.version();
  c = a;
  EXPECT_EQ(c.gpu(), nullptr);
  EXPECT_NE(c.version(), before);
  EXPECT_EQ(c.positions.size(), a.positions.size());
}

}  // namespace
}  // namespace dd

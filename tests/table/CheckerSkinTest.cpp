/*
 * Checks how skins reach a checker's renderer, from a JSON list through the registered template to
 * the mesh and material on an instance. Each test builds its own fixture, instantiates copies of
 * the template and calls view.Init with a side and a skin before looking at the renderer. Meshes
 * and materials are compared by identity, so the tests see sharing between copies as well as the
 * right look.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "table/Checker.h"
#include "table/CheckerTemplate.h"
#include "table/SkinManager.h"

using namespace dd;

namespace {

struct SkinnedCheckers {
  Engine engine{Engine::Options{.seed = 1}};
  CheckerTemplate::Design design;
  SkinManager skins;

  SkinnedCheckers() {
    PhysicsWorld::Install(engine);
    std::vector<std::string> problems;
    // The ids 0 and 5 leave a gap on purpose: the tests ask for skins by place in the list, so the
    // green spokes skin is number 1 although its id is 5.
    skins = SkinManager::FromJson(R"({"skins":[{"id":0,"color":"#FF0000","pattern":"ring"},
                                               {"id":5,"color":"#00FF00","pattern":"spokes"}]})",
                                  "skins.json", &problems);
    EXPECT_TRUE(problems.empty());
    CheckerTemplate::Register(engine, design, &skins);
  }

  // Each call makes a new instance, and the returned renderer belongs to it, so the reference is
  // usable only while the fixture's engine keeps that object.
  MeshRenderer& Show(int type, int skin) {
    GameObject* go = engine.Instantiate(design.name, Vector3::zero(), Quaternion::identity());
    EXPECT_NE(go, nullptr);
    Checker* checker = go->GetComponent<Checker>();
    checker->view.Init(type, skin);
    return *checker->view.renderer;
  }
};

TEST(CheckerSkin, EachSkinDrawsItsOwnMotifMeshAndMaterials) {
  SkinnedCheckers f;
  MeshRenderer& a = f.Show(0, 0);
  MeshRenderer& b = f.Show(0, 1);
  ASSERT_TRUE(a.mesh() && b.mesh() && a.material() && b.material());
  EXPECT_NE(a.mesh(), b.mesh());
  EXPECT_NE(a.material(), b.material());
  EXPECT_EQ(a.material()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(b.material()->color, Color(0, 1, 0, 1));

  // The motif is printed geometry: the mesh is the skin's painted disc, not the plain one.
  const Mesh plain = MeshBuilder::Disc(f.design.radius, f.design.height, f.design.sideBevels[0]);
  // Painting the same plain disc again gives the expected vertex count, which keeps the test free
  // of fixed numbers when the design's size or bevel changes.
  EXPECT_EQ(a.mesh()->vertexCount(), f.skins.PaintPattern(plain, 0).vertexCount());
  EXPECT_EQ(b.mesh()->vertexCount(), f.skins.PaintPattern(plain, 1).vertexCount());
  EXPECT_GT(a.mesh()->vertexCount(), plain.vertexCount());

  // Same skin on the other side's shape: another mesh, the same materials.
  MeshRenderer& other = f.Show(1, 1);
  EXPECT_NE(other.mesh(), b.mesh());
  EXPECT_EQ(other.material(), b.material());

  // Copies share the template's meshes instead of building their own.
  EXPECT_EQ(f.Show(0, 1).mesh(), b.mesh());
}

TEST(CheckerSkin, UnknownSkinDrawsSkinZero) {
  SkinnedCheckers f;
  MeshRenderer& zero = f.Show(1, 0);
  // With two skins the valid numbers are 0 and 1, so 2 is the first past the end, and 5 shows that
  // an id from the JSON is not accepted as a number.
  for (int bad : {-1, 2, 5, 1000}) {
    MeshRenderer& r = f.Show(1, bad);
    EXPECT_EQ(r.mesh(), zero.mesh()) << bad;
    EXPECT_EQ(r.material(), zero.material()) << bad;
  }
}

TEST(CheckerSkin, SelectionSwapsToTheSkinsSelectedMaterial) {
  SkinnedCheckers f;
  GameObject* go = f.engine.Instantiate(f.design.name, Vector3::zero(), Quaternion::identity());
  ASSERT_NE(go, nullptr);
  Checker& c = *go->GetComponent<Checker>();
  c.view.Init(0, 1);
  c.view.SetSelected(true);
  EXPECT_EQ(c.view.renderer->material(), c.view.skins[1].selected);
  c.view.SetSelected(false);
  EXPECT_EQ(c.view.renderer->material(), c.view.skins[1].normal);
}

}  // namespace

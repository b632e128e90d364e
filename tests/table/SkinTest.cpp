/*
 * Checks how the skin list is read, turned into materials, printed onto a disc mesh and previewed
 * in a texture. The first tests feed JSON text or files to the manager and inspect both the skins
 * kept and the problems reported. The pattern test works on mesh data alone. The preview tests
 * build a small scene with a renderer, a disabled camera and a disc, and hand over one material
 * per skin. Throughout, an index outside the list falls back to skin 0.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "table/SkinManager.h"
#include "table/SkinRenderer.h"

using namespace dd;

namespace {

SkinManager Parse(const std::string& text, std::vector<std::string>* problems) {
  return SkinManager::FromJson(text, "skins.json", problems);
}

TEST(Skins, ShippedListLoadsCleanWithDistinctLooks) {
  std::vector<std::string> problems;
  SkinManager m = SkinManager::Load(std::string(DD_SOURCE_DIR) + "/assets/skins.json", &problems);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_GE(m.skins.size(), 8u);
  EXPECT_EQ(m.skins[0].id, 0);
  EXPECT_EQ(m.skins[0].price, 0);  // everybody owns the first skin
  std::set<int> ids;
  // A look counts as distinct by colour and pattern alone; two skins differing just in shade or
  // rim would collapse into one entry and fail the size check below.
  std::set<std::tuple<float, float, float, int>> looks;
  for (const auto& s : m.skins) {
    ids.insert(s.id);
    looks.insert({s.look.color.r, s.look.color.g, s.look.color.b, static_cast<int>(s.look.pattern)});
    EXPECT_FALSE(s.name.empty());
  }
  EXPECT_EQ(ids.size(), m.skins.size());
  EXPECT_EQ(looks.size(), m.skins.size());
}

TEST(Skins, FindSkinIndexAndUnknownIndicesReadAsSkinZero) {
  std::vector<std::string> problems;
  // Ids differ from positions here, so mixing up the two would show. The repeated id 9 is
  // reported, yet its skin stays in the list at index 2.
  SkinManager m = Parse(R"({"skins":[{"id":4,"color":"#FF0000"},{"id":9,"color":"#00FF00"},
                                     {"id":9,"color":"#0000FF"}]})",
                        &problems);
  ASSERT_EQ(m.skins.size(), 3u);
  EXPECT_EQ(m.FindSkinIndex(9), 1);  // the first of two
  EXPECT_EQ(m.FindSkinIndex(5), -1);
  ASSERT_EQ(problems.size(), 1u);  // the duplicate is named
  EXPECT_NE(problems[0].find("skins[2].id"), std::string::npos);
  for (int bad : {-1, 3, 1000}) {
    // The bad indices cover a negative one, the first past the end and one far beyond; each gives
    // the red of skin 0.
    EXPECT_EQ(m.SafeIndex(bad), 0);
    EXPECT_EQ(m.MakeMaterials(bad).normal->color, Color(1, 0, 0, 1));
  }
  // The argument is a position, not an id: 1 selects the green skin whose id is 9.
  auto pair = m.MakeMaterials(1);
  EXPECT_EQ(pair.normal->color, Color(0, 1, 0, 1));
  EXPECT_GT(pair.selected->highlight, pair.normal->highlight);
}

TEST(Skins, BadFieldsAreNamedAndLeftOut) {
  struct Case {
    const char* skin;
    const char* field;
  };
  // Every broken entry sits behind a good one, hence the index 1 in the expected names. One skin
  // left and one problem mean that the entry was dropped whole and named once.
  const Case cases[] = {
      {R"({"color":"#FFFFFF"})", "skins[1].id"},
      {R"({"id":2,"color":"red"})", "skins[1].color"},
      {R"({"id":2,"color":[1,0]})", "skins[1].color"},
      {R"({"id":2,"color":"#FFFFFF","price":-5})", "skins[1].price"},
      {R"({"id":2,"color":"#FFFFFF","rim":3})", "skins[1].rim"},
      {R"({"id":2,"color":"#FFFFFF","pattern":"tartan"})", "skins[1].pattern"},
      {R"(7)", "skins[1]"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    SkinManager m = Parse(std::string(R"({"skins":[{"id":0,"color":"#101010"},)") + c.skin + "]}", &problems);
    EXPECT_EQ(m.skins.size(), 1u) << c.skin;
    ASSERT_EQ(problems.size(), 1u) << c.skin;
    EXPECT_NE(problems[0].find(c.field), std::string::npos) << problems[0];
  }
  // Nothing usable: one plain skin 0, so indices still work.
  for (const char* text : {"", "{}", R"({"skins":{}})", R"({"skins":[{"id":1}]})"}) {
    std::vector<std::string> problems;
    SkinManager m = Parse(text, &problems);
    ASSERT_EQ(m.skins.size(), 1u) << text;
    EXPECT_EQ(m.skins[0].id, 0);
    EXPECT_FALSE(problems.empty());
  }
  std::vector<std::string> problems;
  EXPECT_EQ(SkinManager::Load("/nonexistent/skins.json", &problems).skins.size(), 1u);
  // at() throws if nothing was reported, where plain indexing would be undefined.
  EXPECT_NE(problems.at(0).find("/nonexistent/skins.json"), std::string::npos);
}

TEST(Skins, PatternIsPrintedAsAShadedLayerOnBothFaces) {
  // Skin 0 has the default look and must add no geometry; the four after it each carry one pattern
  // at half shade, so their printed vertices must be the grey 0.5.
  SkinManager m;
  m.skins.push_back({0, 0, "Plain", {}});
  for (auto p : {SkinManager::Pattern::Ring, SkinManager::Pattern::Spokes, SkinManager::Pattern::Quarters,
                 SkinManager::Pattern::Rim}) {
    SkinManager::Look look;
    look.pattern = p;
    look.patternShade = 0.5f;
    m.skins.push_back({static_cast<int>(m.skins.size()), 0, SkinManager::PatternName(p), look});
  }
  Mesh disc = MeshBuilder::Disc(0.3f, 0.1f, 0.02f);
  Mesh plain = m.PaintPattern(disc, 0);
  EXPECT_EQ(plain.positions.size(), disc.positions.size());
  EXPECT_EQ(m.PaintPattern(disc, 99).positions.size(), disc.positions.size());  // unknown: skin 0
  for (int i = 1; i < static_cast<int>(m.skins.size()); ++i) {
    Mesh printed = m.PaintPattern(disc, i);
    ASSERT_TRUE(printed.IsValid()) << i;
    ASSERT_GT(printed.positions.size(), disc.positions.size()) << i;
    int up = 0, down = 0;
    // Printed vertices are appended after the disc's own, so the scan starts at the old vertex
    // count. The disc's faces lie at y = 0.05 and -0.05, and the layer must float less than 0.002
    // above them: close enough to look printed, yet not in the same plane.
    for (size_t v = disc.positions.size(); v < printed.positions.size(); ++v) {
      Vector3 p = printed.positions[v];
      EXPECT_EQ(printed.colors[v], Color(0.5f, 0.5f, 0.5f, 1));
      EXPECT_LT(std::hypot(p.x, p.z), 0.3f);  // inside the disc's outline
      EXPECT_GT(std::fabs(p.y), 0.05f);       // just outside the faces, never inside
      EXPECT_LT(std::fabs(p.y), 0.052f);
      (p.y > 0 ? up : down)++;
    }
    // The mesh has grown, so equal counts also mean that neither face was left without a pattern.
    EXPECT_EQ(up, down) << i;
    // Every printed triangle faces away from the disc.
    for (size_t t = 0; t + 2 < printed.indices.size(); t += 3) {
      // A triangle belongs to the disc or to the print as a whole, so its first index is enough to
      // tell which.
      if (printed.indices[t] < disc.positions.size()) continue;
      Vector3 a = printed.positions[printed.indices[t]], b = printed.positions[printed.indices[t + 1]],
              c = printed.positions[printed.indices[t + 2]];
      // The product is positive when the normal's y has the same sign as the height: up for
      // triangles on the top face, down for those on the bottom.
      EXPECT_GT(Vector3::Cross(b - a, c - a).y * a.y, 0.0f);
    }
  }
}

class Preview : public ::testing::Test {
 protected:
  // The camera and the disc are built but not yet given to the skin renderer, so a test can also
  // start from the unconnected state.
  void SetUp() override {
    renderer = Renderer::Install(engine, nullptr);
    GameObject& go = engine.CreateGameObject("SkinRenderer");
    skinRenderer = &go.AddComponent<SkinRenderer>();
    GameObject& cam = engine.CreateGameObject("PreviewCamera");
    cam.transform().SetPosition({0, 1, -1});
    camera = &cam.AddComponent<Camera>();
    camera->SetEnabled(false);  // drawn on demand only
    GameObject& disc = engine.CreateGameObject("PreviewDisc");
    previewRenderer = &disc.AddComponent<MeshRenderer>();
    previewRenderer->SetMesh(std::make_shared<const Mesh>(MeshBuilder::Disc(0.3f, 0.1f, 0.02f)));
    skins.skins = {{0, 0, "A", {}}, {1, 0, "B", {}}, {2, 0, "C", {}}};
    // Materials are added in skin order, so a skin's index is also its material's index.
    for (auto& p : skins.MakeAllMaterials()) skinRenderer->materials.push_back(p.normal);
  }

  Engine engine{Engine::Options{.seed = 1}};
  std::unique_ptr<Renderer> renderer;  // before the engine goes
  SkinManager skins;
  SkinRenderer* skinRenderer = nullptr;
  Camera* camera = nullptr;
  MeshRenderer* previewRenderer = nullptr;
};

TEST_F(Preview, RendersTheAskedSkinAndUnknownOnesAsSkinZero) {
  skinRenderer->rendererCamera = camera;
  skinRenderer->preview = previewRenderer;
  RenderTexture texture(64, 64);
  ASSERT_TRUE(skinRenderer->Render(2, texture));
  EXPECT_EQ(previewRenderer->material(), skinRenderer->materials[2]);
  EXPECT_EQ(renderer->lastFrame().cameras, 1);
  EXPECT_EQ(camera->targetTexture, nullptr);  // not left pointing at the caller's texture
  // 3 is the first index past the three materials.
  for (int bad : {-3, 3, 77}) {
    ASSERT_TRUE(skinRenderer->Render(bad, texture));
    EXPECT_EQ(previewRenderer->material(), skinRenderer->materials[0]) << bad;
  }
}

TEST_F(Preview, NothingToDrawWithIsReportedNotACrash) {
  RenderTexture texture(8, 8);
  EXPECT_FALSE(skinRenderer->Render(0, texture));  // no camera, no preview
  skinRenderer->rendererCamera = camera;
  skinRenderer->preview = previewRenderer;
  // The camera and disc are set by now, so this failure can only come from the empty material
  // list, where even the fallback to 0 has nothing to use.
  skinRenderer->materials.clear();
  EXPECT_FALSE(skinRenderer->Render(0, texture));
}

}  // namespace

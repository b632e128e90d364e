/*
 * Checks the marker that shows which checker is picked, and the arrow that shows the power of the
 * aim. The fixture registers the checker and selection templates and builds a classic table. The
 * tests then place checkers on it, take a Selection from its template and read the renderers,
 * materials and positions that result. The last test needs no engine and looks only at the arrow's
 * generated meshes.
 */
#include "match/Selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "match/AimIndicator.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shell/SceneResources.h"
#include "table/Checker.h"
#include "table/CheckerTemplate.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"
#include "table/PlaygroundDesign.h"

namespace dd {
namespace {

struct SelectionFixture {
  // The sink drops the log lines, so provoked failures such as an unknown template name do not
  // fill the test output.
  Engine engine{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
  Playground* table = nullptr;

  SelectionFixture() {
    PhysicsWorld::Install(engine, PhysicsWorld::Settings{});
    CheckerTemplate::Register(engine, CheckerTemplate::Design{});
    PlaygroundDesign design;
    design.layouts = {PlaygroundDesign::DefaultClassic()};
    table = &PlaygroundBuilder::Build(engine, design);
    table->InitScheme(0);
    Selection::RegisterTemplate(engine, Selection::Design{});
  }
  // Each checker gets the same zeros in Init, so tests must tell them apart by reference and not
  // by id.
  Checker& Place(Vector3 at) {
    Checker* c = Checker::Instantiate(engine, *table->checker(), at, Quaternion::identity());
    c->Init(0, 0, 0, *table);
    return *c;
  }
  // Compares with skin 0 only, so it tells nothing about a checker that shows another skin.
  static bool Highlighted(const Checker& c) { return c.view.renderer->material() == c.view.skins[0].selected; }
};

TEST(Selection, ShowsOnTheCheckerFollowsItAndComesBackFromThePool) {
  SelectionFixture f;
  Checker& first = f.Place({1.0f, 0.5f, -1.0f});
  Checker& second = f.Place({-2.0f, 0.5f, 1.0f});
  Selection* s = Selection::Instantiate(f.engine);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->transform().position(), Vector3::zero());
  EXPECT_FALSE(s->view.renderer->enabled());  // a fresh copy is hidden

  s->Show(first);
  EXPECT_TRUE(s->view.renderer->enabled());
  EXPECT_TRUE(SelectionFixture::Highlighted(first));
  EXPECT_EQ(s->transform().position(), first.position());
  s->Show(second);  // a new pick lets go of the old one
  EXPECT_FALSE(SelectionFixture::Highlighted(first));
  EXPECT_TRUE(SelectionFixture::Highlighted(second));

  second.Move({0.0f, 0.5f, 3.0f}, Quaternion::identity());
  // The marker catches up during a frame, so one has to run between the move and the comparison.
  f.engine.Frame(1.0f / 60);
  EXPECT_EQ(s->transform().position(), second.position());

  s->Hide();
  EXPECT_FALSE(s->view.renderer->enabled());
  EXPECT_FALSE(SelectionFixture::Highlighted(second));
  EXPECT_EQ(s->target(), nullptr);

  // Remove deactivates the object and pools it instead of destroying it. The pointer stays valid,
  // and the next Instantiate hands out the same object.
  s->Remove();
  EXPECT_FALSE(s->gameObject().activeSelf());
  EXPECT_EQ(SceneResources::current(f.engine).pooledCount(Selection::TEMPLATE_NAME), 1u);
  EXPECT_EQ(Selection::Instantiate(f.engine), s);
  EXPECT_EQ(Selection::Instantiate(f.engine, "NoSuchTemplate"), nullptr);
}

TEST(Selection, ArrowGrowsAndWarmsWithPowerAndIgnoresNonsense) {
  SelectionFixture f;
  Selection* s = Selection::Instantiate(f.engine);
  AimIndicator& arrow = *s->view.indicator;
  // The lengths expected for powers 0, 0.5 and 1, which the loop sets in that order.
  const float lengths[] = {arrow.length.min, arrow.length.Lerp(0.5f), arrow.length.max};
  // Both start below any real value, so the first pass has something to beat.
  float lastTip = -1.0f, lastRed = -1.0f;
  for (int i = 0; i < 3; ++i) {
    arrow.SetPower(0.5f * static_cast<float>(i));
    float tip = arrow.tip->transform().localPosition().z;
    EXPECT_NEAR(tip - arrow.startOffset, lengths[i], 1e-5f);
    float red = arrow.shaft->material()->color.r;
    EXPECT_GT(tip, lastTip);
    // The colour comes from a palette with a limited number of steps, so two powers may share one.
    // The length has no steps and must grow strictly.
    EXPECT_GE(red, lastRed);
    lastTip = tip;
    lastRed = red;
  }
  // The loop ended at full power, which has to select the last palette entry.
  EXPECT_EQ(arrow.step(), static_cast<int>(arrow.palette.size()) - 1);
  EXPECT_GT(arrow.palette.back()->color.r, arrow.palette.front()->color.r);
  EXPECT_LT(arrow.palette.back()->color.b, arrow.palette.front()->color.b);
  // NaN fails every ordered comparison, so a plain clamp could let it through. It must end at 0
  // like a negative power.
  for (float nonsense : {std::numeric_limits<float>::quiet_NaN(), -3.0f}) {
    arrow.SetPower(nonsense);
    EXPECT_EQ(arrow.power(), 0.0f);
  }
  arrow.SetPower(7.0f);
  EXPECT_EQ(arrow.power(), 1.0f);
  // A drag that is not a number leaves the view as it was.
  s->view.Drag({1.0f, 0.0f, 0.0f});
  // Taken after a valid drag, so the infinite one that follows has a real position to spoil.
  Vector3 tail = s->view.tail->position();
  s->view.Drag({std::numeric_limits<float>::infinity(), 0.0f, 0.0f});
  EXPECT_EQ(s->view.tail->position(), tail);
}

TEST(Selection, IndicatorMeshesAreValidAndFaceUp) {
  for (const Mesh& mesh : {AimIndicator::ShaftMesh(0.2f, 0.1f), AimIndicator::TipMesh(0.4f, 0.3f, 0.1f),
                           AimIndicator::RingMesh(0.1f, 0.2f, 0.1f, 16)}) {
    ASSERT_TRUE(mesh.IsValid());
    ASSERT_GT(mesh.triangleCount(), 0u);
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
      Vector3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
              c = mesh.positions[mesh.indices[t + 2]];
      // A positive y means that the corners wind so that the face points up. A triangle without
      // area gives 0 and fails as well.
      EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0.0f);
      EXPECT_FLOAT_EQ(a.y, 0.1f);
    }
  }
}

}  // namespace
}  // namespace dd

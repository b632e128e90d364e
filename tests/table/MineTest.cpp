/*
 * Runs mines on a small physics table and checks what starts a blast, which checkers it takes and
 * what state it leaves. A contact or a direct Explode call takes the checkers in range out of
 * play, starts their flight animation and hides the mine; Init arms it again. Most tests share a
 * fixture that builds a mine with a renderer and a collider and reads the table's list of removed
 * checkers. The test of blasts in many directions uses another table fixture, and the last test
 * needs no physics because it checks settings alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ObstacleTestTable.h"
#include "TableFixture.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "shell/SceneResources.h"
#include "table/AutoRemoveEffect.h"
#include "table/Mine.h"

using namespace dd;

namespace {

class Mines : public ::testing::Test, public dd::testing::ObstacleTestTable {
 protected:
  // Fields and view are set before Init, which arms the mine. The object has no Rigidbody, so
  // contacts come from the bodies that run into it.
  Mine& AddMine(Vector3 at, float range = 1.2f) {
    GameObject& go = engine.CreateGameObject("Mine");
    go.transform().SetPosition(at);
    auto& renderer = go.AddComponent<MeshRenderer>();
    auto& collider = go.AddComponent<SphereCollider>(0.25f);
    auto& mine = go.AddComponent<Mine>();
    mine.power = 3.0f;
    mine.range = range;
    mine.view.renderer = &renderer;
    mine.view.collider = &collider;
    mine.Init();
    return mine;
  }
  // Counting exactly one entry in `removed` also catches a checker that was taken out of play
  // twice.
  bool Flying(const Checker* k) {
    return std::count(removed.begin(), removed.end(), k) == 1 && !k->inGame() && k->explosionAnimation->playing();
  }
};

TEST_F(Mines, TwoContactsInOneStepExplodeTheNeighboursOnce) {
  Mine& mine = AddMine({0, 0.1f, 0});
  // Two discs struck at the mine from mirrored spots: both contacts begin in one step.
  Checker& a = AddChecker(-0.7f, 0);
  // Each disc's edge starts 0.15 from the mine: 0.7 less the disc's 0.3 and the mine's 0.25. Equal
  // and opposite strikes keep the two approaches symmetric.
  Checker& b = AddChecker(0.7f, 0);
  Checker& near = AddChecker(0, 1.0f);  // in range, not touching
  Checker& far = AddChecker(0, 1.6f);   // outside range
  int raised = 0;
  std::vector<Checker*> reported;
  mine.onExploded().Subscribe([&](Mine& m, const std::vector<Checker*>& hit) {
    EXPECT_EQ(&m, &mine);
    ++raised;
    reported = hit;
  });
  a.Hit({30, 0, 0});
  b.Hit({-30, 0, 0});
  // Stops at the step of the blast, so the checks below see the flights while they are still
  // playing; the limit of 60 steps is half a second.
  for (int i = 0; i < 60 && mine.armed(); ++i) Steps(1);

  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(mine.armed());
  EXPECT_EQ(reported.size(), 3u);
  for (Checker* k : {&a, &b, &near}) {
    EXPECT_TRUE(Flying(k)) << k->id;
    EXPECT_NE(std::find(reported.begin(), reported.end(), k), reported.end()) << k->id;
  }
  EXPECT_TRUE(far.inGame());
  EXPECT_EQ(removed.size(), 3u);
  // Hidden, and out of contacts and queries.
  EXPECT_FALSE(mine.view.collider->enabled());
  EXPECT_FALSE(mine.view.renderer->enabled());
  Collider* found[100];
  auto* world = engine.services().Get<PhysicsWorld>();
  int n = world->OverlapSphere(mine.position(), 0.2f, found);
  EXPECT_EQ(std::count(found, found + n, mine.view.collider.get()), 0);

  // The blast pushes away from the mine: `a` flies towards -x.
  EXPECT_LT(a.explosionAnimation->quadBez().point2.x, a.explosionAnimation->quadBez().point0.x - 1.0f);

  // Nothing sets it off again until the next round.
  far.Hit({0, 0, -40});
  Steps(120);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(far.inGame());

  // Re-armed by Init.
  mine.Init();
  EXPECT_TRUE(mine.armed());
  EXPECT_TRUE(mine.view.collider->enabled());
  EXPECT_TRUE(mine.view.renderer->enabled());
}

TEST_F(Mines, MineWhoseColliderStaysOnStillExplodesOnce) {
  // A view without its collider leaves the contacts coming: the mine itself must
  // ignore them once it has gone off.
  Mine& mine = AddMine({0, 0.1f, 0}, 0.5f);
  mine.view.collider = nullptr;
  int raised = 0;
  mine.onExploded().Subscribe([&](Mine&, const std::vector<Checker*>&) { ++raised; });
  Checker& a = AddChecker(-0.7f, 0);
  Checker& b = AddChecker(2.0f, 0);
  a.Hit({30, 0, 0});
  Steps(30);
  ASSERT_EQ(raised, 1);
  b.Hit({-40, 0, 0});
  Steps(120);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(b.inGame());
}

TEST_F(Mines, AnyBodyTouchingSetsItOffAndHandlersMayUnsubscribeDuringDispatch) {
  Mine& mine = AddMine({0, 0.1f, 0});
  Checker& k = AddChecker(0, 1.0f);
  GameObject& crate = engine.CreateGameObject("Crate");
  crate.transform().SetPosition({-0.4f, 0.1f, 0});
  crate.AddComponent<Rigidbody>(1.0f);
  crate.AddComponent<BoxCollider>(Vector3{0.3f, 0.2f, 0.3f});

  int first = 0, second = 0, third = 0;
  // The first handler captures both tokens by reference, so they are declared ahead and hold their
  // real values by the time the blast is dispatched.
  dd::Event<Mine&, const std::vector<Checker*>&>::Token t1 = 0, t2 = 0;
  t1 = mine.onExploded().Subscribe([&](Mine& m, const std::vector<Checker*>&) {
    ++first;
    m.onExploded().Unsubscribe(t1);
    m.onExploded().Unsubscribe(t2);  // a later handler removed before its turn
  });
  t2 = mine.onExploded().Subscribe([&](Mine&, const std::vector<Checker*>&) { ++second; });
  mine.onExploded().Subscribe([&](Mine&, const std::vector<Checker*>& hit) {
    ++third;
    // The crate sets the mine off but is no checker, so the list holds just the disc 1.0 away.
    EXPECT_EQ(hit.size(), 1u);
  });
  Steps(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 1);
  EXPECT_FALSE(k.inGame());
  EXPECT_EQ(mine.onExploded().size(), 1u);
}

TEST_F(Mines, DeactivatedMineIgnoresContactsButReplaysAGivenBlast) {
  Mine& mine = AddMine({0, 0.1f, 0});
  mine.SetDeactivated(true);
  Checker& touching = AddChecker(-0.5f, 0);
  Checker& listed = AddChecker(3, 3);  // far away: the list decides, not the range
  int raised = 0;
  mine.onExploded().Subscribe([&](Mine&, const std::vector<Checker*>&) { ++raised; });
  Steps(5);
  // The disc overlaps the mine by 0.05 (0.3 + 0.25 - 0.5), yet a deactivated mine stays armed
  // instead of going off.
  EXPECT_TRUE(mine.armed());
  EXPECT_TRUE(touching.inGame());

  // This overload skips the null entry and raises no event, and the disc against the mine stays in
  // play because it is not listed.
  mine.Explode(std::vector<Checker*>{&listed, nullptr});
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(Flying(&listed));
  EXPECT_TRUE(touching.inGame());
  EXPECT_FALSE(mine.view.collider->enabled());
  // Init arms it again and clears the flag.
  mine.Init();
  EXPECT_FALSE(mine.deactivated());
}

TEST_F(Mines, CheckerAtTheMinesCentreLeavesPlayWithoutADirection) {
  Mine& mine = AddMine({2, 0.1f, 2}, 1.0f);
  Checker& k = AddChecker(2, 2);
  mine.Explode();
  ASSERT_TRUE(Flying(&k));
  // No push: the flight starts and ends where the checker stood.
  EXPECT_EQ(k.explosionAnimation->quadBez().point2, k.explosionAnimation->quadBez().point0);
  // The offset from mine to checker is zero here, so working out a direction must not put NaN into
  // the position during these 400 steps, about 3.3 s.
  Steps(400);
  Vector3 p = k.position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_EQ(removed.size(), 1u);
}

TEST_F(Mines, BlastEffectIsMadeAtTheMineFromThePool) {
  Template blast{"MineBlast", [](GameObject& go) { go.AddComponent<AutoRemoveEffect>(0.5f); }};
  Mine& mine = AddMine({1, 0.1f, -1});
  mine.explosionEffect = &blast;
  mine.Explode();
  GameObject* made = engine.Find("MineBlast");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform().position(), Vector3(1, 0.1f, -1));
  // 70 steps of 1/120 s are about 0.58 s, longer than the effect's 0.5 s, so by then it must be
  // back in the pool.
  Steps(70);
  EXPECT_EQ(SceneResources::current(engine).pooledCount("MineBlast"), 1u);
}

// A mine standing higher than the discs' centres blasts them downwards; the flight
// must still end on the cloth (or past the edge), never inside or under the table.
TEST(MineBlast, DiscsBlownFromEverySideLandOnTheClothOrOffTheEdge) {
  for (float power : {2.5f, 4.0f}) {
    dd::test::TableFixture f;
    GameObject& go = f.engine.CreateGameObject("Mine");
    go.transform().SetPosition({0.0f, f.table->height + 0.15f, 0.0f});
    auto& mine = go.AddComponent<Mine>();
    mine.power = power;
    mine.range = 1.3f;
    mine.Init();
    std::vector<Checker*> discs;
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * 0.785398f;
      // The eight discs stand 45 degrees apart on a ring of 0.9, inside the range of 1.3; i % 2
      // and i / 2 give each a distinct pair of numbers.
      discs.push_back(&f.Place({0.9f * std::cos(a), f.table->height, 0.9f * std::sin(a)}, i % 2, i / 2));
    }
    mine.Explode();
    const Vector3 edge = f.table->bounds.extents;
    auto overTable = [&](Vector3 p) { return std::fabs(p.x) < edge.x && std::fabs(p.z) < edge.z; };
    int endsOverTable = 0;
    for (size_t i = 0; i < discs.size(); ++i) {
      ASSERT_FALSE(discs[i]->inGame());
      const Vector3 end = discs[i]->explosionAnimation->quadBez().point2;
      EXPECT_GE(end.y, f.table->height) << "power " << power << " disc " << i;
      endsOverTable += overTable(end) ? 1 : 0;
    }
    // The side edge is at 3.5, so a disc at x = 0.9 has 2.6 to go, which lies between the two
    // powers tried.
    if (power < 3.0f) {
      EXPECT_EQ(endsOverTable, 8) << "every flight ends over the table";
    } else {
      EXPECT_LT(endsOverTable, 8) << "some flights end past the edge";
    }
    // Landed and rolling on (or off the edge), never through the cloth.
    f.Run(4.0f);
    // Table height is where the disc centres rest, so the cloth lies half a disc lower.
    const float cloth = f.table->height - CheckerTemplate::Design{}.height / 2;
    for (Checker* k : discs) {
      const Vector3 p = k->position();
      if (!overTable(p)) continue;
      EXPECT_GE(p.y, cloth) << "power " << power << " disc at " << p.x << "," << p.y << "," << p.z;
    }
  }
}

TEST(MineSettings, ValuesThatCannotWorkAreRefusedWithAMessage) {
  Engine engine{Engine::Options{.seed = 1}};
  auto& mine = engine.CreateGameObject("Mine").AddComponent<Mine>();
  std::string error;
  EXPECT_FALSE(mine.Configure({.power = 2, .range = 0}, &error));
  EXPECT_NE(error.find("range"), std::string::npos);
  EXPECT_FALSE(mine.Configure({.power = NAN, .range = 1}, &error));
  EXPECT_NE(error.find("power"), std::string::npos);
  // The second refused call carried a valid range of 1, so finding the starting 1.5 shows that a
  // refusal does not write the good field either.
  EXPECT_FLOAT_EQ(mine.range, 1.5f);
  EXPECT_TRUE(mine.Configure({.power = 2, .range = 0.8f}));
  EXPECT_FLOAT_EQ(mine.range, 0.8f);
}

}  // namespace

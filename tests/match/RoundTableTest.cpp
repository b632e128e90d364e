/*
 * Checks how RoundTable lays out checkers and layout elements, keeps a list of those in play and
 * clears the table again. The fixture owns one engine, a table with two layouts and two players.
 * Its LayOut helper fills a plan whose callbacks write to the fixture's lists, and the tests
 * compare those lists with the counts and lookups of the shared RoundTable. A test that lays out
 * more than once calls Clean in between, so that no pieces of the earlier round remain.
 */
#include "match/RoundTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/BotMatchHarness.h"
#include "match/Player.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "table/Checker.h"
#include "table/Playground.h"
#include "table/PlaygroundElement.h"

namespace dd {
namespace {

// A classic layout (0) and a hand-made one with two spots a side and a moving
// obstacle (1).
PlaygroundDesign TwoLayouts() {
  PlaygroundDesign design;
  design.layouts.push_back(PlaygroundDesign::DefaultClassic());
  PlaygroundDesign::Layout custom;
  custom.kind = PlaygroundDesign::Layout::Kind::Custom;
  custom.name = "two spots";
  // One inner list for each side, in rows at z -3 and z 3. With two spots each, a plan for three
  // checkers leaves one checker a side without a place.
  custom.spots = {{{-2, 0, -3}, {2, 0, -3}}, {{-2, 0, 3}, {2, 0, 3}}};
  PlaygroundDesign::Element mover;
  mover.type = "MovingObstacle";
  // The path crosses the middle at z 0, between the two rows of spots.
  mover.vectors = {{"startPoint", {-3, 0, 0}}, {"endPoint", {3, 0, 0}}};
  mover.numbers = {{"speed", 1.0f}};
  custom.elements.push_back(mover);
  design.layouts.push_back(custom);
  return design;
}

class RoundTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsWorld::Install(engine);
    board = &BotMatchHarness::BuildTable(engine, TwoLayouts(), CheckerTemplate::Design{});
    for (int side = 0; side < Match::sides; ++side) {
      players.push_back(std::make_shared<Player>(side, side));
      // Records how many pieces were laid out when the side was told, which makes the order of
      // telling and placing visible to the tests.
      players.back()->onRoundStart = [this, side](int first) {
        heard.push_back("side " + std::to_string(side) + " first " + std::to_string(first) + " after " +
                        std::to_string(pieces.elements().size()));
      };
    }
  }

  // Returns RoundTable's error text, which is empty on success. The 1 passed on is the side that
  // starts the round, hence "first 1" in what the players hear.
  std::string LayOut(int type, int checkers, RoundTable::Elements elements = RoundTable::Elements::Run) {
    RoundTable::Plan plan;
    plan.type = type;
    plan.checkers = checkers;
    plan.elements = elements;
    // Packs side and id into one number: checker 2 of side 1 becomes 102. This stays unambiguous
    // while ids are below 100.
    plan.removal = [this](Checker& c) { removed.push_back(c.type() * 100 + c.id); };
    plan.onElement = [this](PlaygroundElement&) { ++elementsSeen; };
    plan.warn = [this](const std::string& line) { warnings.push_back(line); };
    return pieces.LayOut(engine, *board, plan, players, 1, match);
  }
  // Both rows lie within a few units of the middle, so z 30 is well off the table and the move
  // itself makes the checker leave play.
  void Off(Checker& c) { c.Move({0.0f, 0.5f, 30.0f}, Quaternion::identity()); }

  // Declared before the players and the pieces, so it is destroyed after them.
  Engine engine{Engine::Options{.seed = 5}};
  Playground* board = nullptr;
  RoundTable::Players players;
  // Outlives the single layouts: the rounds won in it decide which row a side is placed on next.
  Match match;
  RoundTable pieces;
  std::vector<std::string> heard, warnings;
  std::vector<int> removed;
  int elementsSeen = 0;
};

TEST_F(RoundTableTest, LaysOutEachSideInTurnWithAPlaceForEveryChecker) {
  ASSERT_EQ(LayOut(0, 3), "");
  // Each side hears of the round just before its own checkers are placed.
  EXPECT_EQ(heard, (std::vector<std::string>{"side 0 first 1 after 0", "side 1 first 1 after 3"}));
  ASSERT_EQ(pieces.elements().size(), 6u);
  for (int side = 0; side < Match::sides; ++side)
    for (int k = 0; k < 3; ++k) {
      Checker* c = pieces.Find(side, k);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->type(), side);
      EXPECT_EQ(pieces.IndexOf(*c), side * 3 + k);  // the same place on every device
      EXPECT_TRUE(c->inGame());
    }
  // Ids run from 0 to 2, so 3 is the first unknown one. An unknown id or side gives null or an
  // empty list instead of failing.
  EXPECT_EQ(pieces.Find(0, 3), nullptr);
  EXPECT_EQ(pieces.Find(2, 0), nullptr);
  EXPECT_TRUE(pieces.checkers(-1).empty());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(RoundTableTest, AWonRoundMovesTheWinnersRowOn) {
  ASSERT_EQ(LayOut(0, 2), "");
  // The rows are read as plain numbers before Clean, because the checkers are taken off the table
  // there.
  const float loser = pieces.Find(0, 0)->position().z, winner = pieces.Find(1, 0)->position().z;
  pieces.Clean();
  // The round is won on the match record alone. No shot is needed, since the next layout takes the
  // rows from that record.
  match.StartRound(1);
  match.FinishRound(1);
  ASSERT_EQ(LayOut(0, 2), "");
  EXPECT_EQ(pieces.Find(0, 0)->position().z, loser);
  EXPECT_NE(pieces.Find(1, 0)->position().z, winner);
}

TEST_F(RoundTableTest, LayoutElementsRunOnlyWhenTheDriverRunsThem) {
  struct Case {
    RoundTable::Elements elements;
    size_t moving;
    int seen;
  };
  const Case cases[] = {{RoundTable::Elements::Run, 1, 1}, {RoundTable::Elements::Leave, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.elements));
    elementsSeen = 0;
    warnings.clear();
    // Being short of spots is a warning and not an error, so the result is still empty.
    ASSERT_EQ(LayOut(1, 3, c.elements), "");
    EXPECT_EQ(pieces.movingElements().size(), c.moving);
    EXPECT_EQ(elementsSeen, c.seen);
    // Two spots a side: the third checker is not laid out, and the driver hears why.
    EXPECT_EQ(pieces.counts(), (std::array<int, 2>{2, 2}));
    // Both sides are one checker short, 3 asked for and 2 spots. The list is cleared for each
    // case, so the count covers this layout only.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("room for 2"), std::string::npos);
    pieces.Clean();
  }
}

TEST_F(RoundTableTest, RefusesWhatCannotBeLaidOut) {
  EXPECT_EQ(LayOut(0, 0), "no checker could be laid out for side 0");
  pieces.Clean();
  // Made directly and not by the builder, so it has no checker template to copy from.
  Playground bare;
  RoundTable::Plan plan;
  plan.checkers = 3;
  EXPECT_EQ(pieces.LayOut(engine, bare, plan, players, 0, match), "the table has no checker template");
}

TEST_F(RoundTableTest, SweepCountsWhatLeftAndDropOnlyTakesWhatIsListed) {
  ASSERT_EQ(LayOut(0, 3), "");
  Checker& a = *pieces.Find(0, 1);
  Checker& b = *pieces.Find(1, 0);
  Checker& c = *pieces.Find(1, 2);
  Off(a);
  Off(b);
  Off(c);
  // The removal callback has already run during each Move, in the order of the moves: 0*100+1,
  // 1*100+0 and 1*100+2.
  EXPECT_EQ(removed, (std::vector<int>{1, 100, 102}));
  // Still listed until the sweep, which counts them per side.
  EXPECT_EQ(pieces.counts(), (std::array<int, 2>{3, 3}));
  EXPECT_EQ(pieces.Sweep(), (std::array<int, 2>{1, 2}));
  EXPECT_EQ(pieces.counts(), (std::array<int, 2>{2, 1}));
  EXPECT_EQ(pieces.Find(0, 1), nullptr);
  EXPECT_EQ(pieces.Sweep(), (std::array<int, 2>{0, 0}));
  // The checker is still a valid object here, so the refusal comes from its no longer being
  // listed.
  EXPECT_FALSE(pieces.Drop(a));  // already swept
  // Unlike the three above, this one never left the table. Drop takes it off the list all the
  // same, and side 0 goes from 2 to 1.
  Checker& d = *pieces.Find(0, 0);
  EXPECT_TRUE(pieces.Drop(d));
  EXPECT_EQ(pieces.counts(), (std::array<int, 2>{1, 1}));
  // Swept checkers stay laid out until the table is cleaned.
  EXPECT_EQ(pieces.elements().size(), 6u);
  EXPECT_EQ(pieces.IndexOf(a), 1);
  pieces.Clean();
  EXPECT_TRUE(pieces.elements().empty());
  EXPECT_EQ(pieces.counts(), (std::array<int, 2>{0, 0}));
  EXPECT_FALSE(d.gameObject().activeSelf());  // back in the pool
}

TEST_F(RoundTableTest, TheRestTestCountsFallenCheckersOnlyWhenAsked) {
  ASSERT_EQ(LayOut(0, 2), "");
  EXPECT_FALSE(pieces.AnyMoving(RoundTable::Counting::InPlay));
  EXPECT_FALSE(pieces.AnyMoving(RoundTable::Counting::Listed));
  Checker& fallen = *pieces.Find(1, 1);
  Off(fallen);
  // No sweep has run, so this checker is out of the game but still listed, which is the one state
  // where the two ways of counting differ.
  fallen.body->SetVelocity({0.0f, -3.0f, 0.0f});
  EXPECT_FALSE(pieces.AnyMoving(RoundTable::Counting::InPlay));
  EXPECT_TRUE(pieces.AnyMoving(RoundTable::Counting::Listed));
  pieces.Find(0, 0)->body->SetVelocity({1.0f, 0.0f, 0.0f});
  EXPECT_TRUE(pieces.AnyMoving(RoundTable::Counting::InPlay));
  pieces.RestAll();
  EXPECT_FALSE(pieces.AnyMoving(RoundTable::Counting::Listed));
}

TEST_F(RoundTableTest, RestingThePiecesInPlayLetsAFallenOneFallOn) {
  ASSERT_EQ(LayOut(0, 2), "");
  Checker& fallen = *pieces.Find(1, 1);
  Off(fallen);
  fallen.body->SetVelocity({0.0f, -3.0f, 0.0f});
  Checker& sliding = *pieces.Find(0, 0);
  sliding.body->SetVelocity({0.0005f, 0.0f, 0.0f});  // below the rest speed, still awake
  // Must stop the slow slider completely and leave the fallen disc alone, where RestAll would stop
  // both.
  pieces.RestInPlay();
  EXPECT_TRUE(sliding.body->IsSleeping());
  EXPECT_EQ(sliding.body->velocity(), Vector3::zero());
  EXPECT_TRUE(fallen.isMoving()) << "a disc that left must not hang in the air";
}

}  // namespace
}  // namespace dd

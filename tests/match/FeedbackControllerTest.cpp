/*
 * Checks which praise, if any, a side gets for the checkers its shot knocked out. Each case builds
 * its own engine, fake driver, table and one checker per side, then replays the calls in match
 * order: StartMove, the removals, perhaps TurnCompleted, and last GetFeedback. The removals reach
 * the feedback controller through the driver it was given in Init.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/FakeDriver.h"
#include "match/Player.h"
#include "match/PlayerFeedbackController.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd {
namespace {

// What a shot took off the table, in order: true for one of the followed side's own.
struct PraiseCase {
  const char* name;
  std::vector<PlayerFeedbackController::Feedback> feedbacks;
  std::vector<bool> removed;
  bool shot = true;            // the side shot (StartMove) before the removals
  bool turnCompleted = false;  // the driver reported the turn completed before asking
  const char* praise;          // nullptr: none
};

TEST(PlayerFeedbackController, ChoosesTheFirstEntryInListOrderThatTheKnockOutsReach) {
  // The number is how many knock-outs an entry asks for, and the first entry satisfied wins. Two
  // knock-outs fail "Great" at 3 and stop at "Good"; with "Nice" at 1 listed first, the same two
  // stop there.
  const std::vector<PlayerFeedbackController::Feedback> descending{{"Great", 3}, {"Good", 2}, {"Nice", 1}};
  const PraiseCase cases[] = {
      {"nothing knocked out", descending, {}, true, false, nullptr},
      {"one", descending, {false}, true, false, "Nice"},
      {"two", descending, {false, false}, true, false, "Good"},
      {"more than the best asks", descending, {false, false, false, false}, true, false, "Great"},
      {"an own loss spoils the shot", descending, {false, false, true}, true, false, nullptr},
      {"and stays spoiled", descending, {true, false, false}, true, false, nullptr},
      {"counted only after a shot", descending, {false, false}, false, false, nullptr},
      {"the turn completed", descending, {false, false}, true, true, nullptr},
      {"list order, not the best fit", {{"Nice", 1}, {"Good", 2}}, {false, false}, true, false, "Nice"},
  };
  for (const PraiseCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_match::LoggedEngine h;
    testing_match::FakeDriver& driver = h.Driver();
    Playground& table = h.engine.CreateGameObject("Table").AddComponent<Playground>();
    Checker& ownChecker = h.engine.CreateGameObject("Ours").AddComponent<Checker>();
    Checker& opponentChecker = h.engine.CreateGameObject("Theirs").AddComponent<Checker>();
    // Both checkers have id 0, so only the second argument, the side, tells them apart. Side 1
    // matches the Player below.
    ownChecker.Init(0, 1, 0, table);
    opponentChecker.Init(0, 0, 0, table);
    Player side(1);
    auto& feedback = h.engine.CreateGameObject("Feedback").AddComponent<PlayerFeedbackController>();
    feedback.feedbacks = c.feedbacks;
    feedback.Init(side, driver);
    if (c.shot) feedback.StartMove();
    // The same checker is reported repeatedly, so it is reports that count: {false, false} sends
    // the opponent's one twice and earns "Good".
    for (bool own : c.removed) {
      if (own)
        driver.CheckerRemoved(ownChecker);
      else
        driver.CheckerRemoved(opponentChecker);
    }
    if (c.turnCompleted) driver.TurnCompleted();
    const PlayerFeedbackController::Feedback* praise = feedback.GetFeedback();
    if (!c.praise) {
      EXPECT_EQ(praise, nullptr);
    } else {
      // Must be fatal, as the next line reads through the pointer.
      ASSERT_NE(praise, nullptr);
      EXPECT_EQ(praise->text, c.praise);
    }
  }
}

}  // namespace
}  // namespace dd

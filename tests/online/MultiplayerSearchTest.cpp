/*
 * Drives the life of an opponent search by hand, from its start through an answer or a time-out to
 * a match and its single result. Begin returns a token that later answers must carry, which is how
 * late news of an earlier search is told apart. Update is fed frame times and reports when the
 * limit ends the search. A match can start only after a ready answer or a time-out, and each test
 * builds its own search, so nothing carries over.
 */
#include "online/MultiplayerSearch.h"

#include <gtest/gtest.h>

namespace dd {
namespace {

using State = MultiplayerSearch::State;
using Outcome = MultiplayerSearch::Outcome;

TEST(MultiplayerSearch, OnlyTheRunningSearchsAnswersCount) {
  MultiplayerSearch search;
  const uint32_t first = search.Begin(true, 10);
  EXPECT_TRUE(search.Cancel());
  const uint32_t second = search.Begin(true, 10);
  // The cancelled search's service answers late: nothing happens.
  EXPECT_FALSE(search.AcceptReady(first));
  EXPECT_FALSE(search.AcceptFailure(first));
  EXPECT_TRUE(search.searching());
  EXPECT_TRUE(search.AcceptReady(second));
  // The same answer twice, or a failure after it, finds no search.
  EXPECT_FALSE(search.AcceptReady(second));
  EXPECT_FALSE(search.AcceptFailure(second));
  // Cancel succeeds only while a search runs, and the accepted answer has already ended this one.
  EXPECT_FALSE(search.Cancel());
}

TEST(MultiplayerSearch, AMatchStartsOnceAfterAReadyOrATimeOutAndEndsInOneResult) {
  MultiplayerSearch search;
  OnlineMatchContext context;
  context.bet = 50;
  EXPECT_FALSE(search.StartMatch(context));  // nothing searched
  const uint32_t token = search.Begin(true, 10);
  EXPECT_FALSE(search.StartMatch(context));  // still searching
  ASSERT_TRUE(search.AcceptReady(token));
  EXPECT_TRUE(search.StartMatch(context));
  EXPECT_FALSE(search.StartMatch(context));  // a second stake for the same search
  EXPECT_EQ(search.state(), State::InMatch);
  // The context given to StartMatch is kept through the match and handed out once, so the bet of
  // 50 cannot be settled twice.
  const auto result = search.Complete();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->bet, 50);
  EXPECT_FALSE(search.Complete().has_value());
  search.Reset();
  EXPECT_EQ(search.state(), State::Idle);
  EXPECT_FALSE(search.StartMatch(context));
}

TEST(MultiplayerSearch, TheLimitCountsUnscaledFramesAndZeroFiresOnTheNextFrame) {
  struct Case {
    const char* what;
    float limit;
    std::vector<float> frames;
    std::vector<Outcome> outcomes;
  };
  // In the two-second case the sum goes 1.0, 1.5, 2.1, so the third frame fires and the fourth
  // finds no search left. If the paused frame's -5 were added, the last case would stand at -3.9
  // instead of 1.1 and not fire.
  const Case cases[] = {
      {"a limit of 0", 0, {0.016f}, {Outcome::TimedOut}},
      {"a negative limit", -3, {0.0f}, {Outcome::TimedOut}},
      {"two seconds", 2, {1.0f, 0.5f, 0.6f, 1.0f}, {Outcome::None, Outcome::None, Outcome::TimedOut, Outcome::None}},
      {"a paused frame counts nothing", 1, {-5.0f, 0.5f, 0.6f}, {Outcome::None, Outcome::None, Outcome::TimedOut}},
  };
  for (const Case& c : cases) {
    MultiplayerSearch search;
    search.Begin(true, c.limit);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(search.Update(c.frames[i]), c.outcomes[i]) << c.what << " frame " << i;
    }
  }
  // With the first argument false the limit is ignored; otherwise this 0 would fire on the first
  // frame.
  MultiplayerSearch unlimited;
  unlimited.Begin(false, 0);
  EXPECT_EQ(unlimited.Update(1000), Outcome::None);
  EXPECT_TRUE(unlimited.searching());
}

TEST(MultiplayerSearch, ATimeOutAfterTheRoomFilledWaitsForTheMatchThenFails) {
  MultiplayerSearch late;
  uint32_t token = late.Begin(true, 1);
  late.RoomFilled(token);
  EXPECT_EQ(late.Update(1.5f), Outcome::None);
  EXPECT_EQ(late.Update(1.0f), Outcome::None);
  EXPECT_TRUE(late.AcceptReady(token));  // it came within the grace: a real match
  EXPECT_TRUE(late.StartMatch({}));

  MultiplayerSearch never;
  token = never.Begin(true, 1);
  never.RoomFilled(token);
  EXPECT_EQ(never.Update(1.5f), Outcome::None);
  // One update as long as the whole grace is enough to end it. Failed differs from TimedOut in
  // that no match may start afterwards.
  EXPECT_EQ(never.Update(MultiplayerSearch::kReadyGrace), Outcome::Failed);
  EXPECT_FALSE(never.StartMatch({}));  // no fake match the opponent would win unplayed
  EXPECT_FALSE(never.AcceptReady(token));
}

TEST(MultiplayerSearch, APlayerWhoLeftTheRoomBeforeTheMatchHoldsNoTimeOut) {
  MultiplayerSearch search;
  const uint32_t token = search.Begin(true, 1);
  search.RoomFilled(token);
  EXPECT_EQ(search.Update(1.5f), Outcome::None);  // the grace begins
  // Passing false takes the filled state back. The limit of 1 was already passed at 1.5, so the
  // next short frame times out without sitting through the rest of the grace.
  search.RoomFilled(token, false);
  EXPECT_EQ(search.Update(0.1f), Outcome::TimedOut) << "alone again: the fake opponent, not a failed search";
  EXPECT_TRUE(search.StartMatch({}));
}

TEST(MultiplayerSearch, AFilledRoomOfAnOldSearchDoesNotHoldTheNewOne) {
  MultiplayerSearch search;
  const uint32_t old = search.Begin(true, 1);
  search.Cancel();
  search.Begin(true, 1);
  // If the old token were accepted here, the update below would begin a grace and return None
  // instead of timing out.
  search.RoomFilled(old);
  EXPECT_EQ(search.Update(1.5f), Outcome::TimedOut);
  EXPECT_TRUE(search.StartMatch({}));
}

}  // namespace
}  // namespace dd

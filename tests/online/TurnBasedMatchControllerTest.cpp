#include "online/TurnBasedMatchController.h"

#include <cstring>
#include <string>
#include <vector>

#include "online/TwoDeviceMatch.h"

namespace dd::test {
namespace {

class ReplayedMatch : public TwoDeviceMatch<TurnBasedMatchController> {
 protected:
  // The replays each device began and ended, by struck piece, in order.
  struct Replays {
    std::vector<int> started, ended;
    std::vector<TurnRecord> kept;
  };

  void Follow(Device& d, Replays& r) {
    d.driver->onReplayStart.Subscribe([&r](int actor) { r.started.push_back(actor); });
    d.driver->onReplayEnd.Subscribe([&r](int actor) { r.ended.push_back(actor); });
    d.driver->onTurnRecorded.Subscribe([&r](const TurnRecord& t) { r.kept.push_back(t); });
  }

  static Checker* Piece(const Device& d, int index) {
    return d.driver->table().elements()[static_cast<size_t>(index)].get();
  }

  static void ExpectSameTurns(const Device& a, const Device& b) {
    ASSERT_EQ(a.boundaries.size(), b.boundaries.size());
    for (size_t t = 0; t < a.boundaries.size(); ++t) {
      const Boundary& x = a.boundaries[t];
      const Boundary& y = b.boundaries[t];
      EXPECT_EQ(x.code, y.code) << "turn " << t;
      EXPECT_EQ(x.value, y.value) << "turn " << t;
      EXPECT_EQ(x.counts[0], y.counts[0]) << "turn " << t;
      EXPECT_EQ(x.counts[1], y.counts[1]) << "turn " << t;
      EXPECT_EQ(x.hash, y.hash) << "turn " << t;
      ASSERT_EQ(x.pieces.size(), y.pieces.size());
      for (size_t i = 0; i < x.pieces.size(); ++i) {
        EXPECT_EQ(x.pieces[i].inPlay, y.pieces[i].inPlay) << "turn " << t << " piece " << i;
        // Both tables stand on the same integer references: the same floats, to the bit.
        EXPECT_EQ(std::memcmp(&x.pieces[i].position, &y.pieces[i].position, sizeof(Vector3)), 0)
            << "turn " << t << " piece " << i;
      }
    }
  }
};

TEST_F(ReplayedMatch, TwoBotsPlayAWholeMatchAndBothTablesAgreeToTheBitAtEveryTurn) {
  config.type = 0;  // no mines, nothing that moves by itself: a replayed level
  config.checkers = 5;
  Meet();
  Device& master = devices[0];
  Device& guest = devices[1];
  Replays masterReplays, guestReplays;
  Follow(master, masterReplays);
  Follow(guest, guestReplays);
  Start(master, true);
  Start(guest, true);
  ASSERT_TRUE(StepUntil([&] { return !master.results.empty() && !guest.results.empty(); }, 30 * 400))
      << "turns so far: " << master.boundaries.size();

  EXPECT_EQ(master.results, std::vector<MatchController::State>{MatchController::State::Completed});
  EXPECT_EQ(guest.results, std::vector<MatchController::State>{MatchController::State::Completed});
  EXPECT_EQ(master.winner, guest.winner);
  ASSERT_GE(master.boundaries.size(), 2u);
  EXPECT_EQ(master.boundaries.back().code, Driver::FINISH);
  ExpectSameTurns(master, guest);
  const Boundary& last = master.boundaries.back();
  EXPECT_GT(last.counts[master.winner], 0);
  EXPECT_EQ(last.counts[1 - master.winner], 0);
  // Every shot was replayed on the other table, whole.
  const int shots = master.driver->traffic().recordings + guest.driver->traffic().recordings;
  EXPECT_EQ(static_cast<int>(masterReplays.started.size() + guestReplays.started.size()), shots);
  EXPECT_EQ(masterReplays.started, masterReplays.ended);
  EXPECT_EQ(guestReplays.started, guestReplays.ended);
  // Each device kept every turn: its own shots and the other's, as the same records.
  EXPECT_EQ(static_cast<int>(masterReplays.kept.size()), shots);
  EXPECT_EQ(masterReplays.kept, guestReplays.kept);
  EXPECT_EQ(master.driver->traffic().streamUpdates + guest.driver->traffic().streamUpdates, 0);
  std::printf("replayed match: %zu turns; master sent %d commands, %d recordings (%zu bytes); guest %d, %d (%zu)\n",
              master.boundaries.size(), master.driver->traffic().commands, master.driver->traffic().recordings,
              master.driver->traffic().recordingBytes, guest.driver->traffic().commands,
              guest.driver->traffic().recordings, guest.driver->traffic().recordingBytes);
}

// The shooter knocks a piece off, shoots again and passes the turn, all before the
// other device has replayed its first shot: the held NEXT_TURN, the second recording
// and the decision after it are applied in that order, none lost.
TEST_F(ReplayedMatch, ARecordingThatArrivesDuringTheReplayWaitsBehindTheHeldDecision) {
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  Replays seen;
  Follow(*follower, seen);
  TurnPlayer& slow = *follower->driver->turnPlayer;
  slow.SetEnabled(false);  // this table's replays stand still until told
  const int own = shooter->driver->id() * config.checkers;
  const int target = follower->driver->id() * config.checkers;
  // The shooter's table only: the other's piece lies past the edge when the shot
  // begins; the recording carries it there and the rest takes it out on both tables.
  Checker* off = Piece(*shooter, target);
  off->Place(off->position() + Vector3(20.0f, 0.0f, 0.0f), off->rotation());
  const float ahead = shooter->driver->id() == 0 ? 1.0f : -1.0f;  // towards the middle
  ASSERT_TRUE(shooter->shoot(Piece(*shooter, own)->id, Vector3(0.0f, 0.0f, 0.3f * ahead)));
  shooter->shoot = nullptr;
  ASSERT_TRUE(StepUntil([&] { return shooter->boundaries.size() == 1; }, 30 * 30));
  EXPECT_EQ(shooter->boundaries[0].value, shooter->driver->id()) << "a clean knock-out: the shooter again";
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(shooter->shoot); }, 30));
  ASSERT_TRUE(shooter->shoot(Piece(*shooter, own + 1)->id, Vector3(0.0f, 0.0f, 0.05f * ahead)));
  ASSERT_TRUE(StepUntil([&] { return shooter->boundaries.size() == 2; }, 30 * 30));
  StepUntil([] { return false; }, 15);  // everything has arrived there
  EXPECT_TRUE(follower->boundaries.empty()) << "nothing applied while the first replay stands";
  EXPECT_EQ(seen.started, std::vector<int>{own});
  EXPECT_TRUE(follower->driver->holdsArrivals());

  slow.SetEnabled(true);
  ASSERT_TRUE(StepUntil([&] { return follower->boundaries.size() == 2; }, 30 * 30));
  EXPECT_EQ(seen.started, (std::vector<int>{own, own + 1}));
  EXPECT_EQ(seen.ended, seen.started);
  ExpectSameTurns(*shooter, *follower);
  EXPECT_EQ(follower->boundaries[1].counts[follower->driver->id()], config.checkers - 1);
  EXPECT_TRUE(follower->driver->isViewOwner()) << "the second decision passed the turn here";
  EXPECT_FALSE(follower->driver->holdsArrivals());
  EXPECT_TRUE(follower->results.empty());
  EXPECT_EQ(follower->Logged("dropped"), 0u);
}

// A recording the follower cannot replay would leave the tables apart: the match ends
// at once, the honest side the winner, as when the other leaves.
TEST_F(ReplayedMatch, ARefusedRecordingEndsTheMatchAsIfTheSenderLeft) {
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  const int own = shooter->driver->id() * config.checkers;
  shooter->net->controller->SendDataToOthers(own, {0, 0x01, 0x00});  // ends inside a key frame
  ASSERT_TRUE(StepUntil([&] { return !follower->results.empty(); }, 3 * 30));
  EXPECT_EQ(follower->results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(follower->winner, follower->driver->id());
  EXPECT_EQ(follower->Logged("refused a recording of 3 bytes"), 1u);
  // It left the room, so the sender hears it is alone and ends too.
  ASSERT_TRUE(StepUntil([&] { return !shooter->results.empty(); }, 3 * 30));
  EXPECT_EQ(shooter->results, std::vector<MatchController::State>{MatchController::State::Aborted});
}

TEST_F(ReplayedMatch, AFollowerThatHearsNothingEndsTheMatchAsIfTheOpponentLeft) {
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  shooter->driver->timer->SetEnabled(false);  // connected but silent: its turn never runs out
  const float wait =
      config.timeLimit + follower->driver->shotCap + follower->driver->turnDelay + follower->driver->watchdogGrace;
  StepUntil([] { return false; }, static_cast<int>((wait - 1.0f) * 30));
  EXPECT_TRUE(follower->results.empty()) << "the watchdog waits its whole time";
  ASSERT_TRUE(StepUntil([&] { return !follower->results.empty(); }, 3 * 30));
  EXPECT_EQ(follower->results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(follower->winner, follower->driver->id());
}

// The winning shot's FINISH arrives while its replay still runs, and the winner leaves
// the room as soon as it applied it: the follower still shows the whole shot and ends
// the match completed, not abandoned.
TEST_F(ReplayedMatch, AFinishDuringTheReplayEndsTheMatchCompletedAfterTheReplay) {
  config.checkers = 1;
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  Replays seen;
  Follow(*follower, seen);
  TurnPlayer& slow = *follower->driver->turnPlayer;
  slow.SetEnabled(false);
  Checker* last = Piece(*shooter, follower->driver->id());
  last->Place(last->position() + Vector3(20.0f, 0.0f, 0.0f), last->rotation());
  ASSERT_TRUE(shooter->shoot(Piece(*shooter, shooter->driver->id())->id,
                             Vector3(0.0f, 0.0f, shooter->driver->id() == 0 ? 0.1f : -0.1f)));
  ASSERT_TRUE(StepUntil([&] { return !shooter->results.empty(); }, 30 * 30));
  EXPECT_EQ(shooter->results, std::vector<MatchController::State>{MatchController::State::Completed});
  StepUntil([] { return false; }, 30);  // the winner has left the room by now
  EXPECT_TRUE(follower->results.empty()) << "the result waits for the replay";
  slow.SetEnabled(true);
  ASSERT_TRUE(StepUntil([&] { return !follower->results.empty(); }, 30 * 30));
  EXPECT_EQ(follower->results, std::vector<MatchController::State>{MatchController::State::Completed});
  EXPECT_EQ(follower->winner, shooter->driver->id());
  EXPECT_EQ(seen.ended.size(), 1u);
  ExpectSameTurns(*shooter, *follower);
}

}  // namespace
}  // namespace dd::test

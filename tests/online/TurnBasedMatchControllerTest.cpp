#include "online/TurnBasedMatchController.h"

#include <string>
#include <utility>
#include <vector>

#include "online/KeptTurn.h"
#include "online/PeerMisbehaviour.h"
#include "online/TwoDeviceMatch.h"

namespace dd::test {
namespace {

class ReplayedMatch : public TwoDeviceMatch<TurnBasedMatchController> {
 protected:
  // The replays each device began and ended, by struck piece, in order.
  struct Replays {
    std::vector<int> started, ended;
    std::vector<TurnRecord> kept;
    std::vector<size_t> keptTurn;  // the turn each one ends
  };

  void Follow(Device& d, Replays& r) {
    d.driver->onReplayStart.Subscribe([&r](int actor) { r.started.push_back(actor); });
    d.driver->onReplayEnd.Subscribe([&r](int actor) { r.ended.push_back(actor); });
    d.driver->onTurnRecorded.Subscribe([&r, &d](const TurnRecord& t) {
      r.kept.push_back(t);
      r.keptTurn.push_back(d.boundaries.size());
    });
  }

  // A kept turn laid out on a table of its own and replayed: the hash it ends on.
  uint64_t ReplayAlone(const TurnRecord& record) {
    Engine engine(Engine::Options{.seed = 2, .logSink = [](Log::Level, const std::string&) {}});
    PhysicsWorld::Settings physics;
    physics.contactDistance = 0.02f;
    PhysicsWorld::Install(engine, physics);
    Playground& table = BotMatchHarness::BuildTable(engine, assets.table, assets.checker);
    EXPECT_EQ(KeptTurn::Check(record, table), "");
    const std::vector<Checker*> pieces = KeptTurn::LayOut(engine, table, record);
    auto& player = engine.CreateGameObject("TurnPlayer").AddComponent<TurnPlayer>();
    KeptTurn::Prepare(player, record, pieces);
    bool ended = false;
    EXPECT_TRUE(player.Play(record.recording, [&] { ended = true; }));
    for (int i = 0; !ended && i < TurnPlayer::kMaxTime; ++i) engine.Frame(1.0f / 60);
    EXPECT_TRUE(ended);
    return KeptTurn::Hash(player, pieces);
  }

  static Checker* Piece(const Device& d, int index) {
    return d.driver->table().elements()[static_cast<size_t>(index)].get();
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
  ExpectSameTurns(master, guest, Placement::ToTheBit);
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
  // And each kept turn, played back on a table of its own, ends where the match did.
  for (size_t k = 0; k < masterReplays.kept.size(); ++k) {
    const size_t turn = masterReplays.keptTurn[k];
    ASSERT_LT(turn, master.boundaries.size());
    EXPECT_EQ(ReplayAlone(masterReplays.kept[k]), master.boundaries[turn].hash) << "turn " << turn;
  }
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
  ExpectSameTurns(*shooter, *follower, Placement::ToTheBit);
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
  // The sender hears why before it finds itself alone: it ends too, and not as a winner.
  ASSERT_TRUE(StepUntil([&] { return !shooter->results.empty(); }, 3 * 30));
  EXPECT_EQ(shooter->results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(shooter->winner, follower->driver->id()) << "only one side wins";
  EXPECT_EQ(shooter->Logged("the opponent could not replay this device's turn 0"), 1u);
}

TEST_F(ReplayedMatch, WhatTheServiceRefusesEndsTheMatchOnBothDevicesAtOnce) {
  // A recording larger than this service takes is refused to its sender: the sender ends
  // at once instead of waiting for an answer that cannot come, and the other hears it go.
  servers_.clear();
  server::ServerOptions small = Options();
  small.maxMessageBytes = 64 * 1024;
  directory_ = &AddServer(small);
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  const int own = shooter->driver->id() * config.checkers;
  shooter->net->controller->SendDataToOthers(own, std::vector<uint8_t>(100 * 1024, 1));
  ASSERT_TRUE(StepUntil([&] { return !shooter->results.empty() && !follower->results.empty(); }, 3 * 30));
  EXPECT_EQ(shooter->results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(shooter->winner, follower->driver->id());
  EXPECT_EQ(follower->winner, follower->driver->id());
  EXPECT_EQ(shooter->Logged("the service refused Call"), 1u);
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
  ExpectSameTurns(*shooter, *follower, Placement::ToTheBit);
}

// The booster kicks the struck piece on the shooter's table, inside the recorded shot,
// so the replay carries it and the tables still agree to the bit.
TEST_F(ReplayedMatch, ABoosterPressedByTheFollowerIsPartOfTheRecordedShot) {
  withBoosters = true;
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  EXPECT_TRUE(follower->booster->active());
  EXPECT_FALSE(shooter->booster->active()) << "no button in one's own turn";
  ASSERT_TRUE(follower->booster->Press());
  EXPECT_FALSE(follower->booster->Press()) << "one a turn";
  ASSERT_TRUE(StepUntil([&] { return shooter->booster->activeBooster() != nullptr; }, 30)) << "armed for the strike";
  const int own = shooter->driver->id() * config.checkers;
  ASSERT_TRUE(
      shooter->shoot(Piece(*shooter, own)->id, Vector3(0.0f, 0.0f, shooter->driver->id() == 0 ? 0.05f : -0.05f)));
  EXPECT_EQ(shooter->booster->activeBooster(), nullptr) << "spent on the strike";
  ASSERT_TRUE(StepUntil([&] { return !follower->boundaries.empty() && !shooter->boundaries.empty(); }, 40 * 30));
  ExpectSameTurns(*shooter, *follower, Placement::ToTheBit);
  const int next = shooter->boundaries[0].value;
  EXPECT_EQ(shooter->booster->active(), next != shooter->driver->id());
  EXPECT_EQ(follower->booster->active(), next != follower->driver->id());
  EXPECT_FALSE(follower->booster->usedThisTurn());
}

// A drawn round while the other table still replays the drawing shot: the next round's
// first recording and decision arrive before that table has laid the round out, and
// wait for it.
TEST_F(ReplayedMatch, WhatArrivesForTheNextRoundWaitsUntilThatRoundIsLaidOut) {
  config.checkers = 1;
  config.timeLimit = 1.0f;
  auto [starter, other] = StartByHand();
  ASSERT_NE(starter, nullptr);
  // The starter lets its turn run out.
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(other->shoot); }, 3 * 30));
  TurnPlayer& slow = *starter->driver->turnPlayer;
  slow.SetEnabled(false);
  Replays seen;
  Follow(*starter, seen);
  // The other side clears both sides at once: the starter's piece lies past the edge
  // on its table, and its own is shot off over its own edge.
  const int mine = other->driver->id(), theirs = starter->driver->id();
  Checker* far = Piece(*other, theirs);
  far->Place(far->position() + Vector3(20.0f, 0.0f, 0.0f), far->rotation());
  Checker* own = Piece(*other, mine);
  const float out = own->position().z > 0 ? 1.0f : -1.0f;
  own->Place({own->position().x, own->position().y, 4.6f * out}, own->rotation());
  auto shoot = std::exchange(other->shoot, nullptr);
  ASSERT_TRUE(shoot(own->id, Vector3(0.0f, 0.0f, out)));
  ASSERT_TRUE(StepUntil([&] { return other->boundaries.size() == 2; }, 30 * 30));
  ASSERT_EQ(other->boundaries[1].code, Driver::NEXT_ROUND);
  // The next round begins with the other side (the starter began this one).
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(other->shoot); }, 3 * 30));
  const float ahead = -out;
  ASSERT_TRUE(other->shoot(Piece(*other, mine)->id, Vector3(0.0f, 0.0f, 0.05f * ahead)));
  ASSERT_TRUE(StepUntil([&] { return other->boundaries.size() == 3; }, 30 * 30));
  StepUntil([] { return false; }, 15);
  EXPECT_EQ(starter->boundaries.size(), 1u) << "only the time-out, the draw waits behind its replay";
  EXPECT_TRUE(starter->driver->holdsArrivals());

  slow.SetEnabled(true);
  ASSERT_TRUE(StepUntil([&] { return starter->boundaries.size() == 3; }, 30 * 30));
  EXPECT_EQ(seen.started.size(), 2u);
  EXPECT_EQ(seen.ended, seen.started);
  ExpectSameTurns(*starter, *other, Placement::ToTheBit);
  EXPECT_TRUE(starter->driver->isViewOwner()) << "the new round's second turn is here";
  EXPECT_EQ(starter->driver->GetCheckers(theirs).size(), 1u) << "laid out afresh";
  EXPECT_FALSE(starter->driver->holdsArrivals());
  EXPECT_EQ(starter->Logged("dropped"), 0u);
  EXPECT_EQ(starter->Logged("refused"), 0u);
}

// Timing cases around the match's ends, on both devices.
TEST_F(ReplayedMatch, LeavingDuringTheCountdownMakesTheStayerTheWinnerBeforeAnyTurn) {
  Meet();
  Device& master = devices[0];
  Device& guest = devices[1];
  Start(master, false);
  Start(guest, false);
  Step();
  guest.driver->OnMenuClicked();
  guest.driver->OnPauseCommand(RoundDriver::PauseCommand::Quit);
  EXPECT_EQ(guest.results, std::vector<MatchController::State>{MatchController::State::Aborted});
  ASSERT_TRUE(StepUntil([&] { return !master.results.empty(); }, 3 * 30));
  EXPECT_EQ(master.results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(master.winner, 0);
  EXPECT_FALSE(master.driver->started()) << "no START_MATCH after the other left";
  StepUntil([] { return false; }, 2 * 30);
  EXPECT_EQ(master.results.size(), 1u);
  EXPECT_TRUE(master.boundaries.empty());
}

// Both menus opened before the winning shot, answered Quit in the round delay after it:
// the menus were closed by the decision and their late answers change nothing.
TEST_F(ReplayedMatch, AMenuLeftOpenOverTheWinningShotCannotTurnTheWinIntoAnAbandon) {
  config.checkers = 1;
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  int closed = 0;
  for (Device* d : {shooter, follower}) {
    d->driver->onMenuClosed.Subscribe([&closed] { ++closed; });
    d->driver->OnMenuClicked();
    ASSERT_TRUE(d->driver->paused()) << "the menu is open";
  }
  Checker* last = Piece(*shooter, follower->driver->id());
  last->Place(last->position() + Vector3(20.0f, 0.0f, 0.0f), last->rotation());
  ASSERT_TRUE(shooter->shoot(Piece(*shooter, shooter->driver->id())->id,
                             Vector3(0.0f, 0.0f, shooter->driver->id() == 0 ? 0.1f : -0.1f)));
  ASSERT_TRUE(StepUntil([&] { return !follower->boundaries.empty(); }, 30 * 30));
  ASSERT_EQ(follower->boundaries[0].code, Driver::FINISH);
  ASSERT_TRUE(follower->results.empty()) << "still in the round delay";
  EXPECT_EQ(closed, 2);
  for (Device* d : {shooter, follower}) d->driver->OnPauseCommand(RoundDriver::PauseCommand::Quit);
  ASSERT_TRUE(StepUntil([&] { return !shooter->results.empty() && !follower->results.empty(); }, 3 * 30));
  for (Device* d : {shooter, follower}) {
    EXPECT_EQ(d->results, std::vector<MatchController::State>{MatchController::State::Completed});
    EXPECT_EQ(d->winner, shooter->driver->id());
  }
}

// Each kind of bad value a peer can send to a turn-replay match: a command is dropped
// with one line and the turn ends alike on both tables; anything sent as data is taken
// for a recording, checked whole, refused, and the match ends as if the sender left.
// (The stream and mine kinds belong to the streamed match alone.)
TEST_F(ReplayedMatch, EachKindOfBadValueIsDroppedOrEndsTheMatchAsTheRulesSay) {
  using Kind = PeerMisbehaviour::Kind;
  using Moment = PeerMisbehaviour::Moment;
  enum class Then { PlaysOn, Ends };
  const std::vector<std::pair<Kind, Then>> rows = {
      {Kind::BadSide, Then::PlaysOn},         {Kind::PieceOutOfRange, Then::PlaysOn},
      {Kind::WrongSidesPiece, Then::PlaysOn}, {Kind::SecondStrike, Then::PlaysOn},
      {Kind::MineOutOfRange, Then::PlaysOn},  {Kind::FromNonShooter, Then::PlaysOn},
      {Kind::StartTwice, Then::PlaysOn},      {Kind::UnknownCommand, Then::PlaysOn},
      {Kind::BoosterKind, Then::PlaysOn},     {Kind::RecordLength, Then::Ends},
      {Kind::RecordMask, Then::Ends},         {Kind::UnknownData, Then::Ends},
      {Kind::RecordingLength, Then::Ends},    {Kind::RecordingActor, Then::Ends},
      {Kind::RecordingTimes, Then::Ends},     {Kind::RecordingPiece, Then::Ends},
  };
  for (const auto& [kind, then] : rows) {
    const PeerMisbehaviour::KindInfo& info = PeerMisbehaviour::Info(kind);
    SCOPED_TRACE(info.name);
    TearDown();
    servers_.clear();
    directory_ = &AddServer();
    withBoosters = kind == Kind::BoosterKind;
    auto [shooter, follower] = StartByHand();
    ASSERT_NE(shooter, nullptr);
    Device& peer = info.moment == Moment::OpponentTurn ? *follower : *shooter;
    Device& honest = &peer == shooter ? *follower : *shooter;
    auto& bad = peer.net->engine.CreateGameObject("Misbehaviour").AddComponent<PeerMisbehaviour>();
    bad.Init(kind, *peer.net->controller, *peer.driver, peer.driver->id());
    Step();
    const int own = shooter->driver->GetCheckers(shooter->driver->id()).front()->id;
    ASSERT_TRUE(shooter->shoot(own, Vector3(0.0f, 0.0f, 0.05f)));
    EXPECT_TRUE(StepUntil([&] { return bad.sent() > 0; }, 30));
    if (then == Then::Ends) {
      ASSERT_TRUE(StepUntil([&] { return !honest.results.empty(); }, 5 * 30));
      EXPECT_EQ(honest.results, std::vector<MatchController::State>{MatchController::State::Aborted});
      EXPECT_EQ(honest.winner, honest.driver->id());
      EXPECT_EQ(honest.Logged("refused a recording"), 1u);
      // The sender of what was refused ends too, told it lost: one winner.
      ASSERT_TRUE(StepUntil([&] { return !peer.results.empty(); }, 3 * 30));
      EXPECT_EQ(peer.results, std::vector<MatchController::State>{MatchController::State::Aborted});
      EXPECT_EQ(peer.winner, honest.driver->id());
      continue;
    }
    ASSERT_TRUE(StepUntil([&] { return !follower->boundaries.empty() && !shooter->boundaries.empty(); }, 40 * 30));
    EXPECT_EQ(honest.Dropped(""), 1u);
    EXPECT_EQ(shooter->boundaries[0].hash, follower->boundaries[0].hash);
    EXPECT_EQ(shooter->boundaries[0].value, follower->boundaries[0].value);
    EXPECT_TRUE(shooter->results.empty() && follower->results.empty());
  }
}

}  // namespace
}  // namespace dd::test

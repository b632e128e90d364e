#include "online/MultiMatchController.h"

#include <cmath>
#include <string>
#include <vector>

#include "online/PeerMisbehaviour.h"
#include "online/TwoDeviceMatch.h"
#include "table/Mine.h"

namespace dd::test {
namespace {

class StreamedMatch : public TwoDeviceMatch<MultiMatchController> {};

TEST_F(StreamedMatch, TwoBotsPlayAWholeMatchAndBothTablesAgreeAtEveryTurn) {
  // The streamed levels are the ones with moving elements: two of them and a mine here.
  config.type = 7;
  paced = true;
  Meet();
  Device& master = devices[0];
  Device& guest = devices[1];
  Start(master, true);
  Start(guest, true);
  EXPECT_EQ(master.driver->id(), 0);
  EXPECT_EQ(guest.driver->id(), 1);
  // A match of three pieces a side is a few dozen turns at most.
  ASSERT_TRUE(StepUntil([&] { return !master.results.empty() && !guest.results.empty(); }, 30 * 400))
      << "turns so far: " << master.boundaries.size();

  EXPECT_EQ(master.results, std::vector<MatchController::State>{MatchController::State::Completed});
  EXPECT_EQ(guest.results, std::vector<MatchController::State>{MatchController::State::Completed});
  EXPECT_EQ(master.winner, guest.winner);
  EXPECT_TRUE(master.winner == 0 || master.winner == 1);
  ASSERT_EQ(master.boundaries.size(), guest.boundaries.size());
  ASSERT_GE(master.boundaries.size(), 2u);
  EXPECT_EQ(master.boundaries.back().code, Driver::FINISH);
  // The streamed tables agree on the rest records to the last bit; the pieces stand
  // there within the physics' own settling.
  ExpectSameTurns(master, guest, Placement::Near);
  // The winner's side still has pieces, the loser's none, on both tables.
  const Boundary& last = master.boundaries.back();
  EXPECT_GT(last.counts[master.winner], 0);
  EXPECT_EQ(last.counts[1 - master.winner], 0);
  // The other side's strikes moved their copies here before the rest records came. Not
  // every one need show it: a disc the mine throws flies as an animation, and a short
  // push may settle between two updates of a stream paced by the wall clock.
  size_t followed = 0, moved = 0;
  for (const Device* d : {&master, &guest})
    for (const StrikeWatch::Strike& strike : d->strikes.followed) {
      ++followed;
      moved += strike.movingFrames > 0 ? 1 : 0;
    }
  EXPECT_GT(followed, 0u);
  EXPECT_GE(2 * moved, followed) << moved << " of " << followed << " followed strikes moved";
  const Driver::Traffic& mt = master.driver->traffic();
  const Driver::Traffic& gt = guest.driver->traffic();
  EXPECT_GT(mt.records + gt.records, 0);
  EXPECT_GT(mt.streamUpdates + gt.streamUpdates, 0);
  std::printf(
      "streamed match: %zu turns; master sent %d commands, %d records (%zu bytes), %d stream updates (%zu "
      "bytes); guest %d, %d (%zu), %d (%zu)\n",
      master.boundaries.size(), mt.commands, mt.records, mt.recordBytes, mt.streamUpdates, mt.streamBytes, gt.commands,
      gt.records, gt.recordBytes, gt.streamUpdates, gt.streamBytes);
}

TEST_F(StreamedMatch, HostileCommandsAreEachDroppedWithOneLineAndChangeNothing) {
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  ASSERT_TRUE(shooter->shoot);
  NetworkingController& fromShooter = *shooter->net->controller;
  NetworkingController& fromFollower = *follower->net->controller;
  const int shooterSide = shooter->driver->id(), followerSide = follower->driver->id();
  const int32_t followersPiece = followerSide * config.checkers;
  RigidbodyData record;
  record.index = static_cast<uint8_t>(shooterSide * config.checkers);
  record.position = {0.1f, 0.2f, 0.3f};
  const std::vector<uint8_t> good = RigidbodyData::Serialize(record);
  record.index = 200;
  const std::vector<uint8_t> pastTable = RigidbodyData::Serialize(record);

  struct Case {
    std::string name;
    std::function<void()> send;
    Device* honest;
    std::string dropped;  // the log line's start after "dropped "
  };
  const std::vector<Case> cases = {
      {"a side that does not exist", [&] { fromShooter.SendToAll(Driver::NEXT_TURN, 5); }, follower, "NEXT_TURN 5"},
      {"a winner below 0", [&] { fromShooter.SendToAll(Driver::FINISH, -1); }, follower, "FINISH -1"},
      {"a second start", [&] { fromShooter.SendToAll(Driver::START_MATCH, 0); }, follower, "START_MATCH"},
      {"a strike past the table", [&] { fromShooter.SendToOthers(Driver::HIT, 99); }, follower, "HIT 99"},
      {"a strike of the follower's piece", [&] { fromShooter.SendToOthers(Driver::HIT, followersPiece); }, follower,
       "HIT " + std::to_string(followersPiece)},
      {"a mine the table has not", [&] { fromShooter.SendToOthers(Driver::EXPLODED, 1); }, follower, "EXPLODED"},
      {"an unknown command", [&] { fromShooter.SendToOthers(42, 0); }, follower, "command 42"},
      {"a record cut short",
       [&] {
         fromShooter.SendDataToOthers(Driver::SYNC_CHECKER, {1, 0});
       },
       follower, "data 7 of 2 bytes"},
      {"a record past the table", [&] { fromShooter.SendDataToOthers(Driver::SYNC_CHECKER, pastTable); }, follower,
       "data 7"},
      {"data of another kind", [&] { fromShooter.SendDataToOthers(9, good); }, follower, "data 9"},
      {"a decision from the follower", [&] { fromFollower.SendToOthers(Driver::NEXT_TURN, followerSide); }, shooter,
       "NEXT_TURN"},
      {"a strike from the follower", [&] { fromFollower.SendToOthers(Driver::HIT, followersPiece); }, shooter, "HIT"},
      {"a record from the follower", [&] { fromFollower.SendDataToOthers(Driver::SYNC_CHECKER, good); }, shooter,
       "data 7"},
  };
  for (const Case& c : cases) {
    const size_t before = c.honest->Dropped("");
    const size_t named = c.honest->Dropped(c.dropped);
    c.send();
    EXPECT_TRUE(StepUntil([&] { return c.honest->Dropped("") > before; }, 60)) << c.name;
    StepUntil([] { return false; }, 5);  // nothing more comes of it
    EXPECT_EQ(c.honest->Dropped(""), before + 1) << c.name;
    EXPECT_EQ(c.honest->Dropped(c.dropped), named + 1) << c.name;
  }
  // Nothing of it was applied: the same turn is open, every piece in play, no decision.
  for (Device* d : {shooter, follower}) {
    EXPECT_TRUE(d->boundaries.empty());
    EXPECT_TRUE(d->results.empty());
    EXPECT_EQ(d->driver->GetCheckers(0).size(), 3u);
    EXPECT_EQ(d->driver->GetCheckers(1).size(), 3u);
  }
  EXPECT_TRUE(shooter->driver->turnOpen());

  // A decision of the shooter is taken once; the same one again is dropped.
  const size_t before = follower->Dropped("NEXT_TURN");
  fromShooter.SendToAll(Driver::NEXT_TURN, followerSide);
  fromShooter.SendToAll(Driver::NEXT_TURN, followerSide);
  ASSERT_TRUE(StepUntil([&] { return follower->Dropped("NEXT_TURN") > before; }, 60));
  StepUntil([] { return false; }, 5);
  EXPECT_EQ(follower->boundaries.size(), 1u);
  EXPECT_EQ(shooter->boundaries.size(), 1u);
  EXPECT_EQ(follower->Dropped("NEXT_TURN"), before + 1);
  EXPECT_TRUE(follower->driver->isViewOwner());
  EXPECT_FALSE(shooter->driver->isViewOwner());
}

TEST_F(StreamedMatch, TheFollowerPlacesItsPiecesExactlyWhereTheShooterPlacedItsOwn) {
  // A pose that arrives as -4.029, which does not survive a second rounding (it reads
  // back as -4.028): the shooter must place its pieces at what the bytes say.
  RigidbodyData probe;
  probe.position = {-2.7995f, 0.5f, -4.0295f};
  const RigidbodyData once = *RigidbodyData::Deserialize(RigidbodyData::Serialize(probe));
  const RigidbodyData twice = *RigidbodyData::Deserialize(RigidbodyData::Serialize(once));
  ASSERT_FALSE(once == twice) << "the probe pose no longer shows the fault";

  config.timeLimit = 2.0f;
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  const int index = shooter->driver->id() * config.checkers;
  Checker* mine = shooter->driver->stream()->elements[static_cast<size_t>(index)].checker();
  ASSERT_NE(mine, nullptr);
  mine->Place(probe.position, Quaternion::identity());
  // The turn runs out: the shooter sends its rest records and passes the turn.
  ASSERT_TRUE(StepUntil([&] { return !follower->boundaries.empty() && !shooter->boundaries.empty(); }, 4 * 30));
  EXPECT_EQ(shooter->boundaries[0].restRecords, follower->boundaries[0].restRecords);
  const PieceState& here = shooter->boundaries[0].pieces[static_cast<size_t>(index)];
  const PieceState& there = follower->boundaries[0].pieces[static_cast<size_t>(index)];
  EXPECT_EQ(here.position.x, there.position.x);
  EXPECT_EQ(here.position.z, there.position.z);
  EXPECT_NEAR(here.position.z, -4.029f, 0.0011f);
}

TEST_F(StreamedMatch, AMineThatGoesOffInTheShotBlowsTheSamePiecesOffBothTablesOnce) {
  config.type = 7;  // moving elements and one mine
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  std::vector<Mine*> mines[2] = {shooter->net->engine.FindObjectsOfType<Mine>(),
                                 follower->net->engine.FindObjectsOfType<Mine>()};
  ASSERT_EQ(mines[0].size(), 1u);
  ASSERT_EQ(mines[1].size(), 1u);
  // One of the follower's pieces lies by the mine on both tables.
  const int target = follower->driver->id() * config.checkers;
  const Vector3 spot = mines[0][0]->position() + Vector3(0.3f, 0.0f, 0.0f);
  for (Device* d : {shooter, follower}) {
    Checker* c = d->driver->stream()->elements[static_cast<size_t>(target)].checker();
    ASSERT_NE(c, nullptr);
    c->Place({spot.x, c->position().y, spot.z}, c->rotation());
  }
  const int own = shooter->driver->GetCheckers(shooter->driver->id()).front()->id;
  ASSERT_TRUE(shooter->shoot(own, Vector3(0.0f, 0.0f, 0.05f)));
  Checker* far = follower->driver->stream()->elements[static_cast<size_t>(target)].checker();
  ASSERT_TRUE(StepUntil([&] { return !follower->strikes.followed.empty(); }, 30)) << "the strike arrives";
  ASSERT_TRUE(far->inGame());
  mines[0][0]->Explode();  // the shot reaches the mine on the shooter's table
  ASSERT_TRUE(StepUntil([&] { return !far->inGame(); }, 30)) << "the follower blew the same piece off";
  // The same mine again is refused.
  shooter->net->controller->SendToOthers(Driver::EXPLODED, MultiMatchCommandGate::Exploded(0, 1u << target));
  ASSERT_TRUE(StepUntil([&] { return follower->Dropped("EXPLODED") > 0; }, 30));
  ASSERT_TRUE(StepUntil([&] { return !follower->boundaries.empty() && !shooter->boundaries.empty(); }, 40 * 30));
  for (Device* d : {shooter, follower}) {
    EXPECT_EQ(d->boundaries[0].counts[follower->driver->id()], config.checkers - 1);
    EXPECT_FALSE(d->boundaries[0].pieces[static_cast<size_t>(target)].inPlay);
  }
  EXPECT_EQ(shooter->boundaries[0].restRecords, follower->boundaries[0].restRecords);
  EXPECT_EQ(follower->Dropped("EXPLODED"), 1u);
  EXPECT_EQ(follower->Dropped(""), 1u);
}

TEST_F(StreamedMatch, ABoosterPressedByTheFollowerKicksTheShootersPieceOnceAndTheTablesAgree) {
  withBoosters = true;
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  EXPECT_TRUE(follower->booster->active());
  EXPECT_TRUE(follower->booster->buttonShown());
  EXPECT_FALSE(shooter->booster->active()) << "no button in one's own turn";
  ASSERT_TRUE(follower->booster->Press());
  EXPECT_FALSE(follower->booster->Press()) << "one a turn";
  EXPECT_EQ(follower->boostersUsed, std::vector<int>{0});
  ASSERT_TRUE(StepUntil([&] { return shooter->booster->activeBooster() != nullptr; }, 30)) << "armed for the strike";
  const int own = shooter->driver->GetCheckers(shooter->driver->id()).front()->id;
  ASSERT_TRUE(shooter->shoot(own, Vector3(0.0f, 0.0f, 0.05f)));
  EXPECT_EQ(shooter->booster->activeBooster(), nullptr) << "spent on the strike";
  EXPECT_TRUE(shooter->booster->usedThisTurn());
  ASSERT_TRUE(StepUntil([&] { return !follower->boundaries.empty() && !shooter->boundaries.empty(); }, 40 * 30));
  EXPECT_EQ(shooter->boundaries[0].restRecords, follower->boundaries[0].restRecords);
  // The next turn gives the button to whoever does not shoot, fresh.
  const int next = shooter->boundaries[0].value;
  EXPECT_EQ(shooter->booster->active(), next != shooter->driver->id());
  EXPECT_EQ(follower->booster->active(), next != follower->driver->id());
  EXPECT_FALSE(follower->booster->usedThisTurn());
}

TEST_F(StreamedMatch, WhatTheServiceRefusesEndsTheMatchOnBothDevicesAtOnce) {
  // A service whose burst is smaller than the shooter's end of turn (a record of each
  // of the six pieces and the decision, all in one frame): part of it is refused.
  servers_.clear();
  server::ServerOptions tight = Options();
  tight.rate = 1000;
  tight.burst = 4;
  directory_ = &AddServer(tight);
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  ASSERT_TRUE(shooter->shoot);
  const int own = shooter->driver->GetCheckers(shooter->driver->id()).front()->id;
  ASSERT_TRUE(shooter->shoot(own, Vector3(0.0f, 0.0f, 0.05f)));
  // Rest, the turn delay and the refusal's way back: a few seconds, far below the
  // follower's watchdog, which is what would end it otherwise.
  ASSERT_TRUE(StepUntil([&] { return !shooter->results.empty() && !follower->results.empty(); }, 6 * 30));

  EXPECT_EQ(shooter->results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(follower->results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(shooter->winner, follower->driver->id()) << "what it sent did not get through: it loses";
  EXPECT_EQ(follower->winner, follower->driver->id());
  bool logged = false;
  for (const std::string& l : shooter->net->log) logged |= l.find("refused") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(StreamedMatch, AnOnlineTimeLimitOfZeroOrLessIsRefused) {
  Meet();
  for (float limit : {0.0f, -1.0f, std::nanf("")}) {
    config.timeLimit = limit;
    Device& d = devices[0];
    d.results.clear();
    Start(d, false);
    EXPECT_EQ(d.results, std::vector<MatchController::State>{MatchController::State::Aborted}) << limit;
    EXPECT_FALSE(d.driver->started());
  }
  bool logged = false;
  for (const std::string& l : devices[0].net->log) logged |= l.find("never runs out") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(StreamedMatch, AFollowerThatHearsNothingEndsTheMatchAsIfTheOpponentLeft) {
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  // The shooter stays connected but silent: no shot, and its turn never runs out.
  shooter->driver->timer->SetEnabled(false);
  const float wait =
      config.timeLimit + follower->driver->shotCap + follower->driver->turnDelay + follower->driver->watchdogGrace;
  StepUntil([] { return false; }, static_cast<int>((wait - 1.0f) * 30));
  EXPECT_TRUE(follower->results.empty()) << "the watchdog waits its whole time";
  ASSERT_TRUE(StepUntil([&] { return !follower->results.empty(); }, 3 * 30));
  EXPECT_EQ(follower->results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(follower->winner, follower->driver->id());
  // It left the room, so the silent side hears that it is alone and ends too.
  ASSERT_TRUE(StepUntil([&] { return !shooter->results.empty(); }, 3 * 30));
  EXPECT_EQ(shooter->results, std::vector<MatchController::State>{MatchController::State::Aborted});
}

TEST_F(StreamedMatch, AGuestWhoseMasterNeverStartsEndsAsIfTheOpponentLeft) {
  Meet();
  Device& guest = devices[1];
  Start(guest, false);  // the master's device never starts its driver: no die, no start
  const float wait = config.startDelay + config.timeLimit + guest.driver->shotCap + guest.driver->turnDelay +
                     guest.driver->watchdogGrace;
  StepUntil([] { return false; }, static_cast<int>((wait - 1.0f) * 30));
  EXPECT_TRUE(guest.results.empty());
  ASSERT_TRUE(StepUntil([&] { return !guest.results.empty(); }, 3 * 30));
  EXPECT_EQ(guest.results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(guest.winner, 1);
  EXPECT_FALSE(guest.driver->started());
}

TEST_F(StreamedMatch, LeavingEndsTheMatchOnBothDevicesWithTheStayerAsWinner) {
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  // The shooter quits from its menu: it loses at once, the follower wins after its delay.
  shooter->driver->OnMenuClicked();
  EXPECT_EQ(shooter->net->engine.time().timeScale, 1.0f) << "an online menu never pauses";
  shooter->driver->OnPauseCommand(RoundDriver::PauseCommand::Quit);
  EXPECT_EQ(shooter->results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(shooter->winner, follower->driver->id());
  ASSERT_TRUE(StepUntil([&] { return !follower->results.empty(); }, 3 * 30));
  EXPECT_EQ(follower->results, std::vector<MatchController::State>{MatchController::State::Aborted});
  EXPECT_EQ(follower->winner, follower->driver->id());
  // Nothing more is reported, whatever arrives later.
  StepUntil([] { return false; }, 30);
  EXPECT_EQ(follower->results.size(), 1u);
  EXPECT_EQ(shooter->results.size(), 1u);
}

// Each kind of bad value a peer can send, on top of its honest play, at the moment it is
// meant to fool: the honest device drops it with one line and the turn ends on the same
// tables on both devices, the match playing on.
TEST_F(StreamedMatch, EachKindOfBadValueFromThePeerIsDroppedWithOneLineAndTheTurnEndsAlike) {
  using Kind = PeerMisbehaviour::Kind;
  using Moment = PeerMisbehaviour::Moment;
  struct Row {
    Kind kind;
    int level = 0;  // 7: moving elements and a mine
  };
  const std::vector<Row> rows = {
      {Kind::BadSide},        {Kind::PieceOutOfRange}, {Kind::WrongSidesPiece},
      {Kind::SecondStrike},   {Kind::MineOutOfRange},  {Kind::MineTwice, 7},
      {Kind::RecordLength},   {Kind::RecordMask},      {Kind::NonFiniteStream, 7},
      {Kind::FromNonShooter}, {Kind::StartTwice},      {Kind::BoosterKind},
      {Kind::UnknownCommand}, {Kind::UnknownData},     {Kind::RecordingLength},
      {Kind::RecordingActor}, {Kind::RecordingTimes},  {Kind::RecordingPiece},
  };
  ASSERT_EQ(rows.size(), PeerMisbehaviour::Kinds().size()) << "every kind has its row";
  for (const Row& row : rows) {
    const PeerMisbehaviour::KindInfo& info = PeerMisbehaviour::Info(row.kind);
    SCOPED_TRACE(info.name);
    TearDown();
    servers_.clear();
    directory_ = &AddServer();
    config.type = row.level;
    withBoosters = row.kind == Kind::BoosterKind;
    auto [shooter, follower] = StartByHand();
    ASSERT_NE(shooter, nullptr);
    // Who misbehaves: the side whose moment it is first.
    Device& peer = info.moment == Moment::OpponentTurn ? *follower : *shooter;
    Device& honest = &peer == shooter ? *follower : *shooter;
    auto& bad = peer.net->engine.CreateGameObject("Misbehaviour").AddComponent<PeerMisbehaviour>();
    bad.Init(row.kind, *peer.net->controller, *peer.driver, peer.driver->id());
    if (row.kind == Kind::MineTwice) {
      // The shot reaches the mine on the shooter's table, with a follower's piece by it.
      const int target = follower->driver->id() * config.checkers;
      for (Device* d : {shooter, follower}) {
        Mine* mine = d->net->engine.FindObjectsOfType<Mine>().front();
        Checker* c = d->driver->stream()->elements[static_cast<size_t>(target)].checker();
        c->Place(mine->position() + Vector3(0.3f, 0.0f, 0.0f), c->rotation());
      }
    }
    Step();
    const int own = shooter->driver->GetCheckers(shooter->driver->id()).front()->id;
    ASSERT_TRUE(shooter->shoot(own, Vector3(0.0f, 0.0f, 0.05f)));
    if (row.kind == Kind::MineTwice) {
      ASSERT_TRUE(StepUntil([&] { return !follower->strikes.followed.empty(); }, 30));
      shooter->net->engine.FindObjectsOfType<Mine>().front()->Explode();
    }
    ASSERT_TRUE(StepUntil([&] { return !follower->boundaries.empty() && !shooter->boundaries.empty(); }, 40 * 30));
    EXPECT_EQ(bad.sent(), 1);
    EXPECT_EQ(honest.Dropped(""), 1u);
    size_t named = 0;
    for (const std::string& l : honest.net->log) named += l.find(info.refusal) != std::string::npos ? 1 : 0;
    EXPECT_EQ(named, 1u) << "the line says what was wrong: " << info.refusal;
    // Nothing of it was applied: one decision, the same on both tables, nobody finished.
    EXPECT_EQ(shooter->boundaries.size(), 1u);
    EXPECT_EQ(follower->boundaries.size(), 1u);
    EXPECT_EQ(shooter->boundaries[0].code, follower->boundaries[0].code);
    EXPECT_EQ(shooter->boundaries[0].value, follower->boundaries[0].value);
    EXPECT_EQ(shooter->boundaries[0].restRecords, follower->boundaries[0].restRecords);
    EXPECT_TRUE(shooter->results.empty());
    EXPECT_TRUE(follower->results.empty());
  }
}

}  // namespace
}  // namespace dd::test

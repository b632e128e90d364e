// The streamed match between two games stepped in lock step: a whole match repeats to
// the frame, and the timing cases land on the frame the test picks.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "online/LockstepFixture.h"
#include "online/PeerMisbehaviour.h"
#include "online/TurnBasedMatchController.h"
#include "table/Checker.h"

namespace dd::test {
namespace {

using State = MatchController::State;

// The log lines of one game, without its name.
std::vector<std::string> Of(const std::vector<std::string>& events, const std::string& label) {
  std::vector<std::string> out;
  for (const std::string& e : events)
    if (e.rfind(label + " ", 0) == 0) out.push_back(e.substr(label.size() + 1));
  return out;
}

// The turn_end lines without their frame numbers: what both tables agreed on.
std::vector<std::string> Decisions(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (const size_t at = l.find(" turn_end "); at != std::string::npos) out.push_back(l.substr(at));
  return out;
}

class LockstepMatch : public Lockstep<MultiMatchController> {};

// What both online drivers must do alike.
template <class DriverType>
class LockstepBoth : public Lockstep<DriverType> {
 protected:
  // A level each plays: moving elements and a mine stream, a plain table replays.
  static constexpr int kLevel = std::is_same_v<DriverType, MultiMatchController> ? 7 : 0;
};
using BothDrivers = ::testing::Types<MultiMatchController, TurnBasedMatchController>;
TYPED_TEST_SUITE(LockstepBoth, BothDrivers);

TYPED_TEST(LockstepBoth, TheSameSeedsGiveTheSameEventLogOnEveryRun) {
  this->config.type = TestFixture::kLevel;
  this->config.checkers = 5;
  const std::vector<std::string> first = this->WholeMatch();
  ASSERT_EQ(this->games.size(), 2u);
  ASSERT_EQ(this->games[0]->results, std::vector<State>{State::Completed});
  ASSERT_EQ(this->games[1]->results, std::vector<State>{State::Completed});
  EXPECT_EQ(this->games[0]->winner, this->games[1]->winner);
  // Both tables agreed at every turn: the same counts and the same hash of every pose.
  const std::vector<std::string> agreedA = Decisions(Of(first, "A")), agreedB = Decisions(Of(first, "B"));
  EXPECT_GE(agreedA.size(), 2u);
  EXPECT_EQ(agreedA, agreedB);

  this->Restart();
  this->config.type = TestFixture::kLevel;
  this->config.checkers = 5;
  const std::vector<std::string> second = this->WholeMatch();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
  std::printf("lockstep match: %zu events, %zu turns, %.1f simulated seconds\n", first.size(), agreedA.size(),
              this->simulated);
}

TYPED_TEST(LockstepBoth, AGuestLeavingInTheCountdownLeavesTheMasterTheWinnerOnce) {
  this->Meet();
  LockstepGame& master = *this->games[0];
  LockstepGame& guest = *this->games[1];
  this->Start(master, false);
  this->Start(guest, false);
  this->StepUntil([] { return false; }, 10);  // a third of the countdown
  guest.driver->Release();              // the guest's device gives up the room
  ASSERT_TRUE(this->StepUntil([&] { return !master.results.empty(); }, 120));
  this->StepUntil([] { return false; }, 120);  // past the countdown's end and the die
  EXPECT_EQ(master.results, std::vector<State>{State::Aborted});
  EXPECT_EQ(master.winner, 0);
  EXPECT_FALSE(master.driver->started()) << "no match begins after its opponent left";
  EXPECT_TRUE(guest.results.empty()) << "a released driver reports nothing";
}

TYPED_TEST(LockstepBoth, AQuitInsideTheRoundDelayAfterTheDecidingShotChangesNothing) {
  this->config.checkers = 1;
  auto [shooter, follower] = this->StartByHand();
  ASSERT_NE(shooter, nullptr);
  ASSERT_TRUE(shooter->shoot);
  // The shooter flings its only piece off the side of the table: the follower wins.
  const int own = shooter->driver->GetCheckers(shooter->side()).front()->id;
  ASSERT_TRUE(shooter->shoot(own, Vector3(1.0f, 0.0f, 0.0f)));
  // Each presses quit on the frame its table applies the decision, inside its round
  // delay (the turn replay's follower applies it only once its replay has ended).
  int quitInDelay = 0;
  auto quitWhenDecided = [&] {
    for (LockstepGame* g : {shooter, follower}) {
      if (g->decisions.size() != 1 || g->quitPressed) continue;
      g->quitPressed = true;
      EXPECT_EQ(g->decisions.back(), MultiMatchController::FINISH) << g->label;
      quitInDelay += g->results.empty() ? 1 : 0;
      g->driver->OnMenuClicked();
      g->driver->OnPauseCommand(RoundDriver::PauseCommand::Quit);
    }
    return shooter->quitPressed && follower->quitPressed;
  };
  ASSERT_TRUE(this->StepUntil(quitWhenDecided, 60 * 30));
  EXPECT_EQ(quitInDelay, 2) << "both quits came before the report";
  ASSERT_TRUE(this->StepUntil([&] { return !shooter->results.empty() && !follower->results.empty(); }, 60));
  this->StepUntil([] { return false; }, 60);
  for (LockstepGame* g : {shooter, follower}) {
    EXPECT_EQ(g->results, std::vector<State>{State::Completed}) << g->label;
    EXPECT_EQ(g->winner, follower->side()) << g->label;
  }
}

TEST_F(LockstepMatch, ABoosterBeforeTheStrikeArmsItAndOneAfterKicksTheMovingPieceAndTheTablesAgree) {
  withBoosters = true;
  auto [shooter, follower] = StartByHand();
  ASSERT_NE(shooter, nullptr);
  // Before the strike: armed on the shooter's device, spent by the strike.
  ASSERT_TRUE(follower->booster->Press());
  ASSERT_TRUE(StepUntil([&] { return shooter->booster->activeBooster() != nullptr; }, 10));
  const int own = shooter->driver->GetCheckers(shooter->side()).front()->id;
  ASSERT_TRUE(shooter->shoot(own, Vector3(0.0f, 0.0f, 0.3f)));
  EXPECT_EQ(shooter->booster->activeBooster(), nullptr);
  ASSERT_TRUE(StepUntil([&] { return !shooter->decisions.empty() && !follower->decisions.empty(); }, 60 * 30));
  EXPECT_EQ(shooter->driver->TableHash(), follower->driver->TableHash());

  // After the strike of the next turn, while the struck piece moves: kicked at once.
  Game* next = shooter->driver->isViewOwner() ? shooter : follower;
  Game* watcher = next == shooter ? follower : shooter;
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(next->shoot) && next->driver->turnOpen(); }, 60));
  const int piece = next->driver->GetCheckers(next->side()).front()->id;
  ASSERT_TRUE(next->shoot(piece, Vector3(0.0f, 0.0f, 0.3f)));
  ASSERT_TRUE(StepUntil([&] { return watcher->booster->target() && watcher->booster->target()->isMoving(); }, 30))
      << "the strike and the stream reach the follower";
  const size_t turnsBefore = next->decisions.size();
  ASSERT_TRUE(watcher->booster->Press());
  ASSERT_TRUE(StepUntil([&] { return next->booster->usedThisTurn(); }, 10)) << "the announcement reaches the shooter";
  EXPECT_EQ(next->LogLinesWith("no kick"), 0u) << "the piece still moved when the kick came";
  ASSERT_TRUE(StepUntil([&] { return next->decisions.size() > turnsBefore && watcher->decisions.size() > turnsBefore; },
                        60 * 30));
  EXPECT_EQ(next->driver->TableHash(), watcher->driver->TableHash());
  EXPECT_TRUE(next->results.empty());
}

// A whole match with a peer that sends one bad value of each kind is the match without
// it, frame for frame: the bad value is dropped on arrival and changes nothing.
TEST_F(LockstepMatch, AWholeMatchWithAMisbehavingPeerIsTheHonestMatchFrameForFrame) {
  using Kind = PeerMisbehaviour::Kind;
  using Moment = PeerMisbehaviour::Moment;
  withBoosters = true;  // the booster kind's refusal is the booster button's
  const std::vector<std::string> honest = WholeMatch();
  const std::vector<std::string> decisions = Decisions(Of(honest, "A"));
  ASSERT_FALSE(decisions.empty());
  // The side that shoots first, as the seeds have it: game A plays side 0, B side 1.
  const std::string& first = honest.front();
  ASSERT_NE(first.find("turn_start side "), std::string::npos) << first;
  const int firstSide = first.back() - '0';
  for (const PeerMisbehaviour::KindInfo& info : PeerMisbehaviour::Kinds()) {
    // The stream's relay and a mine's explosion are timing and table matters: their own
    // tests show them; here the value must arrive in a match that plays exactly alike.
    if (info.kind == Kind::NonFiniteStream || info.kind == Kind::MineTwice) continue;
    SCOPED_TRACE(info.name);
    Restart();
    PeerMisbehaviour* bad = nullptr;
    Game* honestGame = nullptr;
    const std::vector<std::string> run = WholeMatch([&] {
      const bool onShooter = info.moment != Moment::OpponentTurn;
      const int side = onShooter ? firstSide : 1 - firstSide;
      Game& peer = *games[static_cast<size_t>(side)];
      honestGame = games[static_cast<size_t>(1 - side)].get();
      bad = &peer.engine.CreateGameObject("Misbehaviour").AddComponent<PeerMisbehaviour>();
      bad->Init(info.kind, *peer.net, *peer.driver, side);
    });
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->sent(), 1);
    EXPECT_EQ(honestGame->LogLinesWith(info.refusal), 1u);
    EXPECT_EQ(Decisions(Of(run, "A")), decisions);
    EXPECT_EQ(Decisions(Of(run, "B")), decisions);
  }
}

}  // namespace
}  // namespace dd::test

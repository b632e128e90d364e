/*
 * Checks the booster from the press of its button to the kick of the struck checker, in local and
 * networked matches, and the reading of booster kinds from JSON. In a turn, SetActive says whose
 * strike is due, Check names the struck checker as the target, and a press or an opponent's
 * announcement kicks it at once or waits for the strike. SetActive(true) means the opponent
 * strikes and this user may press. In a networked match the pressing device only announces and
 * shows the effect, while the striker's device does the kick. BoosterTable holds the screen,
 * target and connection that the turn tests share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "platform/engine/GameObject.h"
#include "shell/GameSettings.h"
#include "table/Booster.h"
#include "table/BoosterController.h"
#include "table/BoosterDesign.h"
#include "table/Effect.h"
#include "table/EffectTemplates.h"
#include "table/TableFromAssets.h"

namespace dd::test {
namespace {

// Stands for the networking controller: the events live as long as it does.
struct FakeConnection : Component {
  // The arguments are command, value and sender, in that order; for a booster the value is its
  // kind.
  Event<int32_t, int32_t, uint32_t> onCommandReceived;
  Event<> onDisconnected;
  Event<> onQuitted;
  // Command and value of each message sent, in order.
  std::vector<std::pair<int32_t, int32_t>> sent;
};

constexpr uint32_t kOpponent = 2;
// Any id other than kOpponent would do: the filter in InitNetworked lets only that one through.
constexpr uint32_t kSelf = 1;

// A table with one checker, a booster controller with kind 0 kicking straight back
// (-z) and a screen that records what it was told.
struct BoosterTable : TableFixture {
  BoosterController* controller = nullptr;
  Checker* checker = nullptr;
  // Null until InitNetworked is called, so Announce works only after it.
  FakeConnection* connection = nullptr;
  bool shown = false, enabled = false;
  std::function<void()> click;
  std::vector<int> used;

  BoosterTable() {
    // Registered before Equip, which looks up each kind's effect by name and leaves it null if
    // there is none.
    EffectTemplates::Register(engine);
    controller = &engine.CreateGameObject("Boosters").AddComponent<BoosterController>();
    BoosterDesign::Kind back;
    // Min equals max in both ranges, so a draw can only give 200 and 180 degrees, and the tests
    // can rely on the direction.
    back.force = {200.0f, 200.0f};
    back.angle = {180.0f, 180.0f};
    BoosterDesign::Equip(*controller, {back});
    controller->gameScreen.showButton = [this](bool) { shown = true; };
    controller->gameScreen.hideButton = [this] { shown = false; };
    controller->gameScreen.enableButton = [this](bool v) { enabled = v; };
    // Keeps the handler the controller installs, so Press() takes the same way in as a real click,
    // even when the button is hidden or disabled.
    controller->gameScreen.setClickHandler = [this](std::function<void()> f) { click = std::move(f); };
    checker = &Place({0.0f, 0.5f, 0.0f});
    Run(0.1f);
  }

  // Records the kind of each use reported, so the size of used is also the number of boosters
  // spent.
  BoosterController::Callback Used() {
    return [this](int kind) { used.push_back(kind); };
  }
  void InitNetworked(bool available = true) {
    connection = &engine.CreateGameObject("Net").AddComponent<FakeConnection>();
    BoosterController::Network n;
    n.owner = connection;
    // The controller gets pointers to the events, not copies, so the connection must outlive the
    // subscription. Being a component in the same engine, it does.
    n.onCommandReceived = &connection->onCommandReceived;
    n.onDisconnected = &connection->onDisconnected;
    n.onQuitted = &connection->onQuitted;
    n.sendToOthers = [this](int32_t c, int32_t v) { connection->sent.push_back({c, v}); };
    n.fromOpponent = [](uint32_t sender) { return sender == kOpponent; };
    controller->Init(available, n, Used());
  }
  // The shooter strikes the checker sideways (+x) and the mode reports it.
  void Strike(float force = 250.0f) {
    // Hit comes first so that the checker already has its sideways push when Check makes it the
    // target; an armed booster kicks from inside this step.
    checker->Hit({force, 0.0f, 0.0f});
    controller->Check(*checker);
  }
  void Press() {
    // A fatal check in a helper leaves only the helper; the test itself goes on.
    ASSERT_TRUE(click) << "the screen's click handler was installed";
    click();
  }
  void Announce(int32_t kind = 0, uint32_t sender = kOpponent, int32_t command = BoosterController::BOOSTER) {
    connection->onCommandReceived.Invoke(command, kind, sender);
  }
  Vector3 velocity() const { return checker->body->velocity(); }
  // Heading straight back and nothing left of the sideways strike.
  bool Kicked() const { return velocity().z < -0.5f && std::fabs(velocity().x) < 1e-3f; }
  bool FlyingSideways() const { return velocity().x > 0.5f && std::fabs(velocity().z) < 1e-3f; }
  int effects() const {
    // Effects hang on the checker as children. Those no longer in use are left out, since a
    // finished effect may still be attached.
    int n = 0;
    for (Transform* child : checker->transform().children())
      if (auto* e = child->gameObject().GetComponent<Effect>(); e && e->inUse()) ++n;
    return n;
  }
};

TEST(BoosterTest, NoStockNeverShowsTheButtonAndPressesAreRefused) {
  for (bool networked : {false, true}) {
    BoosterTable t;
    if (networked) {
      t.InitNetworked(false);
    } else {
      t.controller->Init(false, t.Used());
    }
    t.controller->SetActive(true);
    EXPECT_FALSE(t.shown) << "networked " << networked;
    // The handler is installed even without stock, so a click that gets through must be refused by
    // the controller, not by the hidden button.
    t.Press();
    t.Strike();
    t.Run(0.1f);
    EXPECT_TRUE(t.FlyingSideways());
    EXPECT_TRUE(t.used.empty());
    if (networked) {
      EXPECT_TRUE(t.connection->sent.empty());
    }
  }
}

TEST(BoosterTest, PressBeforeTheStrikeArmsTheBoosterAndKicksTheStruckCheckerAtTheStrike) {
  BoosterTable t;
  t.controller->Init(true, t.Used());
  t.controller->SetActive(true);
  EXPECT_TRUE(t.shown);
  EXPECT_TRUE(t.enabled);
  t.Press();
  EXPECT_NE(t.controller->activeBooster(), nullptr);
  EXPECT_FALSE(t.enabled) << "one use per turn";
  // The use is reported at the press, not at the kick, so the stock is charged even while the
  // booster is still waiting for the strike.
  EXPECT_EQ(t.used, std::vector<int>{0});
  t.Run(0.2f);
  EXPECT_EQ(t.velocity(), Vector3::zero()) << "armed, nothing kicked before the strike";
  t.Strike();
  t.Run(0.1f);
  EXPECT_TRUE(t.Kicked()) << t.velocity().x << "," << t.velocity().z;
  EXPECT_EQ(t.effects(), 1);
  // The strike uses up the armed booster, so it can't kick a second checker.
  EXPECT_EQ(t.controller->activeBooster(), nullptr);
}

TEST(BoosterTest, PressWhileTheTargetMovesKicksAtOnceAndOnlyOncePerTurn) {
  BoosterTable t;
  t.controller->Init(true, t.Used());
  t.controller->SetActive(true);
  t.Strike();
  t.Run(0.1f);
  ASSERT_TRUE(t.FlyingSideways());
  t.Press();
  t.Run(0.05f);
  EXPECT_TRUE(t.Kicked());
  const Vector3 afterKick = t.velocity();
  EXPECT_FALSE(t.controller->Apply(0)) << "a second press in the same turn";
  t.Run(0.02f);
  // Sliding only slows the checker down, so a speed no higher than before shows that no new kick
  // was given.
  EXPECT_LE(t.velocity().magnitude(), afterKick.magnitude()) << "no second kick";
  EXPECT_EQ(t.used, std::vector<int>{0});
  // The next opponent turn offers it again.
  t.controller->SetActive(true);
  EXPECT_TRUE(t.shown);
  EXPECT_TRUE(t.enabled);
}

TEST(BoosterTest, OwnTurnHidesTheButtonAndAStoppedOrLostTargetIsNotKicked) {
  BoosterTable t;
  t.controller->Init(true, t.Used());
  t.controller->SetActive(true);
  t.controller->SetActive(false);
  EXPECT_FALSE(t.shown);
  // Refused because it is the user's own turn. Nothing has been used yet, so the one-use rule
  // plays no part.
  EXPECT_FALSE(t.controller->Apply(0));
  t.controller->Check(*t.checker);
  EXPECT_EQ(t.controller->target(), nullptr) << "a local match tracks only the opponent's strikes";

  // Opponent's turn, the struck checker comes to rest: the button goes, a press does nothing.
  t.controller->SetActive(true);
  // A weak strike, so that the checker stops on the table within the 4 seconds below instead of
  // leaving it.
  t.Strike(60.0f);
  t.Run(4.0f);
  ASSERT_FALSE(t.checker->isMoving());
  EXPECT_FALSE(t.shown);
  EXPECT_FALSE(t.controller->Apply(0));
  EXPECT_TRUE(t.used.empty());
}

TEST(BoosterTest, TargetLeavingPlayHidesTheButtonForTheRestOfTheTurn) {
  BoosterTable t;
  t.controller->Init(true, t.Used());
  t.controller->SetActive(true);
  // Strong enough to carry the checker off the table. Leaving play drops the target altogether,
  // where in the test above the checker stops but stays in the game.
  t.checker->Hit({0.0f, 0.0f, 900.0f});
  t.controller->Check(*t.checker);
  t.Run(3.0f);
  ASSERT_FALSE(t.checker->inGame());
  EXPECT_FALSE(t.shown);
  EXPECT_EQ(t.controller->target(), nullptr);
}

TEST(BoosterTest, KindsOutsideTheListAreRefused) {
  BoosterTable t;
  t.controller->Init(true, t.Used());
  t.controller->SetActive(true);
  // Only kind 0 is equipped, so 1 is the first index past the end and -1 the first before it.
  for (int kind : {-1, 1, 6, 1 << 20}) {
    EXPECT_FALSE(t.controller->Apply(kind)) << kind;
    EXPECT_TRUE(t.Logged("no booster of kind " + std::to_string(kind)));
  }
  EXPECT_TRUE(t.used.empty());
  EXPECT_TRUE(t.controller->Apply(0)) << "the refusals did not use the turn's booster";
}

TEST(BoosterTest, NetworkedPressAnnouncesAndOnlyShowsTheEffectOnTheStruckChecker) {
  BoosterTable t;
  t.InitNetworked();
  t.controller->SetActive(true);
  // The strike is really computed on the other device; here it only sets the target and gives this
  // copy of the checker its motion.
  t.Strike();  // the peer's strike, as this device learns of it
  t.Run(0.1f);
  t.Press();
  t.Run(0.05f);
  EXPECT_EQ(t.connection->sent, (std::vector<std::pair<int32_t, int32_t>>{{BoosterController::BOOSTER, 0}}));
  // Kicking here as well would apply the booster on both devices and make their tables drift
  // apart.
  EXPECT_TRUE(t.FlyingSideways()) << "the peer does the physics";
  EXPECT_EQ(t.effects(), 1);
  EXPECT_EQ(t.used, std::vector<int>{0});
  t.Press();
  // The second press is stopped before anything is sent, so the peer hears of one booster per
  // turn.
  EXPECT_EQ(t.connection->sent.size(), 1u);
}

TEST(BoosterTest, AnnouncementBeforeTheStrikeKicksAtTheStrikeOnTheStrikersDevice) {
  BoosterTable t;
  t.InitNetworked();
  // False makes this the striker's device, the side that accepts announcements and does the kick.
  t.controller->SetActive(false);
  // There is no target yet, so the announcement arms the booster, and the Check inside Strike()
  // sets it off.
  t.Announce();
  t.Strike();
  t.Run(0.1f);
  EXPECT_TRUE(t.Kicked());
}

TEST(BoosterTest, LateAnnouncementAfterTheTargetStoppedDoesNotKick) {
  BoosterTable t;
  t.InitNetworked();
  t.controller->SetActive(false);
  t.Strike(60.0f);
  t.Run(4.0f);
  ASSERT_FALSE(t.checker->isMoving());
  const Vector3 rest = t.checker->position();
  // The message comes after the checker has come to rest. Kicking it now would set a finished shot
  // moving again, so it is dropped and its place must not change.
  t.Announce();
  t.Run(0.2f);
  EXPECT_EQ(t.velocity(), Vector3::zero());
  EXPECT_EQ(t.checker->position(), rest);
  EXPECT_TRUE(t.Logged("has stopped; no kick"));
}

// Each announcement the striker's device must not act on, against a target in motion.
TEST(BoosterTest, AnnouncementsOutOfPlaceAreDroppedWithALogLine) {
  struct Case {
    const char* name;
    // Passed to SetActive. When true, the opponent is the striker and can't also be the one using
    // a booster, so its announcement is refused.
    bool opponentsTurn;
    bool decided;
    bool secondOne;
    int32_t kind;
    uint32_t sender;
    const char* logged;
  };
  // Each row breaks one condition and keeps the others in order, so the logged reason can come
  // only from that one. Kind 3 is unknown because just kind 0 is equipped.
  const Case cases[] = {
      {"from this device", false, false, false, 0, kSelf, "not the opponent"},
      {"unknown kind", false, false, false, 3, kOpponent, "no such kind"},
      {"negative kind", false, false, false, -1, kOpponent, "no such kind"},
      {"during the user's own turn", true, false, false, 0, kOpponent, "not during this side's turn"},
      {"after the decision", false, true, false, 0, kOpponent, "the turn is decided"},
      {"a second one", false, false, true, 0, kOpponent, "one was used this turn"},
  };
  for (const Case& c : cases) {
    BoosterTable t;
    t.InitNetworked();
    t.controller->SetActive(c.opponentsTurn);
    t.Strike();
    t.Run(0.1f);
    if (c.secondOne) {
      t.Announce();
      t.Run(0.05f);
      // The first announcement has to work, or the second would be refused for some other reason
      // or even accepted.
      ASSERT_TRUE(t.Kicked()) << c.name;
    }
    const Vector3 before = t.velocity();
    // Closed while the checker is still moving, so only the decision stands in the way of the
    // kick.
    if (c.decided) t.controller->CloseTurn();
    t.Announce(c.kind, c.sender);
    t.engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(t.Logged(c.logged)) << c.name;
    EXPECT_LE(t.velocity().magnitude(), before.magnitude() + 1e-4f) << c.name << ": kicked";
  }
}

// Without its connection the controller could be taken for a local one, where a press kicks on
// this device. The presses and the strike below must leave the checker flying sideways and no use
// reported.
TEST(BoosterTest, QuitOrDisconnectSwitchesTheControllerOffInsteadOfGoingLocal) {
  for (bool quit : {true, false}) {
    BoosterTable t;
    t.InitNetworked();
    t.controller->SetActive(true);
    ASSERT_TRUE(t.shown);
    if (quit)
      t.connection->onQuitted.Invoke();
    else
      t.connection->onDisconnected.Invoke();
    EXPECT_FALSE(t.shown);
    EXPECT_FALSE(t.controller->active());
    // Both endings must remove the subscriptions, whichever event fired, or a late message would
    // still reach a controller that is switched off.
    EXPECT_TRUE(t.connection->onCommandReceived.empty()) << "unsubscribed";
    EXPECT_TRUE(t.connection->onQuitted.empty());
    t.Press();
    t.controller->SetActive(true);
    EXPECT_FALSE(t.shown) << "stays off for the rest of the match";
    t.Press();
    t.Strike();
    t.Run(0.1f);
    EXPECT_TRUE(t.FlyingSideways());
    EXPECT_TRUE(t.used.empty());
    EXPECT_TRUE(t.connection->sent.empty());
    // A new match starts it again.
    t.controller->Init(true, t.Used());
    // Init clears the switched-off state; SetActive alone, as tried above, doesn't.
    t.controller->SetActive(true);
    EXPECT_TRUE(t.shown);
  }
}

TEST(BoosterTest, ReleaseAtTheEndOfARoundHidesTheButtonAndRefusesWhatComesLate) {
  // Two separate tables with an engine each, one for either side of a booster. They aren't linked,
  // so what happens on one can't reach the other.
  BoosterTable user;
  user.controller->Init(true, user.Used());
  user.controller->SetActive(true);
  user.controller->Release();
  EXPECT_FALSE(user.shown);
  EXPECT_FALSE(user.controller->active());
  EXPECT_FALSE(user.controller->Apply(0));

  BoosterTable striker;
  striker.InitNetworked();
  striker.controller->SetActive(false);
  striker.Strike();
  striker.Run(0.1f);
  striker.controller->Release();
  // The checker is still moving and the message is otherwise in order, so only Release can be why
  // it isn't kicked. The line it logs shows that the controller still listens, unlike after a
  // quit.
  striker.Announce();
  striker.Run(0.05f);
  EXPECT_TRUE(striker.FlyingSideways());
  EXPECT_TRUE(striker.Logged("not during this side's turn"));
  EXPECT_TRUE(user.used.empty());
}

TEST(BoosterTest, StockNeverGoesBelowZero) {
  struct Case {
    int32_t before, after;
    bool taken;
  };
  // The count is changed in place. A negative stock is raised to 0 but gives no booster, so a
  // damaged count doesn't stay below zero.
  for (Case c : {Case{2, 1, true}, Case{1, 0, true}, Case{0, 0, false}, Case{-3, 0, false}}) {
    int32_t count = c.before;
    EXPECT_EQ(BoosterController::TakeFromStock(count), c.taken) << c.before;
    EXPECT_EQ(count, c.after) << c.before;
  }
}

TEST(BoosterDesignTest, ReadsKindsAndSkipsBrokenEntries) {
  std::vector<std::string> lines;
  Log log([&](Log::Level, const std::string& l) { lines.push_back(l); });
  // Two sound entries written out of order, then five that break one rule each. The first entry
  // for a kind wins, so the later kind 1 with force 1 to 1 must not replace 10 to 20.
  const std::string text = R"({"boosters": [
      {"kind": 1, "force": {"min": 10, "max": 20}, "angle": {"min": -30, "max": 30}, "effect": null},
      {"kind": 0, "force": {"min": 5, "max": 6}, "effect": "Spark"},
      {"kind": 1, "force": {"min": 1, "max": 1}},
      {"kind": 2, "force": {"min": -1, "max": 4}},
      {"kind": 99},
      {"kind": "0"},
      {"kind": 3, "angle": [0, 1]}
    ]})";
  const auto kinds = BoosterDesign::Parse(text, "checker.json", log);
  ASSERT_EQ(kinds.size(), 2u);
  // The result is ordered by kind, not by place in the file: kinds[0] is the second entry written,
  // kinds[1] the first.
  EXPECT_EQ(kinds[0].force, (Range::Float{5, 6}));
  EXPECT_EQ(kinds[0].angle, (Range::Float{0, 360})) << "an unwritten range keeps the default";
  EXPECT_EQ(kinds[0].effect, "Spark");
  EXPECT_EQ(kinds[1].force, (Range::Float{10, 20}));
  EXPECT_EQ(kinds[1].angle, (Range::Float{-30, 30}));
  EXPECT_EQ(kinds[1].effect, "");
  const char* expected[] = {"boosters[2].kind: 1 is written twice",
                            "boosters[3].force: must be finite and not negative", "boosters[4].kind: 99 is outside",
                            "boosters[5]: not an entry with an integer kind", "boosters[6].angle: not a {min, max}"};
  // One line for each refused entry, in file order, which lets the loop compare them by index. The
  // size is asserted first so that expected isn't read past its end.
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];

  lines.clear();
  // Text that isn't an object still gives one default kind instead of an empty list, so a broken
  // file leaves a booster to use.
  EXPECT_EQ(BoosterDesign::Parse("[1, 2]", "checker.json", log), std::vector<BoosterDesign::Kind>(1));
  EXPECT_EQ(lines.size(), 1u);
}

TEST(BoosterDesignTest, ShippedFileGivesKindZeroWithTheFlash) {
  std::vector<std::string> lines;
  Log log([&](Log::Level, const std::string& l) { lines.push_back(l); });
  const auto kinds = BoosterDesign::ParseFile(std::string(DD_SOURCE_DIR) + "/assets/checker.json", log);
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(lines.empty()) << lines.front();
  ASSERT_EQ(kinds.size(), 1u);
  EXPECT_EQ(kinds[0].effect, EffectTemplates::kBoosterFlash);
  EXPECT_GT(kinds[0].force.min, 0.0f);

  BoosterTable t;
  // A kind whose effect is unknown still takes its place in the list, only without an effect, so
  // the index of a booster keeps matching its kind.
  BoosterDesign::Equip(*t.controller, {kinds[0], BoosterDesign::Kind{.effect = "NoSuchEffect"}});
  ASSERT_EQ(t.controller->boosters.size(), 2u);
  EXPECT_NE(t.controller->boosters[0]->effect, nullptr);
  EXPECT_EQ(t.controller->boosters[1]->effect, nullptr);
  EXPECT_TRUE(t.Logged("no effect template \"NoSuchEffect\""));
}

// The table as the game builds it from its files: the flash the shipped booster names
// is one of the effects registered with the table.
TEST(BoosterDesignTest, TableFromTheAssetsCarriesTheKindsAndTheirEffectExists) {
  std::vector<std::string> lines;
  // lines is declared before the engine, so it is still there if the engine logs while being
  // destroyed.
  Engine engine(Engine::Options{.seed = 1, .logSink = [&](Log::Level, const std::string& l) { lines.push_back(l); }});
  PhysicsWorld::Install(engine);
  const std::string dir = std::string(DD_SOURCE_DIR) + "/assets";
  const GameSettings settings = GameSettings::LoadFile(dir + "/settings.json", engine.log());
  const TableFromAssets table = TableFromAssets::Build(engine, settings, dir);
  ASSERT_EQ(table.boosters.size(), 1u);
  auto& controller = engine.CreateGameObject("Boosters").AddComponent<BoosterController>();
  // Drops what loading and building wrote, so the next check covers only Equip.
  lines.clear();
  BoosterDesign::Equip(controller, table.boosters);
  EXPECT_TRUE(lines.empty()) << lines.front();
  ASSERT_EQ(controller.boosters.size(), 1u);
  // The same pointer, not just the same name: the booster uses the template registered with this
  // engine.
  EXPECT_EQ(controller.boosters[0]->effect, engine.templates().Find(EffectTemplates::kBoosterFlash));
}

}  // namespace
}  // namespace dd::test

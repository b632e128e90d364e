/*
 * Covers the two halves of a side: Player, a set of replaceable callback slots plus views of the
 * attached driver, and PlayerController, which takes a side over and can be instantiated from a
 * template. Notify plays the driver's part by calling each notification, and Record fills the
 * slots with functions that write down what they heard. Comparing the lists shows whose slots were
 * in place at the time.
 */
#include "match/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/FakeDriver.h"
#include "match/PlayerController.h"
#include "match/SpectatorController.h"

namespace dd {
namespace {

using testing_match::FakeDriver;
using testing_match::LoggedEngine;

// Calls every notification of a side once, in the driver's order.
void Notify(Player& p, MatchController& driver) {
  p.Init(driver);
  p.StartRound(1);
  // A non-empty callback and a limit of 5 give Record something to show for both arguments.
  p.StartTurn([](int, Vector3) { return true; }, 5.0f);
  p.FinishTurn();
  p.RoundFinish();
  p.MatchFinish();
  p.MatchAborted();
}

// Assigns all seven slots, each writing what it heard.
void Record(Player& p, std::vector<std::string>& heard, const std::string& who) {
  // `who` is copied because the slots outlive this call. `heard` is held by reference, so the
  // caller's vector must exist whenever a slot runs.
  p.onMatchInit = [&heard, who](MatchController&) { heard.push_back(who + " init"); };
  p.onRoundStart = [&heard, who](int first) { heard.push_back(who + " round " + std::to_string(first)); };
  p.onTurnStart = [&heard, who](Player::ShotCallback shot, float limit) {
    // Notes the limit in whole seconds and adds " shot" only if the callback can be called, so
    // Notify's turn reads "turn 5 shot".
    heard.push_back(who + " turn " + std::to_string(static_cast<int>(limit)) + (shot ? " shot" : ""));
  };
  p.onTurnFinish = [&heard, who] { heard.push_back(who + " timeout"); };
  p.onRoundFinish = [&heard, who] { heard.push_back(who + " round end"); };
  p.onMatchFinish = [&heard, who] { heard.push_back(who + " match end"); };
  p.onMatchAborted = [&heard, who] { heard.push_back(who + " aborted"); };
}

TEST(Player, CallbacksArePlainReplaceableSlots) {
  LoggedEngine logged;
  FakeDriver& driver = logged.Driver();
  Player p(1, 3);
  EXPECT_EQ(p.skin, 3);
  Notify(p, driver);  // nothing assigned: every call is ignored
  EXPECT_EQ(p.controller(), &driver);

  std::vector<std::string> heard;
  Record(p, heard, "bot");
  Record(p, heard, "human");  // the next controller replaces, it does not add
  Notify(p, driver);
  EXPECT_EQ(heard, (std::vector<std::string>{"human init", "human round 1", "human turn 5 shot", "human timeout",
                                             "human round end", "human match end", "human aborted"}));

  p.ClearCallbacks();
  heard.clear();
  Notify(p, driver);
  EXPECT_TRUE(heard.empty());
}

TEST(Player, ASlotMayReplaceItselfWhileRunning) {
  Player p(0);
  std::vector<std::string> heard;
  std::string kept = "first";
  // `kept` is stored inside the function that gets replaced. RoundFinish must therefore keep the
  // running function alive, or the read after the assignment would touch a destroyed string.
  p.onRoundFinish = [&p, &heard, kept] {
    p.onRoundFinish = [&heard] { heard.push_back("second"); };
    heard.push_back(kept);  // reads the capture after its function was replaced
  };
  p.RoundFinish();
  p.RoundFinish();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
}

TEST(Player, ViewsComeFromTheAttachedDriver) {
  Player p(1);
  // Before Init there is no driver to ask, so the views are empty instead of failing.
  EXPECT_TRUE(p.checkers().empty());
  EXPECT_FALSE(p.playground());

  LoggedEngine logged;
  FakeDriver& driver = logged.Driver();
  p.Init(driver);
  EXPECT_EQ(p.checkers().size(), 2u);  // the fake gives side 1 two, its opponent one
  EXPECT_EQ(p.targets().size(), 1u);

  logged.engine.Destroy(driver.gameObject());
  // The side does not keep a dangling pointer: once the driver is destroyed it reads as null and
  // the views are empty again.
  EXPECT_EQ(p.controller(), nullptr);
  EXPECT_TRUE(p.checkers().empty());
}

TEST(PlayerController, TakingASideOverDropsThePreviousControllersSlots) {
  LoggedEngine logged;
  auto side = std::make_shared<Player>(0);
  std::vector<std::string> heard;
  // Filled before the spectator takes over, so any entry in `heard` would come from a slot that
  // Init failed to clear.
  Record(*side, heard, "bot");

  auto& spectator = logged.engine.CreateGameObject("Spectator").AddComponent<SpectatorController>();
  spectator.Init(side);
  EXPECT_TRUE(spectator.unique());
  Notify(*side, logged.Driver());
  EXPECT_TRUE(heard.empty());  // the spectator answers nothing, and nor does the old bot
}

// Answers differently from the spectator, whose unique() is true, so the copy can be recognised by
// its type as well as by its title.
struct TitledController : PlayerController {
  bool unique() const override { return false; }
};

TEST(PlayerController, InstantiateCopiesTheTemplateUnderAParent) {
  LoggedEngine logged;
  Engine& engine = logged.engine;
  engine.templates().Register({"HumanSide", [](GameObject& go) { go.AddComponent<TitledController>().title = "Human"; }});
  engine.templates().Register({"Empty", [](GameObject&) {}});
  GameObject& parent = engine.CreateGameObject("Sides");

  PlayerController* prototype = engine.Instantiate("HumanSide")->GetComponent<PlayerController>();
  // The template is found by the name of the prototype's object, "HumanSide", and the title comes
  // from running that template's function again.
  PlayerController* copy = prototype->Instantiate(parent.transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, prototype);
  EXPECT_EQ(copy->gameObject().name(), "HumanSide");
  EXPECT_EQ(copy->transform().parent(), &parent.transform());
  EXPECT_EQ(copy->title, "Human");
  EXPECT_FALSE(copy->unique());

  // An object whose name is no template, or a template without a controller.
  auto& stray = engine.CreateGameObject("Nameless").AddComponent<SpectatorController>();
  EXPECT_EQ(stray.Instantiate(parent.transform()), nullptr);
  // This name does match a template, but one that adds no controller: the result is null as well,
  // and the log says why.
  auto& empty = engine.CreateGameObject("Empty").AddComponent<SpectatorController>();
  EXPECT_EQ(empty.Instantiate(parent.transform()), nullptr);
  EXPECT_TRUE(logged.Logged("has no side controller"));
}

}  // namespace
}  // namespace dd

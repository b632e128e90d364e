/*
 * Plays a booster press across two joined devices, each with its own BoosterController linked to
 * its online controller. The press on the waiting side travels as a BOOSTER command and arms the
 * booster on the striking side. The striker is then fed a command bearing its own actor number,
 * which has to be refused, and quitting on the pressing side must switch its boosters off.
 */
#include "online/BoosterNetworkLink.h"

#include "online/OnlineFixture.h"
#include "platform/engine/GameObject.h"
#include "table/Booster.h"

namespace dd::test {
namespace {

// Both devices of a paired room with a booster controller on the real connection.
class BoosterOverTheRoom : public OnlineFixture {
 protected:
  BoosterController& Equip(Player& p) {
    auto& c = p.engine.CreateGameObject("Boosters").AddComponent<BoosterController>();
    c.boosters.emplace_back(&p.engine.CreateGameObject("Booster").AddComponent<Booster>());
    c.Init(true, BoosterNetworkLink::From(*p.controller), [this](int kind) { used.push_back(kind); });
    return c;
  }
  static bool Logged(const Player& p, const std::string& part) {
    for (const auto& l : p.log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<int> used;
};

TEST_F(BoosterOverTheRoom, PressArmsTheStrikersBoosterAndQuitSwitchesThePresserOff) {
  auto [striker, user] = Pair();
  BoosterController& strikerSide = Equip(*striker);
  BoosterController& userSide = Equip(*user);
  strikerSide.SetActive(false);
  userSide.SetActive(true);
  ASSERT_TRUE(userSide.buttonShown());
  ASSERT_TRUE(userSide.Press());
  // Both controllers report into the same list, so a single 0 means one use was counted between
  // them.
  EXPECT_EQ(used, std::vector<int>{0});
  ASSERT_TRUE(FrameUntil([&] { return strikerSide.activeBooster() != nullptr; }));
  EXPECT_EQ(userSide.activeBooster(), userSide.boosters[0].get()) << "armed on the pressing side too";
  FrameFor(0.1);
  // The frames above give an echo time to arrive, so finding no BOOSTER here is not a matter of
  // looking too early.
  for (const auto& c : user->commands) EXPECT_NE(c.command, BoosterController::BOOSTER) << "sent to the other only";

  // The striker's own actor is no opponent, even as a room member.
  strikerSide.SetActive(false);
  // Switching off has dropped the booster armed earlier, so one found after this call could come
  // from this command alone.
  striker->controller->onCommandReceived.Invoke(BoosterController::BOOSTER, 0, striker->actor());
  EXPECT_TRUE(Logged(*striker, "not the opponent"));
  EXPECT_EQ(strikerSide.activeBooster(), nullptr);

  user->controller->Quit();
  EXPECT_FALSE(userSide.active());
  EXPECT_FALSE(userSide.buttonShown());
  EXPECT_FALSE(userSide.networked());
}

}  // namespace
}  // namespace dd::test

// The booster controller on the real in-match screen: the button it shows is the one a
// person taps, and the tap is its press.
#include "scene/BoosterScreenLink.h"

#include "platform/engine/GameObject.h"
#include "table/Booster.h"
#include "ui/UIBoosterButton.h"
#include "ui/UIGameScreen.h"
#include "ui/UiFixture.h"

namespace dd {
namespace {

class BoosterOnTheGameScreen : public UiFixture {};

TEST_F(BoosterOnTheGameScreen, OpponentsTurnShowsTheButtonAndATapUsesTheBoosterOnce) {
  UIGameScreen& screen = BuildGameScreen(engine, root, theme);
  screen.Show(true);
  auto& controller = engine.CreateGameObject("Boosters").AddComponent<BoosterController>();
  controller.boosters.emplace_back(&engine.CreateGameObject("Booster").AddComponent<Booster>());
  controller.gameScreen = BoosterScreenLink::From(screen);
  int used = 0;
  controller.Init(true, [&](int) { ++used; });
  controller.SetActive(true);
  Frames(0.6f);
  ASSERT_TRUE(screen.boosterButton->show());
  EXPECT_FALSE(screen.boosterButton->disable());
  Tap(*screen.boosterButton);
  EXPECT_EQ(used, 1);
  EXPECT_NE(controller.activeBooster(), nullptr);
  EXPECT_TRUE(screen.boosterButton->disable());
  Tap(*screen.boosterButton);
  EXPECT_EQ(used, 1);

  controller.SetActive(false);
  EXPECT_FALSE(screen.boosterButton->show());
}

}  // namespace
}  // namespace dd

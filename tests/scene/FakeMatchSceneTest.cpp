// The whole `--play fake` scene, headless: the countdown, the die, the made-up
// opponent on its panel, its turns shown with the message and the ring, and a quit
// from the menu that ends the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "audio_text/Localizator.h"
#include "audio_text/SoundSetup.h"
#include "online/FakeMatchController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/FakeMatchMode.h"
#include "scene/GameSceneFixture.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UIOpponentPanel.h"

using namespace dd;

namespace {

class PlayFakeScene : public test::GameSceneFixture {
 protected:
  void SetUp() override {
    LaunchOptions launch;
    launch.playFake = true;
    launch.layout = 1;
    Launch(launch);
  }
};

TEST_F(PlayFakeScene, TheOpponentIsShownItsTurnsMarkedAndQuittingEndsTheRun) {
  FakeMatchMode* mode = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (mode = engine.FindObjectOfType<FakeMatchMode>()) != nullptr; }, 5.0f));
  FakeMatchController* driver = mode->driver();
  ASSERT_NE(driver, nullptr);
  // One set of match screens in the game: the stand-in plays on the flow's.
  EXPECT_EQ(engine.FindObjectsOfType<UIGameScreen>().size(), 1u);
  EXPECT_EQ(engine.FindObjectsOfType<UIOpponentPanel>().size(), 1u);
  ASSERT_TRUE(StepUntil([&] { return driver->started(); }, 30.0f)) << "countdown and die";
  UIOpponentPanel* panel = mode->opponentPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->show());
  EXPECT_TRUE(panel->rankView.visible());
  EXPECT_GE(panel->rankView.value(), 1);
  // This run plays instead of the menus: nothing of the menu stands over the table.
  GameController* hub = engine.FindObjectOfType<GameController>();
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(hub->mainMenuScreen.get(), nullptr);
  EXPECT_FALSE(hub->mainMenuScreen->show());

  // The person never shoots: its turns run out, and the bot's come.
  const int bot = 1 - driver->id();
  ASSERT_TRUE(StepUntil([&] { return driver->turnSide() == bot; }, settings.multiplayer.timeLimit + 5.0f));
  EXPECT_TRUE(panel->timerView.visible());
  UIMessageView* message = driver->gameScreen->messageView.get();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->shown());
  EXPECT_EQ(message->text->text(), Localizator::GetTextByTag(engine, "OpponentsTurn"));

  driver->gameScreen->onMenuClicked.Invoke();
  ASSERT_TRUE(driver->paused());
  EXPECT_GT(engine.time().timeScale, 0.0f) << "the menu does not pause an online match";
  driver->OnPauseCommand(RoundDriver::PauseCommand::Quit);
  EXPECT_TRUE(driver->finished());
  EXPECT_EQ(driver->match()->round()->winner(), bot) << "quitting loses to the bot";
  EXPECT_TRUE(engine.application().quitRequested());
}

}  // namespace

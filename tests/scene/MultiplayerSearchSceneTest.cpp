// The multiplayer flow's search on the real game scene against a service in this
// process, with the frames of both games stepped by hand, so that the search limit can
// be made to pass at the one moment that matters: after the room has filled and the
// match was called, before the call has come back. And the way back from a match that
// nobody joined (the bot posing as the opponent plays it) to the screen it began on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "online/OnlineFixture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/MultiplayerController.h"
#include "scene/SceneSteps.h"
#include "scene/TournamentController.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "table/MenuAnimation.h"
#include "ui/UICustomButton.h"
#include "ui/UIMoneyMatchScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIResultScreen.h"
#include "ui/UITournamentScreen.h"

namespace dd {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kLimit = 1.0f;

class MultiplayerSearchScene : public test::OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    settings.multiplayer.searchingLimit = {kLimit, kLimit};
    game.services().Provide<net::ServiceDirectory>(directory_);
    LaunchOptions launch;
    launch.onlineVersion = "1.0";
    launch.machineLines = &lines;
    test::InstallHeadlessGame(game, prefs, canvas, *audio, settings, renderer, input, launch);
    for (int i = 0; i < 30 && !mode; ++i) {
      game.Frame(kFrame);
      mode = game.FindObjectOfType<MultiplayerController>();
    }
    for (int i = 0; i < 10; ++i) game.Frame(kFrame);  // the hub's start and the menus
  }
  bool Said(const std::string& text) const { return lines.str().find(text) != std::string::npos; }

  Log quiet{[](Log::Level, const std::string&) {}};
  GameSettings settings;
  MemoryPreferences prefs;
  NullCanvasBackend canvas;
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine game{Engine::Options{.seed = 3, .logSink = [](Log::Level, const std::string&) {}}};
  std::unique_ptr<Renderer> renderer;
  Input* input = nullptr;
  std::ostringstream lines;
  MultiplayerController* mode = nullptr;
};

TEST_F(MultiplayerSearchScene, ALimitThatPassesAfterTheRoomFilledWaitsForTheMatchInsteadOfPlayingABot) {
  ASSERT_NE(mode, nullptr);
  mode->Show([] {});
  ASSERT_NE(mode->moneyMatchScreen.get(), nullptr);
  mode->moneyMatchScreen->onPlayClicked.Invoke();
  ASSERT_TRUE(Said("\"event\":\"search\"")) << lines.str();
  // Alone in a room of its own, short of its limit.
  float waited = 0.0f;
  NetworkingController& net = *mode->networking;
  for (; waited < kLimit - 4 * kFrame && !net.client().InRoom(); waited += kFrame) {
    Frame();
    game.Frame(kFrame);
  }
  ASSERT_TRUE(net.client().InRoom());
  for (; waited < kLimit - 2 * kFrame; waited += kFrame) game.Frame(kFrame);

  // Another search of the same room lands in it.
  test::Player& other = AddPlayer();
  other.Search(0, 0);
  ASSERT_TRUE(FrameUntil([&] { return other.InRoom(); }));
  game.Frame(kFrame);  // sees the room full and calls the match
  Frame();
  game.Frame(4 * kFrame);  // the limit passes before the call is back
  EXPECT_FALSE(Said("\"fake\":true")) << "a bot played while the other player waited in the match\n" << lines.str();
  for (int i = 0; i < 30; ++i) {
    Frame();
    game.Frame(kFrame);
  }
  EXPECT_TRUE(Said("\"fake\":false")) << lines.str();
  EXPECT_FALSE(Said("search_timeout")) << lines.str();
  EXPECT_EQ(other.matchReady.size(), 1u);
  EXPECT_EQ(other.playerLeft, 0) << "the other player's opponent left the match it was called to";
}

TEST_F(MultiplayerSearchScene, NextOnTheResultLeadsBackToTheModesScreenOverTheMenusPanelAndTable) {
  ASSERT_NE(mode, nullptr);
  mode->autopilot = true;  // the bot plays this side too, so the match ends by itself
  GameController* hub = game.FindObjectOfType<GameController>();
  ASSERT_NE(hub, nullptr);
  struct Row {
    const char* name;
    std::function<void()> play;
    std::function<bool()> screenShown;
  };
  const Row rows[] = {
      {"money", [&] { mode->moneyMatchScreen->onPlayClicked.Invoke(); },
       [&] { return mode->moneyMatchScreen->show(); }},
      {"tournament", [&] { mode->tournamentController->tournamentScreen->onPlayClicked.Invoke(); },
       [&] { return mode->tournamentController->tournamentScreen->show(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mode->Show([] {});
    row.play();
    UIResultScreen& result = *mode->resultScreen;
    for (int i = 0; i < 60 * 240 && !result.show(); ++i) {
      Frame();
      game.Frame(kFrame);
    }
    ASSERT_TRUE(result.show()) << lines.str();
    UIPlayerPanel& panel = *hub->playerPanel;
    EXPECT_GT(panel.starsPanel.width(), 0.0f) << "the result hides the stars a won match may pay";
    ASSERT_NE(mode->menuAnimation, nullptr);
    EXPECT_FALSE(mode->menuAnimation->playing()) << "the match's table stands still under its result";

    result.multiplayer.doneButton->onClick().Invoke();
    game.Frame(kFrame);
    EXPECT_TRUE(row.screenShown());
    EXPECT_TRUE(panel.show());
    EXPECT_GT(panel.starsPanel.width(), 0.0f) << "the panel keeps the result's counters";
    EXPECT_TRUE(mode->menuAnimation->playing()) << "the last match's table is left under the menu";
  }
}

}  // namespace
}  // namespace dd

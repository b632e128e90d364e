// `--play online` in the window, driven headless: the host waits on the waiting screen
// with the invitation (which the copy button puts on the clipboard), a friend's game
// joins by it, the countdown and the opponent's panel come up, and the friend leaving
// ends the match as the host's win with the reason on the result screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "audio_text/SoundSetup.h"
#include "online/OnlineFixture.h"
#include "online/OnlineRoundDriver.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/input/Clipboard.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/GameScene.h"
#include "scene/MultiplayerController.h"
#include "scene/OnlineMatchMode.h"
#include "shell/GameSettings.h"
#include "ui/UICustomButton.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMultiplayerScreen.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UIResultScreen.h"
#include "ui/UIWaitingScreen.h"

namespace dd {
namespace {

// Plays the host's side of an online match on a real engine, while the fixture underneath steps
// the service and the friend's game. SetUp installs input, physics, renderer, canvas and sound by
// hand, and the scene is registered and loaded only afterwards, by Launch or by the test itself.
// Each Step then moves both sides once, on one thread. The tests follow progress through the
// machine-readable text the game writes to lines, where Invitation finds the code to join by, and
// through the screens found in the engine.
class OnlineMatchScene : public test::OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    host.services().Provide<PreferencesStore>(&prefs);
    host.services().Provide<net::ServiceDirectory>(directory_);
    input = &InputSystem::Install(host, {.useSdl = false}).input();
    // Press sends the canvas corners it reads straight back as touch points, so the screen size is
    // fixed before anything is laid out.
    input->SetScreenSize(720, 1280);
    PhysicsWorld::Install(host);
    renderer = Renderer::Install(host, nullptr);
    CanvasSystem::Install(host, canvas);
    InstallSound(host, *audio);
  }
  // The host's game, in a room of `level`.
  OnlineMatchMode* Launch(int level) {
    LaunchOptions launch;
    launch.playOnline = true;
    launch.onlineLevel = level;
    launch.onlineVersion = "1.0";
    launch.onlineLines = &lines;
    RegisterGameScenes(host, SceneConfig{}, settings, launch);
    host.scenes().LoadSceneAsync(0);
    OnlineMatchMode* mode = nullptr;
    // The scene loads over several frames. The predicate keeps the pointer it finds, so on a
    // timeout mode is still null and Launch returns that; callers assert on it.
    StepUntil([&] { return (mode = host.FindObjectOfType<OnlineMatchMode>()) != nullptr; });
    return mode;
  }
  void PlayAFriendWhoLeaves(int level, const std::string& driver);
  void Step() {
    Frame();  // the service and the friend's game
    host.Frame(1.0f / 60);
  }
  // Steps at least once before asking done. The limit is real time but each step is 1/60 s of game
  // time, so a call whose predicate is always false is a plain wait: 0.6 seconds cover 36 frames
  // or more only if a step takes no longer than 1/60 s.
  bool StepUntil(const std::function<bool()>& done, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Step();
      if (done()) return true;
    }
    return false;
  }
  void Press(const UICustomButton& button) {
    auto corners = RectTransform::Ensure(button.gameObject()).GetWorldCorners();
    // Corners 0 and 2 lie opposite each other, so their average is the centre: (100, 200) and
    // (300, 260) give (200, 230).
    Vector2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    // Down and up are both queued before the single Step, and callers check the effect, such as
    // the clipboard's text, as soon as Press returns.
    input->Push(InputEvent::Down(0, middle));
    input->Push(InputEvent::Up(0, middle));
    Step();
  }
  // The invitation from the room_ready line the host printed.
  std::string Invitation() const {
    const std::string text = lines.str();
    const std::string key = "\"invitation\":\"";
    // Takes the first invitation printed, or an empty string while there is none, which is what
    // callers wait on. In "invitation":"K7Q2" the key is 14 characters long, so the value starts
    // at 14, the closing quote is at 18 and 4 characters are returned.
    size_t at = text.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    return text.substr(at, text.find('"', at) - at);
  }

  Log quiet{[](Log::Level, const std::string&) {}};
  GameSettings settings;
  MemoryPreferences prefs;
  NullCanvasBackend canvas;
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  // Declared after prefs, canvas and audio, which it is given in SetUp, so that it is destroyed
  // before them; prefs is handed over as a bare pointer. The renderer, declared later still, goes
  // before the engine.
  Engine host{Engine::Options{.seed = 3, .logSink = [](Log::Level, const std::string&) {}}};
  Input* input = nullptr;
  std::unique_ptr<Renderer> renderer;
  std::ostringstream lines;
};

// Shared by the streamed and the replayed case; driver is the name the match_ready line must carry
// for the given level. A failed ASSERT returns from this function only, so callers should do
// nothing after it that relies on its success.
void OnlineMatchScene::PlayAFriendWhoLeaves(int level, const std::string& driver) {
  OnlineMatchMode* mode = Launch(level);
  ASSERT_NE(mode, nullptr);
  UIWaitingScreen& waiting = *mode->waitingScreen();
  // One set of match screens in the game: the stand-in plays on the flow's.
  EXPECT_EQ(host.FindObjectsOfType<UIWaitingScreen>().size(), 1u);
  EXPECT_EQ(host.FindObjectsOfType<UIGameScreen>().size(), 1u);
  EXPECT_EQ(host.FindObjectsOfType<UIOpponentPanel>().size(), 1u);
  ASSERT_TRUE(StepUntil([&] { return !Invitation().empty(); })) << lines.str();
  EXPECT_TRUE(waiting.show());
  EXPECT_TRUE(waiting.invitationView.visible());
  EXPECT_EQ(waiting.invitationView.code->text(), Invitation());
  StepUntil([] { return false; }, 0.6);  // past the screen's appear animation
  Press(*waiting.invitationView.copyButton);
  EXPECT_EQ(host.services().Get<Clipboard>()->text(), Invitation());

  test::Player& friendGame = AddPlayer();
  friendGame.controller->Join(Invitation(), friendGame.MatchReady(), friendGame.MatchFail(), {},
                              NetworkingController::Profile{{"rank", 9}, {"skin", 1}});
  // The driver may not exist yet, or exist without a match, so both are checked on every step.
  ASSERT_TRUE(StepUntil([&] { return mode->driver() && mode->driver()->match(); })) << lines.str();
  EXPECT_NE(lines.str().find("\"match_ready\",\"frame\":"), std::string::npos);
  EXPECT_NE(lines.str().find("\"driver\":\"" + driver + "\""), std::string::npos) << lines.str();
  EXPECT_EQ(mode->side(), 0) << "the host holds the room";
  EXPECT_TRUE(mode->opponentPanel()->show());
  EXPECT_TRUE(mode->opponentPanel()->rankView.visible()) << "the friend published a rank";
  EXPECT_EQ(mode->opponentPanel()->rankView.value(), 9);
  // What the friend's game sees as its opponent is this host's own profile. From here to the end
  // of the function the name host means this profile and hides the engine; StepUntil still steps
  // the engine.
  const NetworkingController::Profile host = friendGame.controller->GetOpponetProfile();
  EXPECT_EQ(host.count("rank"), 1u) << "the person's rank goes to the friend's panel";
  EXPECT_EQ(host.count("skin"), 1u);
  EXPECT_TRUE(waiting.show()) << "the countdown runs over the waiting screen";
  EXPECT_FALSE(waiting.invitationView.visible()) << "nothing left to share once the friend is in";

  friendGame.controller->Quit();
  ASSERT_TRUE(StepUntil([&] { return lines.str().find("\"match_end\"") != std::string::npos; }, 8.0)) << lines.str();
  // Winner 0 is the host's side, as mode->side() showed above.
  EXPECT_NE(lines.str().find("\"state\":\"aborted\",\"winner\":0"), std::string::npos) << lines.str();
  EXPECT_FALSE(mode->opponentPanel()->show());
  UIResultScreen& result = *mode->resultScreen();
  StepUntil([] { return false; }, 0.5);
  EXPECT_TRUE(result.show());
}

TEST_F(OnlineMatchScene, TheHostWaitsWithTheInvitationPlaysWhoeverJoinsAndWinsWhenTheyLeaveAStreamedLevel) {
  PlayAFriendWhoLeaves(settings.multiplayer.dynamicLevels.front(), "stream");
}

TEST_F(OnlineMatchScene, OnALevelThatDoesNotStreamTheTurnsAreReplayed) {
  const auto& dynamic = settings.multiplayer.dynamicLevels;
  // The replay case holds only while settings.json keeps level 0 out of the dynamic levels; this
  // reports such a change directly instead of as a wrong driver name later.
  ASSERT_EQ(std::count(dynamic.begin(), dynamic.end(), 0), 0) << "level 0 is a replayed level";
  PlayAFriendWhoLeaves(0, "replay");
}

TEST_F(OnlineMatchScene, TheBackKeyWhileWaitingLeavesTheRoomAndEndsTheRun) {
  ASSERT_NE(Launch(settings.multiplayer.dynamicLevels.front()), nullptr);
  ASSERT_TRUE(StepUntil([&] { return !Invitation().empty(); }));
  StepUntil([] { return false; }, 0.6);
  input->Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
  input->Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
  Step();
  EXPECT_TRUE(host.quitRequested());
}

// The multiplayer flow's friend host shows its invitation on its own waiting screen,
// and its Copy button puts it on the clipboard as the stand-in's does.
TEST_F(OnlineMatchScene, TheFlowsFriendHostCopiesItsInvitation) {
  LaunchOptions launch;
  launch.onlineVersion = "1.0";
  launch.machineLines = &lines;
  RegisterGameScenes(host, SceneConfig{}, settings, launch);
  host.scenes().LoadSceneAsync(0);
  MultiplayerController* flow = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (flow = host.FindObjectOfType<MultiplayerController>()) != nullptr; }));
  StepUntil([] { return false; }, 0.6);
  flow->Show([] {});
  StepUntil([] { return false; }, 0.6);  // past the screen's appear animation
  Press(*flow->multiplayerScreen->inviteFriendButton);
  ASSERT_TRUE(StepUntil([&] { return !Invitation().empty(); })) << lines.str();
  UIWaitingScreen& waiting = *flow->waitingScreen;
  EXPECT_EQ(waiting.invitationView.code->text(), Invitation());
  StepUntil([] { return false; }, 0.6);
  Press(*waiting.invitationView.copyButton);
  EXPECT_EQ(host.services().Get<Clipboard>()->text(), Invitation());
}

}  // namespace
}  // namespace dd

// The whole `--play bot` scene, headless: a person's drag on the screen must reach the
// table as a shot, through the game screen's touch surface, the router and the human
// side, exactly as in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "audio_text/SoundManager.h"
#include "audio_text/SoundSetup.h"
#include "match/SingleMatchController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/BotMatchMode.h"
#include "scene/GameScene.h"
#include "shell/GameSettings.h"
#include "table/Checker.h"
#include "table/DynamicCamera.h"
#include "table/ElementsController.h"
#include "table/Playground.h"
#include "ui/UIGameScreen.h"

using namespace dd;

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kWidth = 1280, kHeight = 720;  // the headless renderer's screen

class PlayBotScene : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    engine.services().Provide<PreferencesStore>(&prefs);
    input = &InputSystem::Install(engine, {.useSdl = false}).input();
    input->SetScreenSize(kWidth, kHeight);
    PhysicsWorld::Install(engine);
    renderer = Renderer::Install(engine, nullptr);
    CanvasSystem::Install(engine, canvas);
    InstallSound(engine, *audio);
    LaunchOptions launch;
    launch.playBot = true;
    launch.layout = 1;
    launch.rounds = 1;
    launch.checkers = 3;
    RegisterGameScenes(engine, SceneConfig{}, settings, launch);
    engine.scenes().LoadSceneAsync(0);
  }

  bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      engine.Frame(kFrame);
    }
    return done();
  }

  // Waits for the first turn of a match; with a side given, restarts the match until
  // the dice let that side begin (the bot rarely leaves a turn to the person once it
  // has begun a round).
  SingleMatchController* WaitForATurn(int side = -1) {
    for (int attempt = 0; attempt < 12; ++attempt) {
      SingleMatchController* driver = nullptr;
      StepUntil(
          [&] {
            driver = engine.FindObjectOfType<SingleMatchController>();
            return driver && driver->turnOpen();
          },
          120.0f);
      if (!driver || !driver->turnOpen()) return nullptr;
      if (side < 0 || driver->turnSide() == side) return driver;
      driver->OnMenuClicked();
      driver->OnPauseCommand(SingleMatchController::PauseCommand::Restart);
    }
    return nullptr;
  }
  // Pushed off the table by something else than a shot: the round is decided at once.
  static void ClearSide(SingleMatchController& driver, int side) {
    for (auto& c : driver.GetCheckers(side))
      if (c) c->Move({0.0f, 0.5f, 30.0f}, Quaternion::identity());
  }
  void BackKey() {
    input->Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
    engine.Frame(kFrame);
    input->Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
    engine.Frame(kFrame);
  }
  bool FanfareHeard() {
    SoundManager* sound = SoundManager::Find(engine);
    if (!sound) return false;
    const auto& victory = sound->clips.at(static_cast<size_t>(SoundManager::Sound::Victory));
    return std::any_of(sound->audioSources.begin(), sound->audioSources.end(),
                       [&](const auto& s) { return s->clip() == victory; });
  }

  Log quiet{[](Log::Level, const std::string&) {}};
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  NullCanvasBackend canvas;
  GameSettings settings;
  MemoryPreferences prefs;
  Engine engine{Engine::Options{.seed = 3, .logSink = [](Log::Level, const std::string&) {}}};
  Input* input = nullptr;
  std::unique_ptr<Renderer> renderer;
};

}  // namespace

TEST_F(PlayBotScene, APersonsDragOnTheScreenShootsTheirChecker) {
  SingleMatchController* driver = WaitForATurn(0);
  ASSERT_NE(driver, nullptr);
  engine.Frame(1.5f);  // past the greeting, as a person would wait for it

  Checker* mine = nullptr;
  for (auto& c : driver->GetCheckers(0))
    if (c && c->inGame()) mine = c.get();
  ASSERT_NE(mine, nullptr);
  Camera* camera = Camera::Main(engine);
  ASSERT_NE(camera, nullptr);
  Vector3 at = camera->WorldToScreenPoint(mine->position());
  ASSERT_GT(at.z, 0.0f);
  Vector2 p{at.x, at.y};

  // Press on the checker and pull straight back (down the screen), like a slingshot.
  input->Push(InputEvent::Down(0, p));
  engine.Frame(kFrame);
  ASSERT_EQ(ElementsController::Find(engine)->touchs().size(), 1u);  // the press reached the table
  // The own row stands near the bottom edge: pull down and a little aside, on screen.
  Vector2 end{p.x + 120.0f, 5.0f};
  for (int step = 1; step <= 8; ++step) {
    input->Push(InputEvent::Move(0, Vector2::Lerp(p, end, static_cast<float>(step) / 8.0f)));
    engine.Frame(kFrame);
  }
  EXPECT_TRUE(driver->turnOpen());  // still aiming
  input->Push(InputEvent::Up(0, end));
  engine.Frame(kFrame);
  engine.Frame(kFrame);

  EXPECT_FALSE(driver->turnOpen());
  ASSERT_NE(mine->body, nullptr);
  // Shot away from the pull: up the screen, towards the other side (+z).
  EXPECT_GT(mine->body->velocity().z, 0.1f);

  // The back key opens the pause menu, which freezes the table; Resume goes on.
  input->Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
  engine.Frame(kFrame);
  input->Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
  engine.Frame(kFrame);
  EXPECT_TRUE(driver->paused());
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  driver->OnPauseCommand(SingleMatchController::PauseCommand::Resume);
  EXPECT_FALSE(driver->paused());
}

TEST_F(PlayBotScene, ADecidedMatchHidesTheMenuAndOnlyAWinPlaysTheFanfare) {
  SingleMatchController* driver = WaitForATurn();
  ASSERT_NE(driver, nullptr);
  UIGameScreen* screen = UIGameScreen::Find(engine);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->showMenuButton());

  ClearSide(*driver, 0);  // the bot wins
  ASSERT_TRUE(driver->decided());
  EXPECT_FALSE(screen->showMenuButton());
  BackKey();  // neither the back key nor a late click reaches the pause menu
  driver->OnMenuClicked();
  EXPECT_FALSE(driver->paused());
  ASSERT_TRUE(StepUntil([&] { return driver->finished(); }, driver->roundDelay + 1.0f));
  EXPECT_FALSE(FanfareHeard());

  engine.FindObjectOfType<BotMatchMode>()->StartMatch();  // as the result screen's button does
  ASSERT_EQ(WaitForATurn(), driver);
  EXPECT_TRUE(screen->showMenuButton());
  ClearSide(*driver, 1);  // the person wins
  ASSERT_TRUE(StepUntil([&] { return driver->finished(); }, driver->roundDelay + 1.0f));
  EXPECT_TRUE(FanfareHeard());
}

TEST_F(PlayBotScene, RestartTurnsTheViewBackBeforeTheDiceRoll) {
  SingleMatchController* driver = WaitForATurn(0);
  ASSERT_NE(driver, nullptr);
  DynamicCamera* camera = DynamicCamera::Find(engine);
  ASSERT_NE(camera, nullptr);
  const Quaternion home = driver->playground()->GetDefaultRotation(0);
  camera->Rotate({0.0f, 120.0f, 0.0f});  // the person turned the view
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);

  driver->OnMenuClicked();
  driver->OnPauseCommand(SingleMatchController::PauseCommand::Restart);
  for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
  ASSERT_EQ(driver->match()->round(), nullptr);  // the new match's dice are rolling
  EXPECT_LT(Quaternion::Angle(camera->localRotation, home), 0.5f);
  for (int i = 0; i < 12; ++i) engine.Frame(kFrame);
  ASSERT_EQ(driver->match()->round(), nullptr);
  EXPECT_LT(Quaternion::Angle(camera->pivot->localRotation(), home), 30.0f);  // gliding home
}

// A very short tap of the back key (down and up within one frame's events) opens the
// pause menu, every time; a second tap resumes.
TEST_F(PlayBotScene, ShortBackTapsOpenThePauseMenuEveryTime) {
  SingleMatchController* driver = nullptr;
  ASSERT_TRUE(StepUntil(
      [&] {
        driver = engine.FindObjectOfType<SingleMatchController>();
        return driver && driver->turnOpen();
      },
      20.0f));
  auto tap = [&] {
    input->Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
    input->Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
    // A person's taps are a few frames apart.
    for (int i = 0; i < 6; ++i) engine.Frame(kFrame);
  };
  int opened = 0;
  for (int i = 0; i < 12; ++i) {
    tap();
    opened += driver->paused();
    tap();
    EXPECT_FALSE(driver->paused()) << "tap " << i << ": the back key on the pause menu resumes";
  }
  EXPECT_EQ(opened, 12);
}

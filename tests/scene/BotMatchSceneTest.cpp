// The whole `--play bot` scene, headless: a person's drag on the screen must reach the
// table as a shot, through the game screen's touch surface, the router and the human
// side, exactly as in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "audio_text/SoundManager.h"
#include "audio_text/SoundSetup.h"
#include "match/AimIndicator.h"
#include "match/ManualController.h"
#include "match/Player.h"
#include "match/Selection.h"
#include "match/SingleMatchController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/Text.h"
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
#include "ui/UIResultScreen.h"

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

  // The first turn of a match that the person begins (the match is restarted until
  // the dice say so), past the greeting. Each new side of the person is tapped on the
  // way, so that `struck` holds the shot the driver was handed.
  SingleMatchController* UntilOwnTurn() {
    ManualController* tapped = nullptr;
    auto tap = [&] {
      auto* human = engine.FindObjectOfType<ManualController>();
      if (!human || human == tapped || !human->side()) return;
      Player& side = *human->side();
      side.onTurnStart = [this, inner = side.onTurnStart](Player::ShotCallback shot, float limit) {
        inner(
            [this, shot](int id, Vector3 v) {
              struck = v;
              return shot(id, v);
            },
            limit);
      };
      tapped = human;
    };
    for (int attempt = 0; attempt < 12; ++attempt) {
      SingleMatchController* driver = nullptr;
      StepUntil(
          [&] {
            tap();
            driver = engine.FindObjectOfType<SingleMatchController>();
            return driver && driver->turnOpen();
          },
          120.0f);
      if (!driver || !driver->turnOpen()) return nullptr;
      if (driver->turnSide() == 0) {
        engine.Frame(1.5f);  // past the greeting, as a person would wait for it
        return driver;
      }
      driver->OnMenuClicked();
      driver->OnPauseCommand(SingleMatchController::PauseCommand::Restart);
    }
    return nullptr;
  }

  Checker* OwnChecker(SingleMatchController& driver) {
    Checker* mine = nullptr;
    for (auto& c : driver.GetCheckers(0))
      if (c && c->inGame()) mine = c.get();
    return mine;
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
  std::optional<Vector3> struck;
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

TEST_F(PlayBotScene, AFingerHeldStillKeepsItsAimWhileTheCameraBacksOff) {
  SingleMatchController* driver = UntilOwnTurn();
  ASSERT_NE(driver, nullptr);
  Checker* mine = OwnChecker(*driver);
  ASSERT_NE(mine, nullptr);
  Camera* camera = Camera::Main(engine);
  ASSERT_NE(camera, nullptr);
  Vector3 at = camera->WorldToScreenPoint(mine->position());
  Vector2 p{at.x, at.y};

  // A pull down and aside that ends in the bottom margin, where a resting finger keeps
  // dragging every frame.
  input->Push(InputEvent::Down(0, p));
  engine.Frame(kFrame);
  Vector2 end{p.x + 20.0f, std::max(5.0f, p.y - 110.0f)};
  for (int step = 1; step <= 6; ++step) {
    input->Push(InputEvent::Move(0, Vector2::Lerp(p, end, static_cast<float>(step) / 6.0f)));
    engine.Frame(kFrame);
  }
  Selection* aim = engine.FindObjectOfType<ManualController>()->selection();
  ASSERT_NE(aim, nullptr);
  ASSERT_TRUE(aim->view.indicator);
  const float power = aim->view.indicator->power();
  const Vector3 pull = aim->view.tail->position() - aim->view.transform->position();
  ASSERT_GT(power, 0.2f);
  ASSERT_LT(power, 1.0f) << "a pull short of full strength shows whether it grows";

  // The finger rests while the camera glides back to keep the aim in view.
  const Vector3 cameraBefore = camera->transform().position();
  for (int i = 0; i < 60; ++i) {
    engine.Frame(kFrame);
    ASSERT_FLOAT_EQ(aim->view.indicator->power(), power) << "frame " << i;
  }
  ASSERT_GT(Vector3::Distance(camera->transform().position(), cameraBefore), 0.5f) << "the camera did not move";
  Vector3 heldPull = aim->view.tail->position() - aim->view.transform->position();
  EXPECT_LT(Vector3::Distance(heldPull, pull), 1e-4f);

  input->Push(InputEvent::Up(0, end));
  engine.Frame(kFrame);
  ASSERT_TRUE(struck.has_value());
  // The strike is the pull as the indicator showed it: away from the finger, as strong.
  EXPECT_NEAR(struck->magnitude(), power, 1e-4f);
  EXPECT_LT(Vector3::Distance(struck->normalized(), -pull.normalized()), 1e-4f);
}

TEST_F(PlayBotScene, TheScoreAndTheRoundsOutcomeReachTheScreens) {
  SingleMatchController* driver = UntilOwnTurn();
  ASSERT_NE(driver, nullptr);
  UIGameScreen* game = UIGameScreen::Find(engine);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->scoreView.visible());
  EXPECT_EQ(game->scoreView.label->text(), "0 : 0");
  EXPECT_EQ(game->scoreView.goal->text(), "first to 1");
  EXPECT_FALSE(game->roundView.visible());
  // Beside the score, each side's disc as its checkers look.
  const std::vector<Color>& skins = engine.FindObjectOfType<BotMatchMode>()->parts.skinColors;
  ASSERT_GE(skins.size(), 2u);
  EXPECT_EQ(game->scoreView.ownDisc->color, skins[0]);
  EXPECT_EQ(game->scoreView.opponentDisc->color, skins[1]);

  // Every disc of the bot leaves the table while the person aims: the round, and with
  // one round to win the match, is the person's.
  for (auto& c : driver->GetCheckers(1))
    if (c) c->Move({0.0f, 0.5f, 40.0f}, Quaternion::identity());
  engine.Frame(kFrame);
  engine.Frame(kFrame);
  ASSERT_TRUE(driver->match()->completed);
  EXPECT_EQ(game->scoreView.own(), 1);
  EXPECT_EQ(game->scoreView.label->text(), "1 : 0");
  ASSERT_TRUE(game->roundView.visible());
  EXPECT_EQ(game->roundView.banner.label->text(), "You take the round!");

  UIResultScreen* result = engine.FindObjectOfType<UIResultScreen>();
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(StepUntil([&] { return result->show(); }, driver->roundDelay + 1.0f));
  ASSERT_TRUE(result->tutorial.score);
  EXPECT_TRUE(result->tutorial.score->gameObject().activeSelf());
  EXPECT_EQ(result->tutorial.score->text(), "You 1 : 0 Opponent");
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

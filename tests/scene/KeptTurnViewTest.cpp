// `--replay FILE` in the window, headless here: the kept turn laid out on the game's
// table instead of the menus and played again and again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "audio_text/SoundSetup.h"
#include "online/TurnPlayer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/GameScene.h"
#include "scene/KeptTurnView.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "table/Checker.h"
#include "ui/UIMainMenuScreen.h"

using namespace dd;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Two pieces a side on the "Two Rows" layout; the first slides 0.15 along x in three
// updates.
TurnRecord SlideOfTheFirstPiece() {
  TurnRecord r;
  r.level = 1;
  for (Vector3 p :
       {Vector3(-2.1f, 0.5f, -4.0f), Vector3(-0.7f, 0.5f, -4.0f), Vector3(2.1f, 0.5f, 4.0f), Vector3(0.7f, 0.5f, 4.0f)})
    r.pieces.push_back({TurnPlayer::PoseOf(p, Quaternion::identity()), true});
  for (int t = 0; t < 3; ++t) TurnPlayer::KeyFrame::Create(0, t, {50, 0, 0, 0, 0, 0, 0}).Pack(r.recording);
  return r;
}

class KeptTurnScene : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    engine.services().Provide<PreferencesStore>(&prefs);
    InputSystem::Install(engine, {.useSdl = false}).input().SetScreenSize(720, 1280);
    PhysicsWorld::Install(engine);
    renderer = Renderer::Install(engine, nullptr);
    CanvasSystem::Install(engine, canvas);
    InstallSound(engine, *audio);
    LaunchOptions launch;
    launch.keptTurn = SlideOfTheFirstPiece();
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

  Log quiet{[](Log::Level, const std::string&) {}};
  GameSettings settings;
  MemoryPreferences prefs;
  NullCanvasBackend canvas;
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine engine{Engine::Options{.seed = 9, .logSink = [](Log::Level, const std::string&) {}}};
  std::unique_ptr<Renderer> renderer;
};

TEST_F(KeptTurnScene, TheTurnIsPlayedAgainAndAgainOnTheTableWithTheMenusAway) {
  KeptTurnView* view = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (view = engine.FindObjectOfType<KeptTurnView>()) && view->replays() > 0; }, 5.0f));
  GameController* hub = engine.FindObjectOfType<GameController>();
  ASSERT_NE(hub, nullptr);
  StepUntil([] { return false; }, 0.5f);
  ASSERT_TRUE(hub->mainMenuScreen.get());
  EXPECT_FALSE(hub->mainMenuScreen->show()) << "the menu stays away";
  auto slid = [&] {
    for (Checker* c : engine.FindObjectsOfType<Checker>())
      if (c->gameObject().activeSelf() && c->id == 0 && c->type() == 0) return c->position().x;
    return 0.0f;
  };
  EXPECT_FLOAT_EQ(slid(), -1.95f) << "the whole slide, its last key frame included";
  ASSERT_TRUE(StepUntil([&] { return view->replays() >= 3; }, 3 * (KeptTurnView::kPauseSeconds + 1.0f)));
  int active = 0;
  for (Checker* c : engine.FindObjectsOfType<Checker>()) active += c->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 4) << "each replay lays the same four pieces out, none left behind";
}

}  // namespace

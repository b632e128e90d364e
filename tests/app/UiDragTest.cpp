// A `--ui` drag reaches the table as a person's finger does: through the input queue,
// the game screen's touch surface and the touch router, to a shot of the checker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/UiScriptRunner.h"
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
#include "scene/GameScene.h"
#include "shell/GameSettings.h"
#include "table/Checker.h"

using namespace dd;

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kWidth = 1280, kHeight = 720;

// Sets up a one-round match with three checkers from launch options, so no menu has to be walked
// through before the table is reached.
class UiDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    engine.services().Provide<PreferencesStore>(&prefs);
    InputSystem::Install(engine, {.useSdl = false}).input().SetScreenSize(kWidth, kHeight);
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

  // The first turn that is the person's, restarting the match until the dice give one.
  SingleMatchController* PersonsTurn() {
    for (int attempt = 0; attempt < 12; ++attempt) {
      // Starting from null makes at least one frame run after a restart before turnOpen is asked.
      // The controller is looked up again after each frame, as it need not exist yet in the first
      // ones. An attempt may take 3600 frames of 1/30 s, two minutes.
      SingleMatchController* driver = nullptr;
      for (int i = 0; i < 3600 && !(driver && driver->turnOpen()); ++i) {
        engine.Frame(kFrame);
        driver = engine.FindObjectOfType<SingleMatchController>();
      }
      if (!driver || !driver->turnOpen()) return nullptr;
      if (driver->turnSide() == 0) return driver;
      // Restart is a command of the pause menu, so the menu is opened first.
      driver->OnMenuClicked();
      driver->OnPauseCommand(SingleMatchController::PauseCommand::Restart);
    }
    return nullptr;
  }

  Log quiet{[](Log::Level, const std::string&) {}};
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  NullCanvasBackend canvas;
  GameSettings settings;
  MemoryPreferences prefs;
  Engine engine{Engine::Options{.seed = 3, .logSink = [](Log::Level, const std::string&) {}}};
  std::unique_ptr<Renderer> renderer;
};

}  // namespace

TEST_F(UiDrag, ADragBackFromACheckerShootsItAwayFromThePull) {
  SingleMatchController* driver = PersonsTurn();
  ASSERT_NE(driver, nullptr);
  engine.Frame(1.5f);  // past the greeting
  Checker* mine = nullptr;
  // There is no break, so the last checker still in play on side 0 is taken. The pointer is
  // borrowed from the driver.
  for (auto& c : driver->GetCheckers(0))
    if (c && c->inGame()) mine = c.get();
  ASSERT_NE(mine, nullptr);
  // The drag below ends 120 pixels to the right and 5 above the bottom edge. For a checker at
  // camera y 200 it starts at 720 - 200 = 520 and ends at 715, a pull of 195 down.
  Vector3 at = Camera::Main(engine)->WorldToScreenPoint(mine->position());
  ASSERT_GT(at.z, 0.0f);

  // Script pixels count from the top left; pull down the screen and a little aside.
  const std::string script = "drag " + std::to_string(int(at.x)) + "," + std::to_string(int(kHeight - at.y)) + " " +
                             std::to_string(int(at.x) + 120) + "," + std::to_string(kHeight - 5);
  std::vector<UiStep> steps;
  ASSERT_FALSE(UiStep::Parse(script, steps).has_value());
  std::ostringstream errors;
  UiScriptRunner runner(engine, steps, errors);
  // Sixty frames are two seconds, ample for one drag, and a runner still busy after them fails the
  // next check.
  for (int i = 0; i < 60 && !runner.done(); ++i) {
    runner.BeforeFrame();
    engine.Frame(kFrame);
    runner.AfterFrame(kFrame);
  }
  ASSERT_TRUE(runner.done());
  EXPECT_FALSE(runner.failed()) << errors.str();
  // The turn closing shows that the drag counted as a shot and not just as a touch.
  EXPECT_FALSE(driver->turnOpen());
  ASSERT_NE(mine->body, nullptr);
  // Read straight after the drag, while the disc is still moving; the pull was down the screen, so
  // the shot has to go up it, along positive z.
  EXPECT_GT(mine->body->velocity().z, 0.1f);  // towards the other side
}

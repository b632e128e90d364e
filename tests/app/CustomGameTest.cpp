// The custom game on the real game scene, headless, driven by its own buttons through
// a `--ui` script: what the table is laid out with round after round, and what is left
// on it once the game is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "app/ScreenReporter.h"
#include "app/UiScript.h"
#include "app/UiScriptRunner.h"
#include "audio_text/SoundSetup.h"
#include "match/Match.h"
#include "match/SingleMatchController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/CustomGameController.h"
#include "scene/GameScene.h"
#include "services/AdsController.h"
#include "shell/GameSettings.h"
#include "table/Checker.h"
#include "table/CustomPlayground.h"
#include "table/Playground.h"

using namespace dd;

namespace {

// Game time advances by this fixed step whatever the real clock says, so 20 seconds of script is
// about 600 frames.
constexpr float kFrame = 1.0f / 30.0f;

// Builds the engine with its input, physics, canvas and sound, then loads the game's scenes into
// it. Tests advance time only through Run, StepUntil or a single Frame, and the scene stays alive
// between those calls.
class CustomGameScene : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet);
    // The store is the fixture's own, so a test can read and clear the advert counter directly
    // while the game uses it.
    engine.services().Provide<PreferencesStore>(&prefs);
    InputSystem::Install(engine, {.useSdl = false}).input().SetScreenSize(720, 1280);
    PhysicsWorld::Install(engine);
    renderer = Renderer::Install(engine, nullptr);
    CanvasSystem::Install(engine, canvas);
    InstallSound(engine, *audio);
    // The designer's custom game, as the program loads it.
    launch.customGame = CustomGameDesign::ParseFile(DD_SOURCE_DIR "/assets/customgame.json", quiet);
    RegisterGameScenes(engine, SceneConfig{}, settings, launch);
    // SetUp runs no frame itself; the scene comes up during the first frames a test runs.
    engine.scenes().LoadSceneAsync(0);
  }

  // Runs the script to its end (or until `seconds` of frames ran out).
  bool Run(const std::string& script, float seconds = 20.0f) {
    std::vector<UiStep> steps;
    // Parse returns something only on an error, so a mistyped script fails before any frame has
    // run.
    if (UiStep::Parse(script, steps)) return false;
    UiScriptRunner runner(engine, steps, errors);
    for (int i = 0; i < int(seconds / kFrame) && !runner.done(); ++i) {
      // The runner's two calls must enclose the frame in this order.
      runner.BeforeFrame();
      engine.Frame(kFrame);
      runner.AfterFrame(kFrame);
    }
    // Running out of time counts as a failure too, since the runner is then not done.
    return runner.done() && !runner.failed();
  }
  // Looks before each frame and once more after the last, so a condition that already holds costs
  // no frame.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < int(seconds / kFrame); ++i) {
      if (done()) return true;
      engine.Frame(kFrame);
    }
    return done();
  }
  bool Shown(const std::string& screen) {
    for (const ScreenReporter::Screen& s : ScreenReporter::Shown(engine))
      if (s.name == screen) return true;
    return false;
  }
  // The layout the table has now and whether its own obstacles stand on it.
  struct TableState {
    int scheme = -1;
    bool obstaclesUp = false;
  };
  // Takes the layout to inspect separately from the one selected, so obstacles left standing by a
  // layout no longer in use are still seen. Without a table the result keeps -1, which no idle
  // table reports.
  TableState Table(int scheme) const {
    Playground* table = engine.FindObjectOfType<Playground>();
    if (!table) return {};
    // The cast gives null for a layout that is not a custom one, and the table then counts as
    // having no obstacles.
    auto* layout = dynamic_cast<CustomPlayground*>(table->schemes[size_t(scheme)].get());
    GameObject* obstacles = layout ? layout->obstacles.get() : nullptr;
    return {table->selectedScheme(), obstacles && obstacles->activeInHierarchy()};
  }
  // Pushed off the table by something else than a shot: the round is decided at once.
  static void ClearSide(SingleMatchController& driver, int side) {
    // Sides count from 0 here, so 0 is the side called 1 in the tests. Empty slots in the list are
    // skipped.
    for (auto& c : driver.GetCheckers(side))
      if (c) c->Move({0.0f, 0.5f, 30.0f}, Quaternion::identity());
  }

  Log quiet{[](Log::Level, const std::string&) {}};
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  NullCanvasBackend canvas;
  GameSettings settings;
  LaunchOptions launch;
  MemoryPreferences prefs;
  // Declared after the settings, preferences, canvas and sound it is given: members are destroyed
  // in reverse order, so those outlive the engine.
  Engine engine{Engine::Options{.seed = 5, .logSink = [](Log::Level, const std::string&) {}}};
  std::unique_ptr<Renderer> renderer;
  std::ostringstream errors;
};

}  // namespace

TEST_F(CustomGameScene, EveryRoundIsLaidOutOnTheChosenLayoutAndItsObstaclesLeaveWithTheGame) {
  const int scheme = launch.customGame.scheme;
  // The idle table uses layout 0, so a design with that number could not show that the layout was
  // switched.
  ASSERT_NE(scheme, 0) << "the idle table's layout would prove nothing";
  ASSERT_TRUE(Run("press Custom Game; press 3; press Play")) << errors.str();
  auto* driver = engine.FindObjectOfType<SingleMatchController>();
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->config().timeLimit, 0.0f);
  // The computer (side 2) takes three rounds in a row, each ended by side 1 leaving the table.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The list of rounds includes the one being played: in the first pass it must hold 1, in the
    // last 3. Waiting for the open turn as well means the table is laid out before it is
    // inspected.
    ASSERT_TRUE(StepUntil(
        [&] { return driver->match() && int(driver->match()->rounds.size()) == round + 1 && driver->turnOpen(); },
        60.0f));
    TableState table = Table(scheme);
    EXPECT_EQ(table.scheme, scheme);
    EXPECT_TRUE(table.obstaclesUp);
    ClearSide(*driver, 0);
    engine.Frame(kFrame);
  }
  ASSERT_TRUE(StepUntil([&] { return Shown("ResultScreen"); }, 10.0f));
  bool named = false;
  for (const ScreenReporter::Screen& s : ScreenReporter::Shown(engine))
    if (s.name == "ResultScreen") named = std::find(s.texts.begin(), s.texts.end(), "Player 2 wins!") != s.texts.end();
  EXPECT_TRUE(named);
  // The counter is still 0 with the result on screen and becomes 1 only after NextButton.
  EXPECT_EQ(prefs.GetInt(AdsController::COUNT_KEY, 0), 0) << "the advertisement comes after the result";
  ASSERT_TRUE(Run("press NextButton; wait 0.5")) << errors.str();
  EXPECT_EQ(prefs.GetInt(AdsController::COUNT_KEY, 0), 1);
  EXPECT_TRUE(Shown("MainMenuScreen"));
  auto* mode = engine.FindObjectOfType<CustomGameController>();
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->inGame());
  // Asks about the custom layout again although layout 0 is now selected, which is how leftover
  // obstacles would be caught.
  TableState idle = Table(scheme);
  EXPECT_EQ(idle.scheme, 0);
  EXPECT_FALSE(idle.obstaclesUp) << "the custom game's obstacles stayed on the idle table";
}

TEST_F(CustomGameScene, LeavingAMatchTakesItsObstaclesAwayAndAsksForAnAdvertOnlyAfterItsFirstRound) {
  const int scheme = launch.customGame.scheme;
  struct Case {
    int roundsLost;  // by side 1 before leaving
    int advertRequests;
  };
  // Leaving during the first round asks for no advert; leaving after one finished round asks for
  // one.
  for (Case c : {Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.roundsLost);
    // Both cases run in the same scene with the same store, so the counter of the first must not
    // reach the second.
    prefs.DeleteKey(AdsController::COUNT_KEY);
    ASSERT_TRUE(Run("press Custom Game; press 3; press 5; press Play")) << errors.str();
    auto* driver = engine.FindObjectOfType<SingleMatchController>();
    ASSERT_NE(driver, nullptr);
    // With one round lost the loop runs twice: it clears side 1 in the first pass, then only waits
    // for the second round's open turn, so the match is left in mid-round.
    for (int round = 0; round <= c.roundsLost; ++round) {
      ASSERT_TRUE(StepUntil(
          [&] { return driver->match() && int(driver->match()->rounds.size()) == round + 1 && driver->turnOpen(); },
          60.0f));
      if (round < c.roundsLost) ClearSide(*driver, 0);
    }
    EXPECT_TRUE(Table(scheme).obstaclesUp);
    // Leaves through the back key and Quit, so the menu must appear without a result screen.
    ASSERT_TRUE(Run("back; wait 0.5; press Quit; wait 0.5")) << errors.str();
    EXPECT_TRUE(Shown("MainMenuScreen"));
    EXPECT_FALSE(Shown("ResultScreen"));
    EXPECT_EQ(Table(scheme).scheme, 0);
    EXPECT_FALSE(Table(scheme).obstaclesUp);
    EXPECT_EQ(prefs.GetInt(AdsController::COUNT_KEY, 0), c.advertRequests);
  }
}

// The tutorial on the real game scene, driven as a person plays it: `--ui` steps
// through the input queue (presses, the table drag, the booster button), with the
// machine lines and the live engine as the evidence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/TutorialReporter.h"
#include "app/UiScriptRunner.h"
#include "audio_text/SoundSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/storage/MemoryPreferences.h"
#include "progression/GameData.h"
#include "scene/ChallengesController.h"
#include "scene/GameScene.h"
#include "shell/GameController.h"
#include "shell/GameResources.h"
#include "shell/GameSettings.h"
#include "table/Checker.h"
#include "tutorial/AimTutorialStage.h"
#include "tutorial/BoosterTutorialStage.h"
#include "tutorial/TutorialController.h"

using namespace dd;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Script pixels count down from the top edge and the camera's count up from the bottom, so kHeight
// also serves to turn one into the other in DragAway.
constexpr int kWidth = 720, kHeight = 1280;

// Runs the game scene inside the test's own process, so a test can drive it by script and look at
// the live objects between two scripts. The services are installed before the scenes are
// registered and scene 0 is asked for. The reporter's text gathers in `lines` over the whole test,
// across its Play calls, which lets one test check the order of the stages at its end.
class TutorialScene : public ::testing::Test {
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
    RegisterGameScenes(engine, SceneConfig{}, settings, {});
    engine.scenes().LoadSceneAsync(0);
  }

  // Plays `script` to its end (or fails the test), then `after` more seconds.
  void Play(const std::string& script, float after = 0.0f) {
    std::vector<UiStep> steps;
    // A failed ASSERT in here returns from Play alone, not from the test that called it, so the
    // test still goes on to its next line.
    ASSERT_FALSE(UiStep::Parse(script, steps).has_value()) << script;
    std::ostringstream errors;
    UiScriptRunner runner(engine, steps, errors);
    // The cap is 7200 frames of 1/60 s, two minutes of play, so a script stuck on a step fails the
    // test instead of hanging it.
    for (int i = 0; i < 60 * 120 && !runner.done(); ++i) Step(&runner);
    ASSERT_TRUE(runner.done()) << "the script did not end: " << script;
    ASSERT_FALSE(runner.failed()) << errors.str() << lines.str();
    for (float t = 0; t < after; t += kFrame) Step(nullptr);
  }
  // The order matters: the runner acts before the frame that has to read its input, judges the
  // outcome after it, and the reporter comes last to see what the frame left. With a null runner
  // the game plays on without input.
  void Step(UiScriptRunner* runner) {
    if (runner) runner->BeforeFrame();
    engine.Frame(kFrame);
    if (runner) runner->AfterFrame(kFrame);
    reporter.AfterFrame();
  }

  TutorialController* tutorial() { return engine.FindObjectOfType<TutorialController>(); }
  GameData& data() { return GameResources::Find(engine)->data; }
  // The machine lines of one event, in order.
  std::vector<nlohmann::json> Lines(const std::string& event) const {
    std::vector<nlohmann::json> found;
    std::istringstream in(lines.str());
    for (std::string line; std::getline(in, line);) {
      // With exceptions off, a line that is not JSON gives a discarded value, which is no object,
      // so it is skipped.
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("event", "") == event) found.push_back(j);
    }
    return found;
  }
  // A drag in --ui pixels from `checker`, away from `target`, `pixels` long.
  std::string DragAway(const Checker& checker, Vector3 target, float pixels) {
    const Camera* camera = Camera::Main(engine);
    Vector3 from = camera->WorldToScreenPoint(checker.position());
    Vector3 to = camera->WorldToScreenPoint(target);
    // Pulling away from the target sends the checker towards it, so the pull runs along the line
    // from target to checker, with its length set by `pixels`.
    Vector2 away = Vector2{from.x - to.x, from.y - to.y}.normalized() * pixels;
    // Turns y over and drops the fraction: a camera y of 500 becomes 1280 - 500 = 780 in the
    // script.
    auto px = [](float x, float y) { return std::to_string(int(x)) + "," + std::to_string(int(kHeight - y)); };
    return "drag " + px(from.x, from.y) + " " + px(from.x + away.x, from.y + away.y);
  }

  Log quiet{[](Log::Level, const std::string&) {}};
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  NullCanvasBackend canvas;
  GameSettings settings;
  MemoryPreferences prefs;
  // Members are destroyed in reverse order. The engine is handed prefs, canvas and audio by
  // address, so they are declared above it, while the renderer and the reporter, which work on the
  // engine, are declared below.
  Engine engine{Engine::Options{.seed = 3, .logSink = [](Log::Level, const std::string&) {}}};
  std::unique_ptr<Renderer> renderer;
  std::ostringstream lines;
  TutorialReporter reporter{engine, lines};
};

}  // namespace

TEST_F(TutorialScene, EveryStageCompletesInOrderAndTheGameGoesOnAtNormalSpeed) {
  // Yes accepts the offered tutorial and DoneButton closes its first text; the waits leave time
  // for the stages to change over.
  Play("press Challenges; wait 0.5; press Yes; wait 2.5; press DoneButton; wait 2.5");
  TutorialController* t = tutorial();
  auto* aim = dynamic_cast<AimTutorialStage*>(t->stage());
  ASSERT_NE(aim, nullptr) << "the aiming stage follows the welcome";
  // While it runs nothing else opens: a challenge pressed now starts no match.
  auto* hub = engine.FindObjectOfType<GameController>();
  auto* challenges = engine.FindObjectOfType<ChallengesController>();
  EXPECT_TRUE(hub->AnyModeInGame());
  challenges->OnChallengeClicked(0);
  EXPECT_FALSE(challenges->inGame());

  // Too soft a shot stops short of the target: the position comes back for a retry.
  Play(DragAway(*aim->checker(), aim->target()->position(), 60), 7.0f);
  // One miss already reads as 2, because the count includes the try that has just been opened.
  EXPECT_EQ(aim->tries(), 2);
  EXPECT_EQ(t->stage(), aim);
  Play(DragAway(*aim->checker(), aim->target()->position(), 160), 5.0f);
  // From here on `aim` is compared as an address and not read, since its stage is over.
  EXPECT_NE(t->stage(), aim) << "the target went off and the shooter stayed";

  Play("wait 2.5; press DoneButton; wait 3.5");
  auto* booster = dynamic_cast<BoosterTutorialStage*>(t->stage());
  ASSERT_NE(booster, nullptr);
  // The booster stage stops game time until its button is pressed. The script can still press it,
  // because the runner is given the plain frame length and not the scaled one.
  EXPECT_TRUE(booster->waitingForPress());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0.0f);
  Play("press BoosterButton");
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
  Play("wait 6");
  EXPECT_FALSE(t->inGame());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);

  const std::vector<std::string> kinds{"info", "aim", "info", "booster"};
  auto started = Lines("stage_started"), completed = Lines("stage_completed");
  ASSERT_EQ(started.size(), kinds.size());
  ASSERT_EQ(completed.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(started[i]["stage"], int(i));
    EXPECT_EQ(started[i]["kind"], kinds[i]);
    EXPECT_EQ(completed[i]["kind"], kinds[i]);
    EXPECT_LT(started[i]["frame"], completed[i]["frame"]);
  }
  EXPECT_TRUE(started[1].contains("marker") && started[1].contains("target"));
  auto finished = Lines("tutorial_finished");
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0]["success"], true);

  // Stored only once the result is left; then the list is back and a match runs.
  EXPECT_EQ(data().tutorial.state, GameData::Tutorial::State::Nope);
  Play("press Next; wait 0.5");
  EXPECT_EQ(data().tutorial.state, GameData::Tutorial::State::Completed);
  Play("press ChallengeButton0; wait 3");
  // Challenge 0 was refused earlier through the same controller, so its start now shows that the
  // running tutorial was what held it back.
  EXPECT_TRUE(challenges->inGame());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
}
